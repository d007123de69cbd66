// A docking pane of a window: a dock that can be moved between the window's edges but neither closed
// nor floated, named so that the window's layout can be saved and restored by name.
#pragma once

#include <QDockWidget>

class QMainWindow;

QDockWidget* AddDockingPane(QMainWindow* host, Qt::DockWidgetArea area, const QString& title, const QString& objectName,
                            QWidget* content, int initialWidth);
