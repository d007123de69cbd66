/*
 * Puts group rows among the rows of a flat source model and maps between the two. Rebuild reads
 * the group keys and hands them to the layout, which yields m_visible: the source row behind a
 * shown row, or a negative entry for a group row. m_rowOfSource is the reverse map and must be
 * refilled whenever m_visible changes. Without grouping, rows pass straight through and source
 * signals are forwarded. While grouped, most changes run as a layout change between BeginRelayout
 * and EndRelayout, which carries persistent indexes across, and inserted rows wait for a short
 * timer.
 */
#include "common/ui/lists/grouping_proxy_model.h"

#include <QFont>
#include <QHash>

#include <algorithm>

namespace {

// Values of these types become integer keys; any other type, a date for one, is keyed by its text.
bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

}  // namespace

CGroupingProxyModel::CGroupingProxyModel(QObject* parent) : QAbstractProxyModel(parent) {
  m_insertSettle.setSingleShot(true);
  m_insertSettle.setInterval(kInsertSettleMs);
  connect(&m_insertSettle, &QTimer::timeout, this, [this] {
    // Grouping may have been switched off since the timer started, and then there is nothing to
    // lay out.
    if (IsGrouped()) Relayout();
  });
}

void CGroupingProxyModel::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  for (const QMetaObject::Connection& connection : m_sourceConnections) disconnect(connection);
  m_sourceConnections.clear();
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    // Keeps each connection so that the next setSourceModel can cut exactly these from the old
    // source.
    const auto on = [&](auto signal, auto slot) { m_sourceConnections << connect(source, signal, this, slot); };
    on(&QAbstractItemModel::modelAboutToBeReset, [this] { beginResetModel(); });
    on(&QAbstractItemModel::modelReset, [this] {
      // The rebuild takes in rows that were still waiting for the timer.
      m_insertSettle.stop();
      Rebuild();
      endResetModel();
    });
    on(&QAbstractItemModel::layoutAboutToBeChanged, [this] { BeginRelayout(); });
    on(&QAbstractItemModel::layoutChanged, [this] { EndRelayout(); });
    on(&QAbstractItemModel::rowsAboutToBeInserted, [this](const QModelIndex& parent, int first, int last) {
      // When ungrouped, the insertion is announced here and closed in OnRowsInserted. When
      // grouped, nothing is announced, since the new rows are not shown yet.
      if (!parent.isValid() && !IsGrouped()) beginInsertRows({}, first, last);
    });
    on(&QAbstractItemModel::rowsInserted, [this](const QModelIndex& parent, int first, int last) {
      if (!parent.isValid()) OnRowsInserted(first, last);
    });
    // Removing a row while grouped can also remove its group row or change a member count, so it
    // runs as a relayout. The opening half must come before the removal, while the old rows can
    // still be mapped.
    on(&QAbstractItemModel::rowsAboutToBeRemoved, [this](const QModelIndex& parent, int first, int last) {
      if (parent.isValid()) return;
      if (IsGrouped())
        BeginRelayout();
      else
        beginRemoveRows({}, first, last);
    });
    on(&QAbstractItemModel::rowsRemoved, [this](const QModelIndex& parent) {
      if (parent.isValid()) return;
      if (IsGrouped())
        EndRelayout();
      else
        endRemoveRows();
    });
    on(&QAbstractItemModel::rowsAboutToBeMoved, [this] { BeginRelayout(); });
    on(&QAbstractItemModel::rowsMoved, [this] { EndRelayout(); });
    // The lists' columns are fixed; a change of them starts the rows afresh.
    for (auto about : {&QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsAboutToBeRemoved})
      on(about, [this] { beginResetModel(); });
    for (auto done : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
      on(done, [this] {
        Rebuild();
        endResetModel();
      });
    on(&QAbstractItemModel::dataChanged,
       [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
         OnDataChanged(topLeft, bottomRight, roles);
       });
    on(&QAbstractItemModel::headerDataChanged,
       [this](Qt::Orientation orientation, int first, int last) { emit headerDataChanged(orientation, first, last); });
  }
  Rebuild();
  endResetModel();
}

void CGroupingProxyModel::SetLevels(const std::vector<GroupLevel>& levels) {
  if (levels == m_levels) return;
  // The indexes must be saved with the old levels and restored with the new ones, so the
  // assignment stands between the two calls.
  BeginRelayout();
  m_levels = levels;
  EndRelayout();
}

