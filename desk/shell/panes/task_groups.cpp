/*
 * Keeps the list of visible rows in step with the groups. Each row holds only its group's index,
 * and the group's headerRow tells which of its rows is the header and which entry another row
 * shows. So every change of the rows must also move the headers further down, or the lookups by
 * row would answer for the wrong entry.
 */
#include "desk/shell/panes/task_groups.h"

#include <strings.h>

TaskGroup* CTaskGroups::Find(const std::string& name) {
  for (TaskGroup& group : m_groups)
    if (strcasecmp(group.name.c_str(), name.c_str()) == 0) return &group;
  return nullptr;
}

int CTaskGroups::AddGroup(const std::string& name, bool special) {
  if (Find(name)) return -1;
  TaskGroup group;
  group.name = name;
  group.special = special;
  // A new group starts closed, so it takes just one row, at the end.
  group.headerRow = RowCount();
  m_groups.push_back(group);
  m_rows.push_back(static_cast<int>(m_groups.size()) - 1);
  return group.headerRow;
}

void CTaskGroups::MoveHeadersBelow(int row, int by) {
  for (TaskGroup& group : m_groups)
    if (group.headerRow > row) group.headerRow += by;
}

int CTaskGroups::Insert(TaskGroup& group, const TaskEntry& entry) {
  group.entries.push_back(entry);
  if (group.expanded) {
    // The entry is already in the list, so the size counts it: with the header at row 3 and two
    // entries before, the new row is 3 + 3 = 6.
    const int row = group.headerRow + static_cast<int>(group.entries.size());
    m_rows.insert(m_rows.begin() + row, static_cast<int>(&group - m_groups.data()));
    MoveHeadersBelow(group.headerRow, 1);
  }
  return static_cast<int>(group.entries.size());
}

int CTaskGroups::AddEntry(const std::string& name, const std::string& text, int command, const std::string& icon) {
  TaskGroup* group = Find(name);
  return group ? Insert(*group, {text, icon, command}) : -1;
}

int CTaskGroups::AddEntryAt(int headerRow, const std::string& text, int command, const std::string& icon) {
  if (!IsHeader(headerRow)) return -1;
  return Insert(m_groups[m_rows[headerRow]], {text, icon, command});
}

int CTaskGroups::SetGroupExpanded(const std::string& name, bool expanded) {
  TaskGroup* group = Find(name);
  if (!group) return 0;
  if (group->expanded == expanded) return 1;
  const int count = static_cast<int>(group->entries.size());
  const auto first = m_rows.begin() + group->headerRow + 1;
  if (expanded)
    m_rows.insert(first, count, static_cast<int>(group - m_groups.data()));
  else
    m_rows.erase(first, first + count);
  // With headers at rows 0 and 1, opening the first group with three entries moves the second
  // header to row 4. The group's own header stays, as only rows strictly below it move.
  MoveHeadersBelow(group->headerRow, expanded ? count : -count);
  group->expanded = expanded;
  return 1;
}

int CTaskGroups::IsGroupExpanded(const std::string& name) const {
  for (const TaskGroup& group : m_groups)
    if (strcasecmp(group.name.c_str(), name.c_str()) == 0) return group.expanded ? 1 : 0;
  return 0;
}

const TaskGroup* CTaskGroups::GroupOfRow(int row) const {
  // The pointer leads into m_groups and does not outlast an AddGroup, which may move the groups.
  return row >= 0 && row < RowCount() ? &m_groups[m_rows[row]] : nullptr;
}

bool CTaskGroups::IsHeader(int row) const {
  const TaskGroup* group = GroupOfRow(row);
  return group && group->headerRow == row;
}

const TaskEntry* CTaskGroups::EntryOfRow(int row) const {
  const TaskGroup* group = GroupOfRow(row);
  if (!group || group->headerRow == row) return nullptr;
  // With the header at row 4, row 6 is entry 1.
  return &group->entries[row - group->headerRow - 1];
}

bool CTaskGroups::IsLastRowOfGroup(int row) const {
  const TaskGroup* group = GroupOfRow(row);
  return group && group->headerRow != row && row == group->headerRow + static_cast<int>(group->entries.size());
}
