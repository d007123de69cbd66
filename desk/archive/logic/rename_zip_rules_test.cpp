/*
 * Checks the path built from a typed name, the texts proposed to the user, and the move itself on
 * real files in a scratch folder. The first two work on made-up paths, so no file has to exist for
 * them.
 */
#include "desk/archive/logic/rename_zip_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "testing/test_env.h"

namespace {

TEST(RenameZipRules, NewPathStaysInTheArchivesFolder) {
  const struct {
    const char* oldPath;
    const char* typed;
    const char* expected;
  } cases[] = {
      {"/data/old.zip", "new", "/data/new.zip"},
      {"/data/old.zip", "new.jar", "/data/new.jar"},
      {"/data/old.zip", "/other/place/new.zip", "/data/new.zip"},  // typed folders are dropped
      {"/data/old.zip", "../new", "/data/new.zip"},
      {"/data/old.zipx", "new", "/data/new.zip"},  // the old extension is four characters
      {"/data/old.tar.gz", "new", "/data/new.gz"},
      {"/data/noext", "new", "/data/new"},
      {"/data/old.zip", "back\\slash", "/data/back\\slash.zip"},  // a name character here
      {"/data/old.zip", "v1.2", "/data/v1.2"},                    // the typed dot wins
      {"/data/old.zip", "", ""},
      {"/data/old.zip", "folder/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CRenameZipRules(c.oldPath).NewPath(c.typed), c.expected) << c.oldPath << " + " << c.typed;
  }
}

TEST(RenameZipRules, ProposesTheFileNameAndNamesItInTheInformation) {
  const CRenameZipRules rules("/data/old.zip");
  EXPECT_EQ(rules.FileName(), "old.zip");
  EXPECT_EQ(rules.InformationText(), "Rename 'old.zip' to");
  // An empty path has no file name, so the text stays empty rather than quoting nothing.
  EXPECT_EQ(CRenameZipRules("").InformationText(), "");
  EXPECT_FALSE(CRenameZipRules::CanAccept(""));
  EXPECT_TRUE(CRenameZipRules::CanAccept("a"));
}

// The steps run in order on the same two files, each relying on what the one before left in the
// folder.
TEST(RenameZipRules, MoveNeverReplacesAnExistingFile) {
  const std::string dir = parvel_test::MakeDir("rename-move");
  parvel_test::WriteFile(dir + "/old.zip", "archive");
  parvel_test::WriteFile(dir + "/taken.zip", "other");

  // The error code alone would not show that both files are untouched, so their contents are read
  // back too.
  EXPECT_EQ(CRenameZipRules::MoveArchive(dir + "/old.zip", dir + "/taken.zip"), EEXIST);
  EXPECT_EQ(parvel_test::ReadFile(dir + "/old.zip"), "archive");
  EXPECT_EQ(parvel_test::ReadFile(dir + "/taken.zip"), "other");

  // Equal paths return 0 before any system call; the no-replace rename would report EEXIST, since
  // the name is taken by the file itself.
  EXPECT_EQ(CRenameZipRules::MoveArchive(dir + "/old.zip", dir + "/old.zip"), 0);
  EXPECT_EQ(CRenameZipRules::MoveArchive(dir + "/old.zip", dir + "/new.zip"), 0);
  EXPECT_EQ(parvel_test::ReadFile(dir + "/new.zip"), "archive");
  struct stat gone;
  EXPECT_NE(stat((dir + "/old.zip").c_str(), &gone), 0);
  // The archive moved to new.zip above, so the source is now missing.
  EXPECT_EQ(CRenameZipRules::MoveArchive(dir + "/old.zip", dir + "/again.zip"), ENOENT);
}

}  // namespace
