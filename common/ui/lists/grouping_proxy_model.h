// The rows of a report list with group rows among them: a flat list in which each group row (its
// caption and how many rows it holds) stands above its rows, group levels nested in the given order,
// a collapsed group hiding what lies under it. The source's own order holds inside every group, so
// the groups follow the list's sort. Without levels the rows pass through as they are and nothing is
// kept per row.
#pragma once

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTimer>

#include <vector>

#include "common/ui/lists/report_group_roles.h"
#include "common/ui/lists/report_grouping_rules.h"

class CGroupingProxyModel : public QAbstractProxyModel {
  Q_OBJECT
 public:
  explicit CGroupingProxyModel(QObject* parent = nullptr);

  void setSourceModel(QAbstractItemModel* source) override;

  // Empty: no group rows.
  void SetLevels(const std::vector<GroupLevel>& levels);
  const std::vector<GroupLevel>& Levels() const { return m_levels; }
  bool IsGrouped() const { return !m_levels.empty(); }

  bool IsGroupRow(int row) const { return IsGrouped() && row >= 0 && row < rowCount() && m_visible[row] < 0; }
  // The source row shown at a row; -1 for a group row.
  int SourceRow(int row) const;
  // The row that shows a source row; -1 while it lies under a collapsed group.
  int RowOfSource(int sourceRow) const;
  // Of a group row: its caption with the number of rows, its level, whether it is expanded.
  QString GroupCaption(int row) const;
  int GroupLevelOf(int row) const;
  bool IsExpanded(int row) const;
  void SetExpanded(int row, bool expanded);
  void SetAllExpanded(bool expanded);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

  // Rows the source inserts while grouped join their groups a moment later, so that a list filled
  // row by row is laid out once and not once per row.
  static constexpr int kInsertSettleMs = 60;

 private:
  int GroupOf(int row) const { return -m_visible[row] - 1; }
  bool GroupExpanded(int group) const;
  // Keys of the source's rows for the levels, the layout and the rows shown.
  void Rebuild();
  void RebuildVisible();
  // A change of rows or of the layout: the rows are laid out again and persistent indexes follow
  // their source rows (group rows their group).
  void BeginRelayout();
  void EndRelayout();
  void Relayout();
  void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
  void OnRowsInserted(int first, int last);

  std::vector<GroupLevel> m_levels;
  CGroupLayout m_layout;
  std::vector<int> m_visible;      // while grouped: source row, or -(g + 1) for group g
  std::vector<int> m_rowOfSource;  // while grouped: shown row of each source row, -1 when hidden
  // Expansion: every group as the default says, except those named here.
  bool m_expandedByDefault = true;
  QSet<QString> m_exceptions;
  QModelIndexList m_savedProxy;
  std::vector<QPersistentModelIndex> m_savedSource;
  std::vector<QString> m_savedGroups;
  bool m_relayoutOpen = false;
  QTimer m_insertSettle;
  QList<QMetaObject::Connection> m_sourceConnections;
};
