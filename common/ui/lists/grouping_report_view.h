// A report list that can show its rows in groups: the grouping proxy between the list's rows and the
// view, the group-by box above the header, the field chooser, and the grouping entries of the
// header menu. The lists of both programs derive from it; everything they do with rows goes
// through ReportRow / ViewIndex, since group rows stand among the rows while grouped.
#pragma once

#include <QPointer>

#include <memory>
#include <vector>

#include "common/ui/lists/field_chooser.h"
#include "common/ui/lists/group_by_box.h"
#include "common/ui/lists/grouping_proxy_model.h"
#include "common/ui/lists/report_grouping_rules.h"
#include "platform/ui/report_view.h"

class QMenu;

class CGroupingReportView : public ReportView {
  Q_OBJECT
 public:
  explicit CGroupingReportView(QWidget* parent = nullptr);

  // The list's rows in the order the list sorts them (its model, or its sorting proxy).
  void SetReportModel(QAbstractItemModel* rows);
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

  // The header menu's commands, as both lists number them; the entries of a column add its index.
  static constexpr int kRemoveColumnCommand = 1;
  static constexpr int kSortAscendingCommand = 2;
  static constexpr int kSortDescendingCommand = 3;
  static constexpr int kGroupByFieldCommand = 4;
  static constexpr int kGroupByBoxCommand = 5;
  static constexpr int kFieldChooserCommand = 6;
  static constexpr int kBestFitCommand = 7;
  static constexpr int kArrangeByCommand = 100;  // + column; "Show in groups" follows the last column's
  static constexpr int kAlignLeftCommand = 201;
  static constexpr int kAlignRightCommand = 202;
  static constexpr int kAlignCentreCommand = 203;
  static constexpr int kToggleColumnCommand = 500;  // + column
  int ShowInGroupsCommand() const { return kArrangeByCommand + m_grouping->columnCount(); }

  // The header menu's texts, each list's own, and where its "Columns" sub-menu stands.
  struct HeaderMenuTexts {
    QString columns, arrangeBy, showInGroups, sortAscending, sortDescending, groupByField, groupByBox, removeColumn,
        fieldChooser, alignment, alignLeft, alignRight, centre, bestFit;
    bool columnsFirst = false;  // above "Arrange By"
  };
  // From then on a right click on the header opens the menu.
  void SetHeaderMenu(HeaderMenuTexts texts);
  // The header's menu for a column (-1: off the columns, where only what needs none is enabled), and
  // what its commands do; separate so that both can be driven.
  std::unique_ptr<QMenu> BuildHeaderMenu(int column);
  void RunHeaderCommand(int command, int column);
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

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // What the header menu does to a column, each list its own way.
  virtual void SortColumn(int column, Qt::SortOrder order) { sortByColumn(column, order); }
  virtual Qt::Alignment ColumnAlignment(int column) const = 0;
  virtual void SetColumnAlignment(int column, Qt::Alignment alignment) = 0;
  // After the menu hid a column or grouped by one.
  virtual void HeaderColumnsChanged() {}

 private:
  void ShowHeaderMenu(const QPoint& headerPoint);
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
  HeaderMenuTexts m_headerTexts;
};
