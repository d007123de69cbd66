// A docking pane of a window: a dock that can be moved between the window's edges but neither closed
// nor floated, named so that the window's layout can be saved and restored by name.
#pragma once

#include <QDockWidget>

#include <initializer_list>

class QMainWindow;

QDockWidget* AddDockingPane(QMainWindow* host, Qt::DockWidgetArea area, const QString& title, const QString& objectName,
                            QWidget* content, int initialWidth);

// A pane's share of its window: how far it may reach across (its width at a side, its height at the top
// or bottom) once the window has become smaller.
struct PaneShare {
  QDockWidget* pane;
  int extent;
};
// The shown, docked panes that reach further than their shares give way to them, so that a window made
// smaller keeps room for what lies between its panes; panes within their shares keep what they have.
void GiveWayToShares(QMainWindow& host, std::initializer_list<PaneShare> shares);
