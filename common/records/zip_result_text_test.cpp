#include "common/records/zip_result_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/records/member_failure_notes.h"

#include "testing/test_env.h"

TEST(ZipResultText, LookupRule) {
  const struct {
    long long code;
    const char* expected;
  } cases[] = {
      {-5, nullptr},
      {0, nullptr},
      {1, "Undefined/Unexpected error [code 121]"},
      {28, "Output file cannot be created. Please check if the destionation is ReadOnly"},
      {29, "Archive/File could not be open, user may not have administratorial rights"},
      {38, "Undefined/Unexpected error [code 310/subcode 1]"},
      {48, "Operation cancelled"},
      {50, "Disk is full!?"},
      {51, "Symbolic links are not made from ZIP archives"},
      {52, "Undefined/Unexpected error [code 121]"},
      {1000000, "Undefined/Unexpected error [code 121]"},
  };
  for (const auto& c : cases) {
    const char* text = ZipResultTextFor(c.code);
    if (!c.expected) {
      EXPECT_EQ(text, nullptr) << c.code;
    } else {
      ASSERT_NE(text, nullptr) << c.code;
      EXPECT_STREQ(text, c.expected) << c.code;
    }
  }
}

TEST(ZipResultText, TableHasEveryEntry) {
  EXPECT_STREQ(ZipResultTextTable(0), "Success");
  EXPECT_STREQ(ZipResultTextTable(49), "Operation has been skipped, undefined error code");
  EXPECT_EQ(ZipResultTextTable(52), nullptr);
  EXPECT_EQ(ZipResultTextTable(-1), nullptr);
  for (int code = 0; code < kZipResultTextCount; ++code) EXPECT_NE(std::string(ZipResultTextTable(code)), "");
}

TEST(ZipResultText, MemberFailureNotesAreTheKitsSkipsAndTornReadsWithAReason) {
  const struct {
    const char* note;
    bool failure;
  } cases[] = {
      {"Skipping '../evil.txt': it would be written outside the destination", true},
      {"Skipping 'a': b': bad CRC", true},
      {"Skipping 'kept.txt'...", false},  // the runner's own: an existing file kept
      {"1 symbolic link was not made: lib/libz.so", true},
      {"12 symbolic links were not made: a, b", true},
      {"symbolic links were not made: a", false},
      {"2 symbolic links were not made: ", false},
      {"Skipping 'x': ", false},
      {"Stored as read '/home/a.txt': it changed while it was being zipped", true},
      {"Writing '/etc/x' as 'etc/x': the stored path is absolute", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsZipMemberFailureNote(c.note), c.failure) << c.note;
}

// A file to be written in a folder that is not there names the folder (the nearest one only); a folder
// that is there, a bare name, and a folder that is a file say nothing more than the kit's text.
TEST(ZipResultText, AMissingFolderIsNamed) {
  const std::string dir = parvel_test::MakeDir("missing-folder");
  parvel_test::WriteFile(dir + "/file", "x");
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {dir + "/away/a.zip", "The folder " + dir + "/away does not exist."},
      {dir + "/away/deeper//a.zip", "The folder " + dir + "/away/deeper does not exist."},
      {dir + "/a.zip", ""},
      {"a.zip", ""},
      {dir + "/file/a.zip", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MissingFolderText(c.file), c.text) << c.file;
}

// The first line of an add says which files changed while zipped only when that is all its notes say.
TEST(ZipResultText, ChangedWhileZippedIsSaidOnlyWhenEveryNoteSaysIt) {
  const std::string a = "Stored as read '/home/a.txt': it changed while it was being zipped";
  const std::string b = "Stored as read '/home/b.txt': it changed while it was being zipped";
  const struct {
    std::vector<std::string> notes;
    int count;
    std::string line;
  } cases[] = {
      {{a},
       1,
       "'/home/a.txt' changed while it was being zipped: it is stored as it was read, and nothing was deleted."},
      {{a, b},
       2,
       "'/home/a.txt', '/home/b.txt' changed while they were being zipped: they are stored as they were read, and "
       "nothing was deleted."},
      {{a, "Skipping '/home/c.txt': it cannot be read"}, 2, ""},  // the kit's own word is the one known
      {{a}, 12, ""},                                              // notes past those kept may say anything
      {{}, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangedWhileZippedLine(c.notes, c.count), c.line) << c.count;
}
