/*
 * Checks wildcard matching, joining, splitting and the folder test, mostly on tables of literals.
 * Only the FolderExists test touches the disk, in a folder it gets from MakeDir.
 */
#include "common/utility/utility_kit_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_env.h"

namespace {

TEST(MatchWildcardName, MatchesAsUsersExpect) {
  const struct {
    const char* path;
    const char* pattern;
    int expected;
  } cases[] = {
      {"/x/Data.ZIP", "*.zip", 1},
      {"/x/data.zip", "d?ta.zip", 1},
      {"/x/data.zip", "d!ta.zip", 1},
      {"/x/data.zip", "data.zi", 0},
      {"/x/data.zipx", "*.zip", 0},
      {"abx", "*x", 1},
      {"a", "ab*", 0},
      {"abcdef", "a*c", 0},
      {"abc", "a*c", 1},
      {"abc", "a?c", 1},
      {"abcd", "a?c", 0},
      {"README", "*.*", 1},
      {"a.txt", "*.*", 1},
      {".bashrc", "*.*", 1},
      {"a.txt", "*", 1},
      {"archive.tar.gz", "*.gz", 1},
      {"archive.tar.gz", "*.tar", 0},
      {"report", "report.*", 1},
      {"report.doc", "REPORT.*", 1},
      {"aXbXc", "*b*c", 1},
      {"name", "", 0},
      {"", "*", 0},
      {"dir/a.txt", "other/*.txt", 1},  // folders are not this function's business
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CUtilityKit::MatchWildcardName(c.path, c.pattern), c.expected) << c.path << " against " << c.pattern;
  }
}

TEST(MatchWildcardPart, HonoursTheGivenLengths) {
  EXPECT_EQ(CUtilityKit::MatchWildcardPart("abcdef", "abc", 3, 3), 1);
  // All six characters count here while the pattern covers three, so there is no match: a pattern
  // has to take the whole name, not just its start.
  EXPECT_EQ(CUtilityKit::MatchWildcardPart("abcdef", "abc", 6, 3), 0);
  // Two characters of the pattern leave "a*", which takes "abc"; the "zzz" behind them plays no
  // part.
  EXPECT_EQ(CUtilityKit::MatchWildcardPart("abc", "a*zzz", 3, 2), 1);
}

TEST(JoinPath, JoinsWithOneSeparator) {
  const struct {
    const char* folder;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/d", "a.txt", "/d/a.txt"},
      {"/d/", "a.txt", "/d/a.txt"},
      {"", "a.txt", "a.txt"},
      {"/d", "", ""},
      {"/", "a", "/a"},
      {"c:\\d\\", "a", "c:\\d\\a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CUtilityKit::JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
  }
}

TEST(CPathSplitter, GivesTheFourParts) {
  CPathSplitter split("/d/archive.tar.gz");
  EXPECT_EQ(split.Drive(), "");
  EXPECT_EQ(split.Folder(), "/d/");
  // Only the last dot splits, so ".tar" stays in the name.
  EXPECT_EQ(split.Name(), "archive.tar");
  EXPECT_EQ(split.Extension(), ".gz");
  // The same object is split again to show that the folder and extension of the first path do not
  // linger.
  split.Split("plain");
  EXPECT_EQ(split.Folder(), "");
  EXPECT_EQ(split.Name(), "plain");
  EXPECT_EQ(split.Extension(), "");
}

TEST(FolderExists, TellsFoldersFromFilesWithoutChangingFolder) {
  const std::string dir = parvel_test::MakeDir("exists");
  parvel_test::WriteFile(dir + "/f", "x");
  // Compared again at the end, so a folder test that changed into the folder and stayed there
  // would fail.
  const auto before = std::filesystem::current_path();
  EXPECT_EQ(CUtilityKit::FolderExists(dir), 1);
  EXPECT_EQ(CUtilityKit::FolderExists(dir + "/f"), 0);
  EXPECT_EQ(CUtilityKit::FolderExists(dir + "/missing"), 0);
  EXPECT_EQ(CUtilityKit::FolderExists(""), 0);
  EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
