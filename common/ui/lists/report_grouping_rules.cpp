/*
 * Decides what a list is grouped by and lays group rows over its rows. CReportGrouping turns the
 * group order, or the arrangement column, into levels; CGroupLayout::Build takes one key column
 * per level, sorts the row numbers and cuts them into nested ranges, which Visible flattens into
 * the entries to show. Between two builds InsertRows keeps row numbers and keys in step.
 */
#include "common/ui/lists/report_grouping_rules.h"

#include <algorithm>

#include "common/utility/date_group.h"

namespace report_grouping {

QString DateGroupCaption(int group) {
  switch (group) {
    case date_groups::kToday:
      return QStringLiteral("Date: Today");
    case date_groups::kThisMonth:
      return QStringLiteral("Date: This month");
    case date_groups::kThisYear:
      return QStringLiteral("Date: This year");
    // kOlder and any unknown number share this caption.
    default:
      return QStringLiteral("Date: Older");
  }
}

QString ReadStatusCaption(bool read) {
  return read ? QStringLiteral("Message status: Read") : QStringLiteral("Message status: Unread");
}

QString GroupRowCaption(const QString& valueCaption, int members) {
  return members == 1 ? QStringLiteral("%1 (1 item)").arg(valueCaption)
                      : QStringLiteral("%1 (%2 items)").arg(valueCaption).arg(members);
}

}  // namespace report_grouping

bool CReportGrouping::GroupByField(int column) {
  // Set before the duplicate check, so asking again for a grouped column still brings up a hidden
  // box.
  m_boxShown = true;
  if (std::find(m_order.begin(), m_order.end(), column) != m_order.end()) return false;
  m_order.push_back(column);
  return true;
}

void CReportGrouping::Remove(int column) { std::erase(m_order, column); }

void CReportGrouping::Move(int from, int to) {
  const int count = static_cast<int>(m_order.size());
  if (from < 0 || from >= count) return;
  // The target counts in the order as it stands after the removal: with {2, 5}, Move(0, 9) is
  // clamped to 1 and gives {5, 2}.
  to = std::clamp(to, 0, count - 1);
  const int column = m_order[from];
  m_order.erase(m_order.begin() + from);
  m_order.insert(m_order.begin() + to, column);
}

std::vector<GroupLevel> CReportGrouping::Levels(int sortColumn, bool sortDescending, GroupLevel ownArrangement) const {
  std::vector<GroupLevel> levels;
  const auto level = [&](int column) { return GroupLevel{column, column == sortColumn && sortDescending}; };
  // The group order is ignored here but not cleared, so it applies again once showing in groups
  // ends.
  if (m_showInGroups) {
    if (sortColumn >= 0)
      levels.push_back(level(sortColumn));
    else if (ownArrangement.column >= 0)
      levels.push_back(ownArrangement);
    return levels;
  }
  for (int column : m_order) levels.push_back(level(column));
  return levels;
}

void CGroupLayout::Clear() {
  m_levels.clear();
  m_sorted.clear();
  m_groups.clear();
  m_pinned = 0;
}

int CGroupLayout::Compare(int level, int a, int b) const {
  const GroupKeyColumn& keys = m_levels[level];
  const std::int64_t na = keys.numbers[a];
  const std::int64_t nb = keys.numbers[b];
  // kTextKey is the smallest int64, so a plain number comparison would put texts first. In a level
  // without texts it counts as an ordinary number.
  const bool textA = na == GroupKeyColumn::kTextKey && !keys.texts.empty();
  const bool textB = nb == GroupKeyColumn::kTextKey && !keys.texts.empty();
  if (!textA && !textB) return na < nb ? -1 : na > nb ? 1 : 0;
  if (textA != textB) return textA ? 1 : -1;  // numbers before texts
  // Case decides only between texts that are otherwise equal, so that equal keys stay together.
  const int c = keys.texts[a].compare(keys.texts[b], Qt::CaseInsensitive);
  return c != 0 ? c : keys.texts[a].compare(keys.texts[b], Qt::CaseSensitive);
}

