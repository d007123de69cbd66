// The task pane's rows, without widgets: collapsible groups of entries. A group's header is one row;
// while the group is open its entries are the rows right below it. Groups are found by name, ignoring
// case.
#pragma once

#include <string>
#include <vector>

struct TaskEntry {
  std::string text;
  std::string icon;  // a theme icon name
  int command = 0;
};

struct TaskGroup {
  std::string name;
  bool expanded = false;
  int headerRow = -1;
  bool special = false;
  std::vector<TaskEntry> entries;
};

class CTaskGroups {
 public:
  static constexpr int kHeaderHeight = 37;
  static constexpr int kEntryHeight = 25;

  // The new group's header row, or -1 when a group of that name exists.
  int AddGroup(const std::string& name, bool special);
  // The group's entry count after the addition, or -1 for an unknown group.
  int AddEntry(const std::string& group, const std::string& text, int command, const std::string& icon);
  // The same for the group whose header is the row; -1 when the row is no header.
  int AddEntryAt(int headerRow, const std::string& text, int command, const std::string& icon);
  // 0 for an unknown group, else 1.
  int SetGroupExpanded(const std::string& group, bool expanded);
  int IsGroupExpanded(const std::string& group) const;

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // The group of a row, or null outside the rows.
  const TaskGroup* GroupOfRow(int row) const;
  bool IsHeader(int row) const;
  // The entry of an entry row (its place below the header), or null for a header.
  const TaskEntry* EntryOfRow(int row) const;
  bool IsLastRowOfGroup(int row) const;
  int RowHeight(int row) const { return IsHeader(row) ? kHeaderHeight : kEntryHeight; }
  const std::vector<TaskGroup>& Groups() const { return m_groups; }

 private:
  TaskGroup* Find(const std::string& name);
  int Insert(TaskGroup& group, const TaskEntry& entry);
  void MoveHeadersBelow(int row, int by);

  std::vector<TaskGroup> m_groups;
  std::vector<int> m_rows;  // the group index of each row
};