void CGroupingProxyModel::Rebuild() {
  m_visible.clear();
  m_rowOfSource.clear();
  m_layout.Clear();
  QAbstractItemModel* source = sourceModel();
  // With no levels the maps stay empty, and the row functions use the source's numbers as they
  // are.
  if (m_levels.empty() || !source) return;
  const int count = source->rowCount();
  std::vector<GroupKeyColumn> keys(m_levels.size());
  for (std::size_t level = 0; level < m_levels.size(); ++level) {
    GroupKeyColumn& column = keys[level];
    column.column = m_levels[level].column;
    column.descending = m_levels[level].descending;
    column.numbers.resize(count);
    for (int row = 0; row < count; ++row) {
      const QModelIndex cell = source->index(row, column.column);
      // A model can supply a key that differs from what the cell shows; without one, the shown
      // value is the key.
      QVariant key = cell.data(kGroupKeyRole);
      if (!key.isValid()) key = cell.data(Qt::DisplayRole);
      if (IsNumber(key)) {
        column.numbers[row] = key.toLongLong();
        continue;
      }
      // The text array is made at the first text key, so a purely numeric column never allocates
      // it. In a mixed column, kTextKey in the numbers marks the rows whose key is in the texts.
      if (column.texts.empty()) column.texts.resize(count);
      column.numbers[row] = GroupKeyColumn::kTextKey;
      column.texts[row] = key.toString();
    }
  }
  std::vector<char> pinned;
  for (int row = 0; row < count; ++row) {
    // The mark is read from column 0 only, which is why OnDataChanged treats that column like a
    // group column. If no row is marked, the vector stays empty.
    if (!source->index(row, 0).data(kUngroupedRowRole).toBool()) continue;
    if (pinned.empty()) pinned.resize(count);
    pinned[row] = 1;
  }
  m_layout.Build(count, std::move(keys), pinned);
  RebuildVisible();
}

// The exceptions hold the groups whose state differs from the default. With groups expanded by
// default, a listed group gives true != true, so it is collapsed. Identities are used because
// group numbers can change with a rebuild.
bool CGroupingProxyModel::GroupExpanded(int group) const {
  if (m_exceptions.isEmpty()) return m_expandedByDefault;
  return m_expandedByDefault != m_exceptions.contains(m_layout.Identity(group));
}

void CGroupingProxyModel::RebuildVisible() {
  if (!IsGrouped()) return;
  m_visible = m_layout.Visible([this](int group) { return GroupExpanded(group); });
  // Source rows inside a collapsed group are not in m_visible and keep the -1.
  m_rowOfSource.assign(sourceModel() ? sourceModel()->rowCount() : 0, -1);
  for (int row = 0; row < static_cast<int>(m_visible.size()); ++row)
    if (m_visible[row] >= 0 && m_visible[row] < static_cast<int>(m_rowOfSource.size()))
      m_rowOfSource[m_visible[row]] = row;
}

void CGroupingProxyModel::BeginRelayout() {
  // The source may announce a change while a relayout is open; a second save would overwrite the
  // first.
  if (m_relayoutOpen) return;
  m_relayoutOpen = true;
  // Emitted before the persistent indexes are collected, because views and selection models may
  // create some in answer to it.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  m_savedProxy = persistentIndexList();
  m_savedSource.clear();
  m_savedGroups.clear();
  m_savedSource.reserve(m_savedProxy.size());
  m_savedGroups.reserve(m_savedProxy.size());
  for (const QModelIndex& index : std::as_const(m_savedProxy)) {
    // A group row has no source index, so it is remembered by identity. The two lists stay
    // parallel, with an empty entry in one wherever the other holds the value.
    if (IsGroupRow(index.row())) {
      m_savedSource.emplace_back();
      m_savedGroups.push_back(m_layout.Identity(GroupOf(index.row())));
    } else {
      m_savedSource.emplace_back(mapToSource(index));
      m_savedGroups.emplace_back();
    }
  }
}

