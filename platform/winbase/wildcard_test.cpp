/*
 * Runs MatchWildcard over a table that repeats the same name and pattern under different rules, so
 * a changed result shows what a rule does, then over a long repetitive name, and checks
 * HasWildcard.
 */
#include "platform/winbase/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MatchWildcard, EachRuleChangesWhatMatches) {
  constexpr WildcardRules plain{};
  // Only crossesSlash, the third field, differs from plain, so "*.txt" takes "dir/a.txt" there but
  // not here.
  constexpr WildcardRules inFolder{false, false, false, false};
  const struct {
    const char* name;
    const char* pattern;
    WildcardRules rules;
    bool expected;
  } cases[] = {
      {"abc", "a*c", plain, true},
      {"abcdef", "a*c", plain, false},
      {"abcd", "a?c", plain, false},
      {"aXbXc", "*b*c", plain, true},
      {"", "*", plain, true},
      {"", "?", plain, false},
      {"A.TXT", "a.txt", plain, false},
      {"A.TXT", "a.txt", kDosNameRules, true},
      {"data", "d!ta", plain, false},
      {"data", "d!ta", kDosNameRules, true},
      {"d!ta", "d!ta", plain, true},
      {"report", "report.*", plain, false},
      {"report", "report.*", kDosNameRules, true},
      {"report", "*.*", kDosNameRules, true},
      {"re.port", "report.*", kDosNameRules, false},
      {"dir/a.txt", "*.txt", plain, true},
      {"dir/a.txt", "*.txt", inFolder, false},
      {"dir/a.txt", "dir?a.txt", inFolder, false},
      {"dir/a.txt", "dir/*", inFolder, true},
      {"dir/sub/a.txt", "dir/*", inFolder, false},
      {"dir/sub/a.txt", "dir/*/*", inFolder, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchWildcard(c.name, c.pattern, c.rules), c.expected) << c.name << " against " << c.pattern;
  }
}

TEST(MatchWildcard, StaysLinearOnHostilePatterns) {
  const std::string name(5000, 'a');
  // With no "b" in the name, every way of sharing the letters among the stars fails, and naive
  // backtracking would try them one by one; no time is measured.
  EXPECT_FALSE(MatchWildcard(name, "*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchWildcard(name, "*a*a*a*a*a*a*a*a*a*a*"));
}

TEST(HasWildcard, StarOrQuestionMark) {
  EXPECT_TRUE(HasWildcard("*.txt"));
  EXPECT_TRUE(HasWildcard("a?c"));
  // "!" does not count here, though kDosNameRules matches it as one character.
  EXPECT_FALSE(HasWildcard("plain [name]!.txt"));
  EXPECT_FALSE(HasWildcard(""));
}

}  // namespace
