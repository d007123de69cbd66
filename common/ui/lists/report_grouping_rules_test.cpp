/*
 * Checks the grouping rules on plain key columns, without a view. The layout tests build small
 * layouts and compare them as short strings of levels and row numbers; the others run the menu's
 * operations on one CReportGrouping in sequence and compare captions.
 */
#include "common/ui/lists/report_grouping_rules.h"

#include <gtest/gtest.h>

#include "common/utility/date_group.h"

namespace {

GroupKeyColumn Numbers(std::vector<std::int64_t> keys, bool descending = false) {
  GroupKeyColumn column;
  column.numbers = std::move(keys);
  column.descending = descending;
  return column;
}

GroupKeyColumn Texts(const std::vector<QString>& keys) {
  GroupKeyColumn column;
  column.texts = keys;
  // Marks each row as a text key; with other numbers the comparison would not look at the texts.
  column.numbers.assign(keys.size(), GroupKeyColumn::kTextKey);
  return column;
}

// The shown rows as text: "g0" for a group of level 0, a number for a row.
std::string Shown(
    const CGroupLayout& layout, const std::function<bool(int)>& expanded = [](int) { return true; }) {
  std::string text;
  for (int entry : layout.Visible(expanded)) {
    if (!text.empty()) text += ' ';
    // Undoes -(g + 1), so entry -1 is group 0. The level is printed and not the group's index, so
    // sibling groups look alike.
    text += entry < 0 ? "g" + std::to_string(layout.Groups()[-entry - 1].level) : std::to_string(entry);
  }
  return text;
}

TEST(GroupLayout, RowsFallUnderTheirGroupsAndKeepTheListsOrderInside) {
  // In the nested case the outer keys 1, 1, 2, 1 put rows 0, 1 and 3 together, and the inner keys
  // 5, 6, 5 then split them into 0 3 and 1. In the text case "A" and "a" stand side by side but
  // open a group each.
  const struct {
    const char* what;
    std::vector<GroupKeyColumn> levels;
    std::vector<char> pinned;
    const char* shown;
  } cases[] = {
      {"one level, ascending", {Numbers({2, 1, 2, 1})}, {}, "g0 1 3 g0 0 2"},
      {"one level, descending", {Numbers({2, 1, 2, 1}, true)}, {}, "g0 0 2 g0 1 3"},
      {"two levels nest", {Numbers({1, 1, 2, 1}), Numbers({5, 6, 5, 5})}, {}, "g0 g1 0 3 g1 1 g0 g1 2"},
      {"texts ignore case in order, keep it in groups", {Texts({"b", "A", "a", "B"})}, {}, "g0 1 g0 2 g0 3 g0 0"},
      {"numbers stand before texts",
       {[] {
         // Only row 0 keeps its text; rows 1 and 2 become the number 7, so their empty texts are
         // not looked at.
         GroupKeyColumn mixed = Texts({"x", "", ""});
         mixed.numbers[1] = 7;
         mixed.numbers[2] = 7;
         return mixed;
       }()},
       {},
       "g0 1 2 g0 0"},
      {"a pinned row stays above every group", {Numbers({3, 1, 1})}, {0, 0, 1}, "2 g0 1 g0 0"},
  };
  for (const auto& c : cases) {
    CGroupLayout layout;
    layout.Build(static_cast<int>(c.levels[0].numbers.size()), c.levels, c.pinned);
    EXPECT_EQ(Shown(layout), c.shown) << c.what;
  }
}

TEST(GroupLayout, ACollapsedGroupHidesEverythingUnderItAndCountsItsRows) {
  CGroupLayout layout;
  // Groups are numbered in shown order: 0 is outer key 1, 1 and 2 are its inner keys 5 and 6, 3 is
  // outer key 2, and 4 is the inner key 5 under it.
  layout.Build(4, {Numbers({1, 1, 2, 1}), Numbers({5, 6, 5, 5})}, {});
  ASSERT_EQ(layout.Groups().size(), 5u);
  EXPECT_EQ(layout.Members(0), 3);  // level 0, key 1
  EXPECT_EQ(layout.Members(1), 2);  // level 1 under it, key 5
  // Collapsing group 0 also hides groups 1 and 2, though the callback calls them expanded.
  EXPECT_EQ(Shown(layout, [](int g) { return g != 0; }), "g0 g0 g1 2");
  EXPECT_EQ(Shown(layout, [](int g) { return g != 1; }), "g0 g1 g1 1 g0 g1 2");
  // The identity names the path of keys, so that a group is found again after a new layout.
  EXPECT_NE(layout.Identity(1), layout.Identity(4));
  CGroupLayout again;
  // Group 1 is again key 1 and then key 5, but starts at row 2 instead of row 0; its identity must
  // not depend on row numbers.
  again.Build(4, {Numbers({2, 1, 1, 1}), Numbers({5, 6, 5, 5})}, {});
  EXPECT_EQ(again.Identity(1), layout.Identity(1));
}

TEST(GroupLayout, InsertedRowsMovePastTheOldOnesUntilTheNextBuild) {
  CGroupLayout layout;
  layout.Build(3, {Numbers({2, 1, 2})}, {});
  // The sorted rows 1 0 2 become 3 2 4, and the new rows 0 and 1 are not shown.
  layout.InsertRows(0, 2);
  EXPECT_EQ(Shown(layout), "g0 3 g0 2 4");
  CGroupLayout fresh;
  fresh.Build(1, {Numbers({1})}, {});
  EXPECT_EQ(layout.Identity(0), fresh.Identity(0)) << "the keys moved with their rows";
}

TEST(ReportGrouping, TheMenusCommandsChangeTheOrderTheBoxAndTheLevels) {
  CReportGrouping grouping;
  // A sort column alone groups nothing.
  EXPECT_TRUE(grouping.Levels(3, false, {}).empty()) << "no group order: no groups";
  EXPECT_TRUE(grouping.GroupByField(5));
  EXPECT_TRUE(grouping.BoxShown());
  EXPECT_FALSE(grouping.GroupByField(5)) << "a column stands once in the order";
  grouping.GroupByField(2);
  EXPECT_EQ(grouping.Levels(2, true, {}), (std::vector<GroupLevel>{{5, false}, {2, true}}))
      << "the sort column's level follows the sort direction";
  grouping.Move(1, 0);
  EXPECT_EQ(grouping.GroupOrder(), (std::vector<int>{2, 5}));
  // A target past the end is clamped to the last position.
  grouping.Move(0, 9);
  EXPECT_EQ(grouping.GroupOrder(), (std::vector<int>{5, 2}));

  grouping.ToggleShowInGroups();
  EXPECT_FALSE(grouping.GroupByFieldEnabled());
  EXPECT_EQ(grouping.Levels(3, true, {}), (std::vector<GroupLevel>{{3, true}})) << "grouped by the arrangement";
  // A sort column of -1 means that nothing sorts, so the list's own arrangement is used with its
  // own direction.
  EXPECT_EQ(grouping.Levels(-1, false, {1, true}), (std::vector<GroupLevel>{{1, true}})) << "the list's own order";
  grouping.ToggleShowInGroups();
  // The order built earlier survived showing in groups and has to be emptied column by column.
  grouping.Remove(5);
  grouping.Remove(2);
  EXPECT_TRUE(grouping.Levels(3, false, {}).empty());
}

TEST(ReportGrouping, CaptionsOfDatesStatesAndCounts) {
  const struct {
    date_groups::DateGroup group;
    const char* caption;
  } dates[] = {{date_groups::kToday, "Date: Today"},
               {date_groups::kThisMonth, "Date: This month"},
               {date_groups::kThisYear, "Date: This year"},
               {date_groups::kOlder, "Date: Older"}};
  for (const auto& d : dates) EXPECT_EQ(report_grouping::DateGroupCaption(d.group), d.caption);
  EXPECT_LT(date_groups::kOlder, date_groups::kToday) << "ascending groups go from old to new";
  EXPECT_EQ(report_grouping::ReadStatusCaption(true), "Message status: Read");
  EXPECT_EQ(report_grouping::ReadStatusCaption(false), "Message status: Unread");
  EXPECT_EQ(report_grouping::GroupRowCaption("Type: Folder", 1), "Type: Folder (1 item)");
  EXPECT_EQ(report_grouping::GroupRowCaption("Type: Folder", 3), "Type: Folder (3 items)");
}

}  // namespace