void CGroupingProxyModel::EndRelayout() {
  if (!m_relayoutOpen) return;
  // Rows waiting for the timer are laid out by this rebuild, so a second one is not needed.
  m_insertSettle.stop();
  Rebuild();
  // Finds the new row of a saved group. It is filled only when a persistent index stood on a group
  // row, which spares building every identity otherwise.
  QHash<QString, int> groupRows;
  if (std::any_of(m_savedGroups.begin(), m_savedGroups.end(), [](const QString& id) { return !id.isEmpty(); }))
    for (int row = 0; row < static_cast<int>(m_visible.size()); ++row)
      if (m_visible[row] < 0) groupRows.insert(m_layout.Identity(GroupOf(row)), row);
  QModelIndexList after;
  after.reserve(m_savedProxy.size());
  for (qsizetype i = 0; i < m_savedProxy.size(); ++i) {
    if (!m_savedGroups[i].isEmpty()) {
      const int row = groupRows.value(m_savedGroups[i], -1);
      // A group that is gone or hidden in a collapsed parent leaves its index invalid; the same
      // happens below to a row that is no longer shown.
      after.append(row >= 0 ? index(row, m_savedProxy[i].column()) : QModelIndex());
    } else {
      after.append(mapFromSource(m_savedSource[i]));
    }
  }
  changePersistentIndexList(m_savedProxy, after);
  m_savedProxy.clear();
  m_savedSource.clear();
  m_savedGroups.clear();
  // Cleared before the signal, so a slot that answers layoutChanged can start another relayout.
  m_relayoutOpen = false;
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CGroupingProxyModel::Relayout() {
  BeginRelayout();
  EndRelayout();
}

void CGroupingProxyModel::OnRowsInserted(int first, int last) {
  if (!IsGrouped()) {
    endInsertRows();
    return;
  }
  // The shown rows stay as they are until the new ones are laid out.
  const int count = last - first + 1;
  // The layout, m_visible and m_rowOfSource all hold source row numbers and must shift together.
  // With 3 rows inserted at 2, entries 0, 1, 2, 3 become 0, 1, 5, 6. Negative entries are group
  // rows and stay.
  m_layout.InsertRows(first, count);
  for (int& entry : m_visible)
    if (entry >= first) entry += count;
  // The new rows get -1, so changes to their data are passed over until they are shown.
  m_rowOfSource.insert(m_rowOfSource.begin() + std::min<std::size_t>(first, m_rowOfSource.size()), count, -1);
  // A running timer is not restarted, so a steady stream of insertions still gets laid out once
  // per interval.
  if (!m_insertSettle.isActive()) m_insertSettle.start();
}

void CGroupingProxyModel::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles) {
  if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid()) return;
  if (!IsGrouped()) {
    emit dataChanged(index(topLeft.row(), topLeft.column()), index(bottomRight.row(), bottomRight.column()), roles);
    return;
  }
  // An empty role list means that any role may have changed.
  const bool keysMayChange = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(kGroupKeyRole) ||
                             roles.contains(kUngroupedRowRole);
  const bool groupColumn = std::any_of(m_levels.begin(), m_levels.end(), [&](const GroupLevel& level) {
    return level.column >= topLeft.column() && level.column <= bottomRight.column();
  });
  // A changed key can move a row to another group, and a changed column 0 can change its ungrouped
  // mark, so both need a full relayout.
  if (keysMayChange && (groupColumn || topLeft.column() == 0)) {
    Relayout();
    return;
  }
  // Neighbouring source rows may be shown far apart. Source rows 4 and 5 shown at 9 and 2 give one
  // signal for 2 to 9, which also covers the rows between. If none is shown, bottom stays -1 and
  // nothing is sent.
  int top = rowCount();
  int bottom = -1;
  for (int source = topLeft.row(); source <= bottomRight.row(); ++source) {
    const int row = RowOfSource(source);
    if (row < 0) continue;
    top = std::min(top, row);
    bottom = std::max(bottom, row);
  }
  if (bottom >= top) emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()), roles);
}

int CGroupingProxyModel::SourceRow(int row) const {
  if (row < 0 || row >= rowCount()) return -1;
  // Group rows are held as various negative values; callers get a plain -1 for all of them.
  return IsGrouped() ? std::max(m_visible[row], -1) : row;
}

int CGroupingProxyModel::RowOfSource(int sourceRow) const {
  if (!IsGrouped()) return sourceModel() && sourceRow >= 0 && sourceRow < sourceModel()->rowCount() ? sourceRow : -1;
  return sourceRow >= 0 && sourceRow < static_cast<int>(m_rowOfSource.size()) ? m_rowOfSource[sourceRow] : -1;
}

QString CGroupingProxyModel::GroupCaption(int row) const {
  if (!IsGroupRow(row)) return {};
  const int group = GroupOf(row);
  const int column = m_levels[m_layout.Groups()[group].level].column;
  // The first member speaks for the whole group, since its cell gives the caption text.
  const QModelIndex cell = sourceModel()->index(m_layout.FirstRow(group), column);
  const QVariant own = cell.data(kGroupCaptionRole);
  QString caption;
  if (own.isValid()) {
    caption = own.toString();
  } else {
    QString header = sourceModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // A column whose header shows a picture may have no text, so its tooltip names it.
    if (header.isEmpty()) header = sourceModel()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
    caption = header + QStringLiteral(": ") + cell.data(Qt::DisplayRole).toString();
  }
  return report_grouping::GroupRowCaption(caption, m_layout.Members(group));
}

