// The commands of a main window grouped as a Customize sheet lists them: one category per menu of the
// menu bar (its sub-menus folded in), with the captions as the menus show them, without their marks.
#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenuBar;

struct CustomizeCommand {
  int id = 0;
  QString text;
  QIcon icon;
};

struct CustomizeCategory {
  QString title;
  std::vector<CustomizeCommand> commands;
};

// A menu text without its mnemonic marks, the shortcut after the tab and a trailing "...".
QString PlainCaption(const QString& menuText);

// idOf gives an entry's command id, 0 for entries that are no command; empty menus are left out.
std::vector<CustomizeCategory> MenuCommandCategories(const QMenuBar& bar, const std::function<int(QAction*)>& idOf);
// Adds "All Commands": every command of the categories once, in their order.
void AppendAllCommands(std::vector<CustomizeCategory>& categories);
