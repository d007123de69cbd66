// A report list that can show its rows in groups: the grouping proxy between the list's rows and the
// view, the group-by box above the header, the field chooser, and the grouping entries of the
// header menu. The lists of both programs derive from it; everything they do with rows goes
// through ReportRow / ViewIndex, since group rows stand among the rows while grouped.
#pragma once

#include <QPointer>

#include <memory>
#include <vector>

#include "common/ui/field_chooser.h"
#include "common/ui/group_by_box.h"
#include "common/ui/grouping_proxy_model.h"
#include "common/ui/report_grouping_rules.h"
#include "platform/ui/report_view.h"

class QMenu;

class CGroupingReportView : public ReportView {
  Q_OBJECT
 public:
  explicit CGroupingReportView(QWidget* parent = nullptr);

  // The list's rows in the order the list sorts them (its model, or its sorting proxy).
  void SetReportModel(QAbstractItemModel* rows);
  QAbstractItemModel* ReportModel() const { return m_grouping->sourceModel(); }
  CGroupingProxyModel* GroupingProxy() const { return m_grouping; }
  const CReportGrouping& Grouping() const { return m_rules; }
  CGroupByBox* GroupByBox() const { return m_box; }
  CFieldChooser* FieldChooser() const { return m_chooser; }
  // The column (and direction) of the list's own order, shown in groups while no column sorts it.
  void SetOwnArrangement(int column, bool descending) { m_ownArrangement = {column, descending}; }
  // A column's caption as the menus show it (the tooltip of a column that shows a picture).
  QString ColumnCaption(int column) const;

  // Hides or shows a column; the field chooser follows.
  void SetColumnHidden(int column, bool hidden);

  // The row of the list's rows behind a view index; -1 for a group row.
  int ReportRow(const QModelIndex& index) const;
  QModelIndex ViewIndex(int reportRow, int column = 0) const;
  // The selected rows of the list's rows, top to bottom as shown.
  std::vector<int> SelectedReportRows() const;

  // The header menu's grouping commands (the show-in-groups command is each list's own).
  static constexpr int kGroupByFieldCommand = 4;
  static constexpr int kGroupByBoxCommand = 5;
  static constexpr int kFieldChooserCommand = 6;
  // The header menu's grouping entries; each carries its command as its data.
  QAction* AddShowInGroupsEntry(QMenu* arrange, const QString& text, int command);
  QAction* AddGroupByFieldEntry(QMenu* menu, const QString& text);
  QAction* AddGroupByBoxEntry(QMenu* menu, const QString& text);
  QAction* AddFieldChooserEntry(QMenu* menu, const QString& text);
  // Runs "Group by this field", "Group by box", "Field Chooser" and the show-in-groups command; false
  // for any other command.
  bool RunGroupingCommand(int command, int column, int showInGroupsCommand);
  // The menu of a group row: collapse or expand every group.
  std::unique_ptr<QMenu> BuildGroupRowMenu();

  void GroupByColumn(int column);
  void ToggleShowInGroups();
  void ToggleGroupByBox();
  void ShowFieldChooser();
  void MoveGroupColumn(int from, int to);
  void RemoveGroupColumn(int position);
  void ExpandAllGroups(bool expand);
  // Collapses or expands a group row.
  void ToggleGroup(int row);

 signals:
  // The grouping changed (a column joined or left, show in groups, the box shown or hidden).
  void groupingChanged();

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The levels from the decisions and the header's sort, to the proxy; the box follows.
  void ApplyGrouping();
  int GroupIndent(int level) const;
  bool InHeaderDrag(QEvent* event);

  CGroupingProxyModel* m_grouping;
  CReportGrouping m_rules;
  CGroupByBox* m_box;
  QPointer<CFieldChooser> m_chooser;
  GroupLevel m_ownArrangement;
  // A header section pressed and dragged towards the box.
  int m_headerPressed = -1;
  QPoint m_headerPressPoint;
  bool m_headerOverBox = false;
  bool m_synthesizing = false;
};
