/*
 * Checks wildcard matching, path joining and path splitting with tables of inputs and exact
 * results. No case touches the disk, so the paths need not exist.
 */
#include "common/utility_kit_files.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchWildcardName, MatchesAsUsersExpect) {
  // The whole name has to match, so data.zi does not take data.zip. The name .bashrc fits *.*
  // through its own dot, while README and report fit only through the rule that lets a closing .*
  // stand for no extension at all.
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
    EXPECT_EQ(CUtilityKit::MatchWildcardName(c.path, c.pattern), c.expected)
        << c.path << " against " << c.pattern;
  }
}

TEST(MatchWildcardPart, HonoursTheGivenLengths) {
  EXPECT_EQ(CUtilityKit::MatchWildcardPart("abcdef", "abc", 3, 3), 1);
  // All six characters of the name take part now, and abc covers just three of them.
  EXPECT_EQ(CUtilityKit::MatchWildcardPart("abcdef", "abc", 6, 3), 0);
  // The pattern is cut to a* before matching, so the letters after it play no part.
  EXPECT_EQ(CUtilityKit::MatchWildcardPart("abc", "a*zzz", 3, 2), 1);
}

TEST(JoinPath, JoinsWithOneSeparator) {
  // An empty folder adds no slash, which keeps a relative name relative, and an empty name gives
  // an empty result whatever the folder is.
  const struct {
    const char* folder;
    const char* name;
    const char* expected;
  } cases[] = {
      {"/d", "a.txt", "/d/a.txt"},  {"/d/", "a.txt", "/d/a.txt"}, {"", "a.txt", "a.txt"},
      {"/d", "", ""},               {"/", "a", "/a"},             {"c:\\d\\", "a", "c:\\d\\a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CUtilityKit::JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
  }
}

TEST(CPathSplitter, SplitsNativePaths) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/d/archive.tar.gz", "/d/", "archive.tar", ".gz"},
      {"a.txt", "", "a", ".txt"},
      {"/d/sub/", "/d/sub/", "", ""},
      {"/d/back\\slash", "/d/", "back\\slash", ""},
      {"/d.x/name", "/d.x/", "name", ""},
  };
  for (const auto& c : cases) {
    // The constructor takes the path and the parts are read straight afterwards. A backslash is an
    // ordinary character of a name here, unlike in JoinPath.
    CPathSplitter split(c.path);
    EXPECT_EQ(split.Drive(), "");
    EXPECT_EQ(split.Folder(), c.folder) << c.path;
    EXPECT_EQ(split.Name(), c.name) << c.path;
    EXPECT_EQ(split.Extension(), c.extension) << c.path;
  }
}

}  // namespace
