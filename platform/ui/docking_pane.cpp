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
