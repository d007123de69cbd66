/*
 * Checks exact lookup with and without ASCII case, then the walk over the patterns together with
 * its count of work, and last that clearing empties names and patterns alike.
 */
#include "platform/winbase/name_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(NameSelection, NamesFoldOnlyAsciiCaseWhenAsked) {
  const struct {
    bool ignoreCase;
    const char* probe;
    bool expected;
  } cases[] = {
      {false, "Docs/Read.TXT", true},     {false, "docs/read.txt", false}, {true, "docs/read.txt", true},
      {true, "DOCS/READ.TXT", true},      {true, "docs/read.tx", false},   {true, "Docs/Read.TXT/", false},
      {true, "\xc3\x89t\xc3\xa9", true},  // bytes beyond ASCII compare as they are
      {true, "\xc3\xa9t\xc3\xa9", false},
  };
  for (const auto& c : cases) {
    NameSelection selection(c.ignoreCase);
    selection.AddName("Docs/Read.TXT");
    // The last probe differs from this name only in its second byte, 0xa9 for 0x89, which ASCII
    // folding leaves alone, so it is not found.
    selection.AddName("\xc3\x89t\xc3\xa9");
    EXPECT_EQ(selection.HasName(c.probe), c.expected) << c.probe << (c.ignoreCase ? " ignoring case" : "");
  }
}

TEST(NameSelection, PatternsAreTriedInTurnAndCounted) {
  NameSelection selection;
  std::size_t comparisons = 0;
  selection.CountComparisonsInto(&comparisons);
  selection.AddName("a*");  // a name, not a pattern: never tried as one
  selection.AddPattern("p1");
  selection.AddPattern("p2");
  selection.AddPattern("p3");
  std::vector<std::string> tried;
  EXPECT_TRUE(selection.AnyPattern([&](std::string_view pattern) {
    tried.emplace_back(pattern);
    return pattern == "p2";
  }));
  EXPECT_EQ(tried, (std::vector<std::string>{"p1", "p2"}));  // the first that takes it ends the walk
  EXPECT_FALSE(selection.HasName("ab"));
  // Two patterns tried, p1 and p2, and one lookup make three.
  EXPECT_EQ(comparisons, 3u);
  selection.Clear();
  EXPECT_FALSE(selection.HasName("a*"));
  // This matcher takes any pattern, so false means none was left to try.
  EXPECT_FALSE(selection.AnyPattern([](std::string_view) { return true; }));
}

}  // namespace
