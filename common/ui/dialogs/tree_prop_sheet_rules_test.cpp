/*
 * Checks title splitting with a table of titles and the group message with one format.
 */
#include "common/ui/dialogs/tree_prop_sheet_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(PageTitle, SplitsAtTheFirstUnescapedSeparator) {
  const struct {
    const char* title;
    const char* component;
    const char* rest;
    bool more;
  } kCases[] = {
      {"A::B", "A", "B", true},
      {"A::B::C", "A", "B::C", true},
      {"A\\::B", "A::B", "", false},
      {"A\\\\::B", "A\\", "B", true},          // an even run of backslashes leaves the separator
      {"A\\\\\\::B::C", "A\\::B", "C", true},  // three: one escapes it
      {"Plain", "Plain", "", false},
      {"A::", "A", "", true},
  };
  // One call takes off one component only, so "A::B::C" leaves "B::C" as rest for the next call.
  for (const auto& c : kCases) {
    const PageTitleHead head = SplitPageTitle(c.title);
    EXPECT_EQ(head.component, c.component) << c.title;
    EXPECT_EQ(head.rest, c.rest) << c.title;
    EXPECT_EQ(head.more, c.more) << c.title;
  }
  // Both replacements in one format: the group's name goes in and "100%%" comes out as "100%".
  EXPECT_EQ(FormatGroupText("Choose a page of %s (100%%)", "Network"), "Choose a page of Network (100%)");
}

}  // namespace
