// The decisions behind the grouping of a report list, without widgets: which columns the rows are
// grouped by (the group order, or the arrangement column while the list shows in groups), the captions
// of group rows, and the layout of group rows over the list's rows.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace report_grouping {

// The caption of a date group (common/utility/date_group.h): "Date: Today", "Date: This month",
// "Date: This year", "Date: Older".
QString DateGroupCaption(int group);
// The caption of an image column's group by the row's read flag.
QString ReadStatusCaption(bool read);
// A group row: its value's caption and how many rows it holds, "Type: Folder (3 items)".
QString GroupRowCaption(const QString& valueCaption, int members);

}  // namespace report_grouping

struct GroupLevel {
  int column = -1;
  bool descending = false;
  bool operator==(const GroupLevel&) const = default;
};

// What the header menu's grouping commands change.
class CReportGrouping {
 public:
  const std::vector<int>& GroupOrder() const { return m_order; }
  bool ShowInGroups() const { return m_showInGroups; }
  bool BoxShown() const { return m_boxShown; }
  // "Group by this field" is offered only while the list does not show in groups by its arrangement.
  bool GroupByFieldEnabled() const { return !m_showInGroups; }

  // Adds the column to the group order when it is not there and shows the box; false when it was there.
  bool GroupByField(int column);
  void ToggleShowInGroups() { m_showInGroups = !m_showInGroups; }
  void ToggleBox() { m_boxShown = !m_boxShown; }
  void Remove(int column);
  // Moves the column at position from so that it stands at position to of the order.
  void Move(int from, int to);

  // The levels the rows are grouped by: the arrangement column while showing in groups (the sort
  // column, else the list's own arrangement), otherwise the group order. A level follows the list's
  // sort direction when it is the sort column and is ascending otherwise. Empty: no groups.
  std::vector<GroupLevel> Levels(int sortColumn, bool sortDescending, GroupLevel ownArrangement) const;

 private:
  std::vector<int> m_order;
  bool m_showInGroups = false;
  bool m_boxShown = false;
};

// The group keys of one level, by row: a number, or a text where the number is kTextKey.
struct GroupKeyColumn {
  static constexpr std::int64_t kTextKey = std::numeric_limits<std::int64_t>::min();
  std::vector<std::int64_t> numbers;
  std::vector<QString> texts;  // empty while the level has no texts
  bool descending = false;
  int column = -1;
};

// The group rows over n rows: the rows sorted by their keys level by level (stable, so the list's
// own order holds inside a group), pinned rows first and outside every group, and the groups in
// the order they are shown, each over a range of the sorted rows. O(n log n).
class CGroupLayout {
 public:
  struct Group {
    int level;
    int begin;  // range in SortedRows()
    int end;
    int parent;  // -1 at the top
  };

  // pinned may be empty (no row pinned).
  void Build(int rowCount, std::vector<GroupKeyColumn> levels, const std::vector<char>& pinned);
  void Clear();
  // Rows [first, first + count) were inserted before the layout is built again: the sorted rows and
  // keys move past them; the new rows belong to no group yet.
  void InsertRows(int first, int count);

  int Levels() const { return static_cast<int>(m_levels.size()); }
  const std::vector<int>& SortedRows() const { return m_sorted; }
  const std::vector<Group>& Groups() const { return m_groups; }
  int Members(int group) const { return m_groups[group].end - m_groups[group].begin; }
  int FirstRow(int group) const { return m_sorted[m_groups[group].begin]; }
  // A text that names the group by its column and key at every level down to it.
  QString Identity(int group) const;
  // The rows as shown: row numbers, and -(g + 1) for group g; a collapsed group hides what is under it.
  std::vector<int> Visible(const std::function<bool(int group)>& expanded) const;

 private:
  int Compare(int level, int a, int b) const;

  std::vector<GroupKeyColumn> m_levels;
  std::vector<int> m_sorted;
  std::vector<Group> m_groups;
  int m_pinned = 0;
};
