/*
 * Creates docks that can be moved but neither closed nor floated, and later shrinks the shown ones
 * that exceed their share of the window.
 */
#include "platform/ui/docking_pane.h"

#include <QMainWindow>

QDockWidget* AddDockingPane(QMainWindow* host, Qt::DockWidgetArea area, const QString& title, const QString& objectName,
                            QWidget* content, int initialWidth) {
  auto* dock = new QDockWidget(title, host);
  dock->setObjectName(objectName);
  dock->setFeatures(QDockWidget::DockWidgetMovable);
  dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  dock->setWidget(content);
  host->addDockWidget(area, dock);
  host->resizeDocks({dock}, {initialWidth}, Qt::Horizontal);
  return dock;
}

void GiveWayToShares(QMainWindow& host, std::initializer_list<PaneShare> shares) {
  QList<QDockWidget*> sides, rows;
  QList<int> sideExtents, rowExtents;
  for (const PaneShare& share : shares) {
    QDockWidget* pane = share.pane;
    if (!pane || pane->isHidden() || pane->isFloating()) continue;
    const Qt::DockWidgetArea area = host.dockWidgetArea(pane);
    const bool row = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    // Only oversized panes are collected, because resizeDocks could also enlarge one: with a share
    // of 300, a side pane 400 wide is asked to shrink, while one 200 wide stays out.
    if ((row ? pane->height() : pane->width()) <= share.extent) continue;
    (row ? rows : sides).append(pane);
    (row ? rowExtents : sideExtents).append(share.extent);
  }
  // resizeDocks takes one orientation per call, so side panes and rows are resized separately.
  if (!sides.isEmpty()) host.resizeDocks(sides, sideExtents, Qt::Horizontal);
  if (!rows.isEmpty()) host.resizeDocks(rows, rowExtents, Qt::Vertical);
}
