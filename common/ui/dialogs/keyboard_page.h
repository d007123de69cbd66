// The keyboard page of a Customize sheet: the program's commands by category, the key each has, and a
// field that takes a new key. A key another command holds is refused with a line that names it; what
// the page gives or takes away goes to the program at once through the apply callback.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "common/ui/dialogs/command_categories.h"
#include "common/ui/dialogs/keyboard_assignments.h"

class QAction;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;

// Gives the action the key (portable text, empty for none); a key named in its caption after a tab
// goes, as the menu shows the action's own.
void ApplyShortcut(QAction& action, const QString& key);

class CKeyboardPage : public QWidget {
  Q_OBJECT
 public:
  using Apply = std::function<void(int id, const QString& key)>;
  CKeyboardPage(CKeyboardAssignments& keys, std::vector<CustomizeCategory> categories, Apply apply,
                QWidget* parent = nullptr);

  QComboBox* Categories() const { return m_categories; }
  QListWidget* CommandList() const { return m_commands; }
  QKeySequenceEdit* NewKey() const { return m_newKey; }
  QLabel* Message() const { return m_message; }

 private:
  int CurrentCommand() const;
  QString NewKeyText() const;
  void ShowCategory(int index);
  void ShowCommand();
  void ShowNewKey();
  void AssignNewKey();
  void RemoveKey();
  void ResetAll();

  CKeyboardAssignments& m_keys;
  std::vector<CustomizeCategory> m_categoryList;
  Apply m_apply;
  QComboBox* m_categories = nullptr;
  QListWidget* m_commands = nullptr;
  QLabel* m_currentKey = nullptr;
  QKeySequenceEdit* m_newKey = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_assign = nullptr;
  QPushButton* m_remove = nullptr;
};
