// Opens a list's header menu the way a right click on a column's section does and, while it is open,
// reads its entries and chooses one as the keyboard would.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "common/ui/lists/grouping_report_view.h"

namespace header_menu_probe {

// The open menu's entries top to bottom ("-" for a separator), each sub-menu's entries after it as
// "Sub-menu>Entry". The top-level entry whose text is choose is then chosen; with none the menu closes.
inline QStringList OpenHeaderMenu(CGroupingReportView& view, int column, const QString& choose) {
  QHeaderView* header = view.header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QStringList entries;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
      if (action->menu()) {
        for (QAction* inner : action->menu()->actions())
          if (!inner->isSeparator()) entries << action->text() + ">" + inner->text();
      } else if (!action->isSeparator() && action->text() == choose) {
        chosen = action;
      }
    }
    if (!chosen) {
      menu->hide();
      return;
    }
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
  QApplication::sendEvent(header->viewport(), &event);
  return entries;
}

}  // namespace header_menu_probe
