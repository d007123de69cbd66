/*
 * Checks the path functions with small tables of input and expected text, then the local file list
 * that uploads are built from. The list test works on a real folder tree and compares the order of
 * the entries as well as their content.
 */
#include "desk/shell/transfer/ftp_paths.h"

#include <gtest/gtest.h>

#include "desk/shell/transfer/local_file_list.h"
#include "testing/test_env.h"

namespace {

// The tables include the edges: empty text, a lone separator, a final "\" and a path without any
// separator.
TEST(FtpPaths, TextOperations) {
  EXPECT_EQ(ftp_path::TrimLeadingSpace(" \t\r\n pub/a"), "pub/a");
  EXPECT_EQ(ftp_path::TrimLeadingSpace(" \t "), "");
  const struct {
    const char* text;
    const char* result;
  } trailing[] = {{"", "/"}, {"pub", "pub/"}, {"pub/", "pub/"}, {"pub\\", "pub/"}, {"/", "/"}};
  for (const auto& c : trailing) EXPECT_EQ(ftp_path::EnsureTrailingSeparator(c.text, '/'), c.result) << c.text;
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } splits[] = {{"", "", ""},
                {"pub/", "pub/", ""},
                {"pub/a/b.zip", "pub/a/", "b.zip"},
                {"b.zip", "", "b.zip"},
                {"/b.zip", "/", "b.zip"}};
  for (const auto& c : splits) {
    const auto [folder, name] = ftp_path::SplitAtLastSeparator(c.path, '/');
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
  EXPECT_EQ(ftp_path::StripLeadingSlash("/pub"), "pub");
  EXPECT_EQ(ftp_path::StripLeadingSlash("\\pub"), "pub");
  EXPECT_EQ(ftp_path::StripLeadingSlash("/"), "");
  // One slash is removed, not the whole run.
  EXPECT_EQ(ftp_path::StripLeadingSlash("//pub"), "/pub");
}

// The names rejected here would change the folder or break an FTP command line. Dots are refused
// only when they are the whole name, so "..a" passes.
TEST(FtpPaths, ServerNamesThatCouldLeaveTheLocalFolder) {
  for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "/etc", "a\r\nDELE b"})
    EXPECT_FALSE(ftp_path::IsSafeRemoteName(name)) << name;
  // The length 3 keeps the NUL inside the string; without it the name would be just "a" and pass.
  EXPECT_FALSE(ftp_path::IsSafeRemoteName(std::string("a\0b", 3)));
  for (const char* name : {"a.zip", "..a", "a..", "what?.zip", "a|b", " spaced "})
    EXPECT_TRUE(ftp_path::IsSafeRemoteName(name)) << name;
}

// The files have sizes 1, 3, 5 and 7, so each order by size has exactly one right answer.
TEST(LocalFileList, FoldersFirstThenMatchingFilesInTheChosenOrder) {
  const std::string root = parvel_test::MakeDir("local-list");
  parvel_test::MakeDir("local-list/sub");
  parvel_test::WriteFile(root + "/b.zip", "12345");
  parvel_test::WriteFile(root + "/A.zip", "1");
  parvel_test::WriteFile(root + "/c.zip", "123");
  parvel_test::WriteFile(root + "/note.txt", "x");
  parvel_test::WriteFile(root + "/sub/d.zip", "1234567");
  // Runs one listing and returns the paths relative to root, ready to compare.
  const auto paths = [&](int order, bool recursive, bool folders) {
    CLocalFileList list;
    list.FindFiles(root, "*.zip", recursive, order, folders);
    std::vector<std::string> result;
    for (const LocalFileEntry& entry : list.Entries()) result.push_back(entry.fullPath.substr(root.size() + 1));
    return result;
  };
  using Paths = std::vector<std::string>;
  EXPECT_EQ(paths(kOrderAppend, false, true), (Paths{"sub", "A.zip", "b.zip", "c.zip"}));
  // In append order the content of a sub folder comes before the files beside it.
  EXPECT_EQ(paths(kOrderAppend, true, false), (Paths{"sub/d.zip", "A.zip", "b.zip", "c.zip"}));
  EXPECT_EQ(paths(kOrderSizeAscending, true, false), (Paths{"A.zip", "c.zip", "b.zip", "sub/d.zip"}));
  EXPECT_EQ(paths(kOrderSizeDescending, true, false), (Paths{"sub/d.zip", "b.zip", "c.zip", "A.zip"}));
  EXPECT_EQ(paths(kOrderPathAscending, true, false), (Paths{"A.zip", "b.zip", "c.zip", "sub/d.zip"}));
  EXPECT_EQ(paths(kOrderPathDescending, true, false), (Paths{"sub/d.zip", "c.zip", "b.zip", "A.zip"}));
  CLocalFileList list;
  list.FindFiles(root, "*", false, kOrderAppend, true);
  // The folder comes first, so entry 1 is A.zip with its single byte.
  EXPECT_EQ(list.Entries()[0].attributes, kLocalFolderAttribute);
  EXPECT_EQ(list.Entries()[1].size, 1u);
  EXPECT_GT(list.Entries()[1].lastWriteTime, 0);
}

}  // namespace
