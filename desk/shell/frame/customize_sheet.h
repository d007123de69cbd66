// The Customize sheet of the main window's toolbars: which toolbars show, which buttons each one
// carries and in what order, and how the buttons behave. It works on copies; the caller applies them
// after OK, so Cancel leaves the window as it was.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

#include "common/ui/dialogs/command_categories.h"
#include "desk/shell/start/toolbar_customisation.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;

class CCustomizeSheet : public QDialog {
  Q_OBJECT
 public:
  using Shown = std::array<bool, CToolbarCustomisation::kToolbars>;

  CCustomizeSheet(const CToolbarCustomisation& current, const Shown& shown, std::array<QString, 3> toolbarNames,
                  std::vector<CustomizeCategory> categories, QWidget* parent = nullptr);

  const CToolbarCustomisation& Result() const { return m_result; }
  const Shown& ShownToolbars() const { return m_shown; }

  QTabWidget* Pages() const { return m_pages; }

 private:
  QWidget* MakeToolbarsPage();
  QWidget* MakeCommandsPage();
  QWidget* MakeOptionsPage();
  void ShowCategory(int row);
  void ShowButtons();
  void UpdateButtonStates();
  const CustomizeCommand* Find(int id) const;
  int SelectedToolbar() const;

  CToolbarCustomisation m_result;
  Shown m_shown;
  std::array<QString, 3> m_toolbarNames;
  std::vector<CustomizeCategory> m_categories;

  QTabWidget* m_pages = nullptr;
  QListWidget* m_toolbarList = nullptr;
  QListWidget* m_categoryList = nullptr;
  QListWidget* m_commandList = nullptr;
  QComboBox* m_toolbarChoice = nullptr;
  QListWidget* m_buttonList = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
  QCheckBox* m_largeIcons = nullptr;
  QCheckBox* m_screenTips = nullptr;
  QCheckBox* m_shortcutsInTips = nullptr;
};
