#include "platform/safefs/safe_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::WriteFile;
using safefs::Backslash;
using safefs::StoredName;

TEST(SplitStoredName, OneRuleForEveryName) {
  const struct {
    std::string_view name;
    Backslash backslash;
    StoredName verdict;
    const char* placed;
  } cases[] = {
      {"a/b/c.txt", Backslash::NameCharacter, StoredName::Placed, "a/b/c.txt"},
      {"/etc/passwd", Backslash::NameCharacter, StoredName::Placed, "etc/passwd"},
      {"//x", Backslash::NameCharacter, StoredName::Placed, "x"},
      {"./a/./b//c", Backslash::NameCharacter, StoredName::Placed, "a/b/c"},
      {"C:\\win\\x.ini", Backslash::Separator, StoredName::Placed, "win/x.ini"},
      {"c:/win/x.ini", Backslash::NameCharacter, StoredName::Placed, "win/x.ini"},
      {"C:x.ini", Backslash::NameCharacter, StoredName::Placed, "x.ini"},
      {"\\\\srv\\share\\x", Backslash::Separator, StoredName::Placed, "srv/share/x"},
      {"a\\b.txt", Backslash::NameCharacter, StoredName::Placed, "a\\b.txt"},  // a legal name here
      {"a\\..\\b", Backslash::NameCharacter, StoredName::Placed, "a\\..\\b"},
      {"1:x", Backslash::NameCharacter, StoredName::Placed, "1:x"},  // not a drive
      {"a/C:/x", Backslash::NameCharacter, StoredName::Placed, "a/C:/x"},
      {"...", Backslash::NameCharacter, StoredName::Placed, "..."},
      {"../x", Backslash::NameCharacter, StoredName::Leaves, ""},
      {"a/../../x", Backslash::NameCharacter, StoredName::Leaves, ""},
      {"a/../x", Backslash::NameCharacter, StoredName::Leaves, ""},  // refused even where it stays inside
      {"a\\..\\..\\x", Backslash::Separator, StoredName::Leaves, ""},
      {"/..", Backslash::NameCharacter, StoredName::Leaves, ""},
      {std::string_view("a\0/../x", 7), Backslash::NameCharacter, StoredName::Leaves, ""},
      {"", Backslash::NameCharacter, StoredName::NothingLeft, ""},
      {"/", Backslash::NameCharacter, StoredName::NothingLeft, ""},
      {"./", Backslash::NameCharacter, StoredName::NothingLeft, ""},
      {"C:\\", Backslash::Separator, StoredName::NothingLeft, ""},
      {"C:", Backslash::NameCharacter, StoredName::NothingLeft, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> parts{"stale"};
    EXPECT_EQ(safefs::SplitStoredName(c.name, c.backslash, parts), c.verdict) << c.name;
    EXPECT_EQ(safefs::JoinComponents(parts, parts.size()), c.placed) << c.name;
  }
}

TEST(OpenFolders, MakesMissingLevelsAndNeverFollowsALink) {
  const std::string root = MakeDir("dest");
  const std::string outside = MakeDir("outside");
  const safefs::UniqueFd dest = safefs::OpenDestination(root + "/new/deeper");
  ASSERT_TRUE(dest.Valid());

  const std::vector<std::string> parts{"x", "y", "z"};
  EXPECT_TRUE(safefs::OpenFolders(dest.Get(), parts, 2).Valid());
  EXPECT_TRUE(fs::is_directory(root + "/new/deeper/x/y"));
  EXPECT_FALSE(fs::exists(root + "/new/deeper/x/y/z"));

  ASSERT_EQ(symlink(outside.c_str(), (root + "/new/deeper/link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (root + "/new/deeper/dangling").c_str()), 0);
  WriteFile(root + "/new/deeper/file", "x");
  const struct {
    std::vector<std::string> parts;
    int error;
  } refused[] = {
      {{"link"}, ELOOP},
      {{"link", "sub"}, ELOOP},
      {{"dangling", "sub"}, ELOOP},
      {{"file", "inner"}, ENOTDIR},
  };
  for (const auto& c : refused) {
    errno = 0;
    EXPECT_FALSE(safefs::OpenFolders(dest.Get(), c.parts, c.parts.size()).Valid()) << c.parts[0];
    EXPECT_EQ(errno, c.error) << c.parts[0];
  }
  EXPECT_FALSE(fs::exists(outside + "/sub"));
  EXPECT_FALSE(fs::exists(root + "/new/deeper/nowhere"));
  EXPECT_EQ(safefs::FolderWalkResult(ELOOP, 28), safefs::kResultLeavesDestination);
  EXPECT_EQ(safefs::FolderWalkResult(ENOTDIR, 28), 28);
}

TEST(OpenFolderLevel, TellsWhetherItMadeTheFolder) {
  const std::string root = MakeDir("dest");
  const safefs::UniqueFd dest = safefs::OpenDestination(root);
  bool created = false;
  safefs::UniqueFd first(safefs::OpenFolderLevel(dest.Get(), "sub", &created));
  EXPECT_TRUE(first.Valid() && created);
  safefs::UniqueFd again(safefs::OpenFolderLevel(dest.Get(), "sub", &created));
  EXPECT_TRUE(again.Valid());
  EXPECT_FALSE(created);
  umask(027);
  safefs::UniqueFd masked(safefs::OpenFolderLevel(dest.Get(), "masked", &created));
  struct stat info {};
  ASSERT_EQ(fstat(masked.Get(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

}  // namespace
