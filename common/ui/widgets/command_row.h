// A program's commands as a table, one row each, written with designated initializers: what the
// menus show, the keys that run it, its picture and tips, what it does on its owner (the window whose
// action ran it) and when it can be chosen or shows checked. A window makes one action per row and
// puts that action into its menus, toolbars and context menus, so a command looks, runs and is
// enabled alike wherever it shows.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStyle>

#include <span>

#include "platform/ui/theme_icons.h"

template <typename Owner, typename Id>
struct CommandRow {
  Id command{};
  const char* text = nullptr;         // as the menus show it, without a key
  const char* key = nullptr;          // the key the menus show and that runs it; null for none
  const char* contextText = nullptr;  // as a context menu shows it; null when it is not there
  const char* contextKey = nullptr;   // a second key that runs it, shown by the context menu; null for none
  const char* icon = nullptr;         // a theme icon's name; null for none
  QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;  // the style's picture when the theme has none
  const char* buttonText = nullptr;  // under a toolbar button that shows texts; null: from the menu text
  const char* statusTip = nullptr;   // the status line's text while the entry is pointed at; null for none
  void (*run)(Owner& owner, Id command) = nullptr;      // null: nothing
  bool (*enabled)(Owner& owner, Id command) = nullptr;  // null: always on
  bool (*checked)(Owner& owner, Id command) = nullptr;  // null: the command is no check
  // While the enable rule keeps it off, why, for its status and tool tips (empty: the usual tips); null:
  // the tips never change.
  QString (*whyOff)(Owner& owner, Id command) = nullptr;
};

// The row of a command; null for one without a row.
template <typename Owner, typename Id>
const CommandRow<Owner, Id>* FindCommandRow(std::span<const CommandRow<Owner, Id>> rows, Id command) {
  for (const CommandRow<Owner, Id>& row : rows)
    if (row.command == command) return &row;
  return nullptr;
}

// A row without an enable rule is always on: no caller leaves an action's state to anyone else, and
// a rule that once turned it off must not leave it off.
template <typename Owner, typename Id>
bool CommandEnabled(Owner& owner, const CommandRow<Owner, Id>& row) {
  return !row.enabled || row.enabled(owner, row.command);
}

template <typename Owner, typename Id>
void RunCommand(Owner& owner, const CommandRow<Owner, Id>& row) {
  if (row.run) row.run(owner, row.command);
}

// Brings an action to its row's rules on the owner now.
template <typename Owner, typename Id>
void ApplyCommandRules(Owner& owner, const CommandRow<Owner, Id>& row, QAction& action) {
  const bool enabled = CommandEnabled(owner, row);
  action.setEnabled(enabled);
  if (row.checked) action.setChecked(row.checked(owner, row.command));
  if (!row.whyOff) return;
  const QString why = enabled ? QString() : row.whyOff(owner, row.command);
  action.setStatusTip(!why.isEmpty() || !row.statusTip ? why : QString::fromLatin1(row.statusTip));
  action.setToolTip(why);  // empty: the action's own text again
}

// The action of a row, held by parent: its text, keys, picture, tips and check; `objectName` is
// "command" and the command's number. Choosing it runs the row on the owner and then calls `ran`, as
// long as the parent is still there (a command may close its window).
template <typename Owner, typename Id, typename Ran>
QAction* MakeCommandAction(Owner& owner, const CommandRow<Owner, Id>& row, QObject* parent, Ran ran) {
  auto* action = new QAction(QString::fromLatin1(row.text), parent);
  QList<QKeySequence> keys;
  if (row.key) keys.append(QKeySequence(QString::fromLatin1(row.key)));
  if (row.contextKey) keys.append(QKeySequence(QString::fromLatin1(row.contextKey)));
  action->setShortcuts(keys);
  if (row.icon) action->setIcon(ThemeIcon(row.icon, row.fallback));
  if (row.buttonText) action->setIconText(QString::fromLatin1(row.buttonText));
  if (row.statusTip) action->setStatusTip(QString::fromLatin1(row.statusTip));
  action->setCheckable(row.checked != nullptr);
  action->setObjectName(QStringLiteral("command%1").arg(static_cast<int>(row.command)));
  QObject::connect(action, &QAction::triggered, parent, [&owner, row = &row, parent, ran] {
    const QPointer<QObject> alive(parent);
    RunCommand(owner, *row);
    if (alive) ran();
  });
  return action;
}
