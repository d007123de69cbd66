// The command bars' Customize sheet of the batch tool: its keyboard page lists the commands of the
// menu bar by menu and gives them keys. Every change reaches the window at once, so the sheet has only
// a Close button.
#pragma once

#include <QDialog>

#include <vector>

#include "common/ui/dialogs/keyboard_page.h"

class QTabWidget;

class CBatchCustomizeSheet : public QDialog {
  Q_OBJECT
 public:
  CBatchCustomizeSheet(CKeyboardAssignments& keys, std::vector<CustomizeCategory> categories,
                       CKeyboardPage::Apply apply, QWidget* parent = nullptr);

  QTabWidget* Pages() const { return m_pages; }
  CKeyboardPage* KeyboardPage() const { return m_keyboard; }

 private:
  QTabWidget* m_pages = nullptr;
  CKeyboardPage* m_keyboard = nullptr;
};
