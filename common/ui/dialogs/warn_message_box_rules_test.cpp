/*
 * Checks the decisions of the warning box that need no widget: how a format takes its argument,
 * which icon and buttons a kind gives, and which stored value switches a box off. Both tests
 * compare plain function results with literal values, so no application object, settings store or
 * window is set up.
 */
#include "common/ui/dialogs/warn_message_box_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(WarnMessageBoxRulesTest, MessageTakesItsArgumentAsText) {
  const struct {
    const char* format;
    const char* text;
    int number;
    const char* expected;
  } cases[] = {
      {"Open %s?", "a.zip", -1, "Open a.zip?"},
      {"Open %s?", "a.zip", 4, "Open a.zip?"},
      {"%d files", "", 4, "4 files"},
      // No value: the conversion takes an empty text.
      {"%d files", "", -1, " files"},
      {"Opening '%s'.", "", -1, "Opening ''."},
      {"No argument", "", -1, "No argument"},
      // A conversion that does not match the argument still gets it, as text.
      {"%d files", "many", -1, "many files"},
      {"Open %s?", "", 12, "Open 12?"},
      // Only the first conversion is filled; others stay as written.
      {"%s and %s", "x", -1, "x and %s"},
      {"100%% of %s", "it", -1, "100% of it"},
      {"100%% plain", "", -1, "100% plain"},
      {"ends with %", "x", -1, "ends with %"},
      {"%x then %s", "y", -1, "%x then y"},
      {"An argument %s with %d", "%d", -1, "An argument %d with %d"},
  };
  for (const auto& c : cases) {
    // The format is streamed into a failure because the loop would otherwise not tell which row
    // broke.
    EXPECT_EQ(FormatWarnMessage(c.format, c.text, c.number).toStdString(), c.expected) << c.format;
  }
}

TEST(WarnMessageBoxRulesTest, IconsAndSwitchedOffValues) {
  EXPECT_EQ(WarnIconFor(0, true), WarnIcon::Program);
  EXPECT_EQ(WarnIconFor(0, false), WarnIcon::Information);
  EXPECT_EQ(WarnIconFor(1, true), WarnIcon::Exclamation);
  EXPECT_EQ(WarnIconFor(2, false), WarnIcon::Error);
  // Kinds just outside 0 to 2 show no icon, on either side of the range.
  EXPECT_EQ(WarnIconFor(3, false), WarnIcon::None);
  EXPECT_EQ(WarnIconFor(-1, false), WarnIcon::None);
  // Only exactly 1 counts. 0 is the default of the setting, and 2, -1 and 100 would pass a plain
  // non-zero test.
  for (const int value : {0, 2, -1, 100}) EXPECT_FALSE(IsSwitchedOffValue(value)) << value;
  EXPECT_TRUE(IsSwitchedOffValue(1));
  EXPECT_TRUE(IsSingleOkKind(1));
  EXPECT_FALSE(IsSingleOkKind(0));
  EXPECT_FALSE(IsSingleOkKind(2));
}

}  // namespace