void CGroupLayout::Build(int rowCount, std::vector<GroupKeyColumn> levels, const std::vector<char>& pinned) {
  Clear();
  m_levels = std::move(levels);
  if (m_levels.empty()) return;
  const int count = std::max(rowCount, 0);
  m_sorted.reserve(count);
  // The flags may be shorter than the list; rows past their end are not pinned.
  const auto isPinned = [&](int row) { return row < static_cast<int>(pinned.size()) && pinned[row]; };
  for (int row = 0; row < count; ++row)
    if (isPinned(row)) m_sorted.push_back(row);
  m_pinned = static_cast<int>(m_sorted.size());
  for (int row = 0; row < count; ++row)
    if (!isPinned(row)) m_sorted.push_back(row);
  const int levelCount = Levels();
  // Stability keeps equal rows in list order even when descending: keys 2, 1, 2, 1 give rows 0 2 1
  // 3, not 2 0 3 1.
  std::stable_sort(m_sorted.begin() + m_pinned, m_sorted.end(), [&](int a, int b) {
    for (int level = 0; level < levelCount; ++level) {
      const int c = Compare(level, a, b);
      if (c != 0) return m_levels[level].descending ? c > 0 : c < 0;
    }
    return false;
  });
  // A new group opens at every level from the first one whose key differs from the row before.
  std::vector<int> open(levelCount, -1);
  for (int position = m_pinned; position < count; ++position) {
    int first = 0;
    if (position > m_pinned) {
      // levelCount means that no key differs, so the loop below opens nothing.
      first = levelCount;
      for (int level = 0; level < levelCount; ++level)
        if (Compare(level, m_sorted[position - 1], m_sorted[position]) != 0) {
          first = level;
          break;
        }
    }
    for (int level = first; level < levelCount; ++level) {
      if (open[level] >= 0) m_groups[open[level]].end = position;
      // The end starts at count, so the last group of each level needs no closing. Outer levels
      // open first, which makes open[level - 1] the right parent.
      m_groups.push_back({level, position, count, level > 0 ? open[level - 1] : -1});
      open[level] = static_cast<int>(m_groups.size()) - 1;
    }
  }
}

void CGroupLayout::InsertRows(int first, int count) {
  if (m_levels.empty() || count <= 0) return;
  // The sorted list does not grow, so the groups' ranges stay valid and the new rows stay out of
  // them.
  for (int& row : m_sorted)
    if (row >= first) row += count;
  for (GroupKeyColumn& keys : m_levels) {
    // The zeros only keep the keys aligned with the shifted row numbers; no sorted row points at
    // them.
    keys.numbers.insert(keys.numbers.begin() + std::min<std::size_t>(first, keys.numbers.size()), count, 0);
    if (!keys.texts.empty())
      keys.texts.insert(keys.texts.begin() + std::min<std::size_t>(first, keys.texts.size()), count, QString());
  }
}

QString CGroupLayout::Identity(int group) const {
  // All rows of a group share its keys down to its level, so the first can speak for them.
  const int row = FirstRow(group);
  QString identity;
  for (int level = 0; level <= m_groups[group].level; ++level) {
    const GroupKeyColumn& keys = m_levels[level];
    identity += QString::number(keys.column);
    // The mark keeps the text "7" apart from the number 7.
    if (keys.numbers[row] == GroupKeyColumn::kTextKey && !keys.texts.empty())
      identity += u'\'' + keys.texts[row];
    else
      identity += u'#' + QString::number(keys.numbers[row]);
    identity += QChar(0x1f);
  }
  return identity;
}

std::vector<int> CGroupLayout::Visible(const std::function<bool(int group)>& expanded) const {
  std::vector<int> rows;
  if (m_levels.empty()) return rows;
  rows.reserve(m_sorted.size() + m_groups.size());
  rows.insert(rows.end(), m_sorted.begin(), m_sorted.begin() + m_pinned);
  const int innermost = Levels() - 1;
  // With two levels this starts at 2 and hides nothing; a collapsed level 0 group sets it to 0,
  // which skips level 1 groups until the next level 0 group.
  int hiddenBelow = innermost + 1;  // groups deeper than this lie under a collapsed one
  for (int g = 0; g < static_cast<int>(m_groups.size()); ++g) {
    const Group& group = m_groups[g];
    if (group.level > hiddenBelow) continue;
    hiddenBelow = innermost + 1;
    // The extra 1 keeps group 0 apart from row 0.
    rows.push_back(-(g + 1));
    if (!expanded(g)) {
      hiddenBelow = group.level;
      continue;
    }
    // Outer ranges cover the same rows, so only the innermost level adds them.
    if (group.level == innermost) rows.insert(rows.end(), m_sorted.begin() + group.begin, m_sorted.begin() + group.end);
  }
  return rows;
}
