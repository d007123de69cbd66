/*
 * Collects the commands of a menu bar into one category per top-level menu and can add a further
 * category that holds each command once. Gather does the recursive walk, and the caller's idOf
 * decides which entries count as commands.
 */
#include "common/ui/dialogs/command_categories.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

QString PlainCaption(const QString& menuText) {
  const QString text = menuText.section('\t', 0, 0);
  QString caption;
  for (int i = 0; i < text.size(); ++i) {
    // Skips the mark and copies the character after it, so "Save &As...\tCtrl+S" ends as "Save As"
    // and "&&" as a single "&". A lone "&" at the end is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    caption += text[i];
  }
  return caption.remove(QStringLiteral("...")).trimmed();
}

namespace {

void Gather(const QList<QAction*>& actions, const std::function<int(QAction*)>& idOf, CustomizeCategory& into) {
  for (QAction* action : actions) {
    if (action->menu()) {
      // Sub-menu entries go into the same category at the place where the sub-menu stands; the
      // entry that opens it is not listed.
      Gather(action->menu()->actions(), idOf, into);
      continue;
    }
    // Separators get 0 without asking idOf, so the callback sees only real entries.
    const int id = action->isSeparator() ? 0 : idOf(action);
    if (id != 0) into.commands.push_back({id, PlainCaption(action->text()), action->icon()});
  }
}

}  // namespace

std::vector<CustomizeCategory> MenuCommandCategories(const QMenuBar& bar, const std::function<int(QAction*)>& idOf) {
  std::vector<CustomizeCategory> categories;
  for (QAction* top : bar.actions()) {
    if (!top->menu()) continue;
    CustomizeCategory category{top->text(), {}};
    Gather(top->menu()->actions(), idOf, category);
    if (!category.commands.empty()) categories.push_back(std::move(category));
  }
  return categories;
}

void AppendAllCommands(std::vector<CustomizeCategory>& categories) {
  CustomizeCategory all{QStringLiteral("All Commands"), {}};
  for (const CustomizeCategory& category : categories)
    for (const CustomizeCommand& command : category.commands) {
      bool listed = false;
      // Compares ids, not captions: a command found in two menus keeps the caption and icon of its
      // first place.
      for (const CustomizeCommand& known : all.commands) listed |= known.id == command.id;
      if (!listed) all.commands.push_back(command);
    }
  // Added only after the loop, since growing the vector would invalidate the references the loop
  // holds.
  categories.push_back(std::move(all));
}