int CGroupingProxyModel::GroupLevelOf(int row) const {
  return IsGroupRow(row) ? m_layout.Groups()[GroupOf(row)].level : -1;
}

bool CGroupingProxyModel::IsExpanded(int row) const { return IsGroupRow(row) && GroupExpanded(GroupOf(row)); }

void CGroupingProxyModel::SetExpanded(int row, bool expanded) {
  if (!IsGroupRow(row) || IsExpanded(row) == expanded) return;
  const QString identity = m_layout.Identity(GroupOf(row));
  // The wanted state is known to differ from the present one, so switching the group's place in
  // the set is enough. Collapsing a group that is expanded by default adds it; expanding it again
  // takes it out.
  if (m_exceptions.contains(identity))
    m_exceptions.remove(identity);
  else
    m_exceptions.insert(identity);
  // What the group holds is one run of rows right below it.
  std::vector<int> visible = m_layout.Visible([this](int group) { return GroupExpanded(group); });
  // rowCount still counts the old m_visible here. Collapsing a group at row 2 that shows 3 rows
  // gives -3, so rows 3 to 5 are removed. The begin calls must come before m_visible is replaced.
  const int change = static_cast<int>(visible.size()) - rowCount();
  if (change < 0) beginRemoveRows({}, row + 1, row - change);
  if (change > 0) beginInsertRows({}, row + 1, row + change);
  m_visible = std::move(visible);
  m_rowOfSource.assign(sourceModel()->rowCount(), -1);
  for (int shown = 0; shown < static_cast<int>(m_visible.size()); ++shown)
    if (m_visible[shown] >= 0 && m_visible[shown] < static_cast<int>(m_rowOfSource.size()))
      m_rowOfSource[m_visible[shown]] = shown;
  if (change < 0) endRemoveRows();
  if (change > 0) endInsertRows();
  // The group row itself stays but has to be redrawn with its new state.
  emit dataChanged(index(row, 0), index(row, columnCount() - 1), {kGroupExpandedRole});
}

void CGroupingProxyModel::SetAllExpanded(bool expanded) {
  // Rows appear or vanish below many groups at once, so this is one layout change and not a series
  // of insertions or removals.
  BeginRelayout();
  m_expandedByDefault = expanded;
  m_exceptions.clear();
  EndRelayout();
}

QModelIndex CGroupingProxyModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex CGroupingProxyModel::parent(const QModelIndex&) const { return {}; }

int CGroupingProxyModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !sourceModel()) return 0;
  return IsGrouped() ? static_cast<int>(m_visible.size()) : sourceModel()->rowCount();
}

int CGroupingProxyModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

// The model is flat: group rows stand beside their members and are not their parents, so only the
// root has children.
bool CGroupingProxyModel::hasChildren(const QModelIndex& parent) const { return !parent.isValid() && rowCount() > 0; }

QVariant CGroupingProxyModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (!IsGroupRow(index.row())) return QAbstractProxyModel::data(index, role);
  switch (role) {
    case Qt::DisplayRole:
      // The caption stands in column 0 alone; the other cells of a group row are empty.
      return index.column() == 0 ? QVariant(GroupCaption(index.row())) : QVariant();
    case Qt::FontRole: {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    case kGroupLevelRole:
      return GroupLevelOf(index.row());
    case kGroupExpandedRole:
      return IsExpanded(index.row());
    default:
      return {};
  }
}

Qt::ItemFlags CGroupingProxyModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without the selectable flag a group row stays out of the selection, which then holds only rows
  // of the source.
  if (IsGroupRow(index.row())) return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  return QAbstractProxyModel::flags(index);
}

QVariant CGroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Columns are the same on both sides, so the section is passed on unchanged. Mapping it through
  // the first row would find no source column when that row is a group row.
  return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

void CGroupingProxyModel::sort(int column, Qt::SortOrder order) {
  // The source does the sorting; its layout signals then lead to a regrouping here.
  if (sourceModel()) sourceModel()->sort(column, order);
}

QModelIndex CGroupingProxyModel::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid() || !sourceModel()) return {};
  const int row = SourceRow(proxyIndex.row());
  // A group row maps to an invalid index, so callers must check the result before using it.
  return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex CGroupingProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid()) return {};
  const int row = RowOfSource(sourceIndex.row());
  // Invalid as well for a source row in a collapsed group or one still waiting to be laid out.
  return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}
