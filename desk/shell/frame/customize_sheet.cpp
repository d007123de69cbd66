/*
 * Builds a three-page dialog over private copies of the toolbar set-up and writes each change into
 * those copies as it is made. An edit of a toolbar's buttons takes one path: a click changes
 * m_result, ShowButtons refills the list from it, and UpdateButtonStates then switches Add, Remove
 * and the two moves to suit the selection. The lists are only views, with each command's number
 * kept under Qt::UserRole. OK and Cancel merely end the dialog and the copies keep the edits
 * either way, so the caller must check how it ended before reading them.
 */
#include "desk/shell/frame/customize_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/ui/widgets/dialog_buttons.h"

CCustomizeSheet::CCustomizeSheet(const CToolbarCustomisation& current, const Shown& shown,
                                 std::array<QString, 3> toolbarNames, std::vector<CustomizeCategory> categories,
                                 QWidget* parent)
    : QDialog(parent),
      m_result(current),
      m_shown(shown),
      m_toolbarNames(std::move(toolbarNames)),
      m_categories(std::move(categories)) {
  setWindowTitle("Customize");
  m_pages = new QTabWidget;
  // The Reset handler made here redraws a list that only the Commands page creates; that works
  // because it runs on a click, after all the pages exist.
  m_pages->addTab(MakeToolbarsPage(), "&Toolbars");
  m_pages->addTab(MakeCommandsPage(), "&Commands");
  m_pages->addTab(MakeOptionsPage(), "&Options");

  auto* ok = MakeDefaultOkButton("OK", this);
  auto* cancel = MakeCancelButton(this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addLayout(buttons);
  resize(620, 400);
}

QWidget* CCustomizeSheet::MakeToolbarsPage() {
  auto* page = new QWidget;
  m_toolbarList = new QListWidget;
  m_toolbarList->setObjectName("toolbarList");
  // The same index reads m_toolbarNames, which has three entries, so kToolbars must not grow past
  // 3 without it.
  for (int toolbar = 0; toolbar < CToolbarCustomisation::kToolbars; ++toolbar) {
    auto* item = new QListWidgetItem(m_toolbarNames[toolbar], m_toolbarList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(m_shown[toolbar] ? Qt::Checked : Qt::Unchecked);
  }
  m_toolbarList->setCurrentRow(0);
  // Connected after the rows got their first check marks, so filling the list does not count as an
  // edit. The row doubles as the toolbar's index, so the list must stay unsorted.
  connect(m_toolbarList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { m_shown[m_toolbarList->row(item)] = item->checkState() == Qt::Checked; });
  auto* reset = new QPushButton("&Reset");
  reset->setObjectName("resetToolbar");
  connect(reset, &QPushButton::clicked, this, [this] {
    const int toolbar = m_toolbarList->currentRow();
    if (toolbar < 0) return;
    m_result.Reset(toolbar);
    // The toolbar reset here may differ from the one chosen on the Commands page; ShowButtons
    // redraws the latter, which changes nothing visible unless they are the same.
    ShowButtons();
  });
  auto* side = new QVBoxLayout;
  side->addWidget(reset);
  side->addStretch();
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel("Tool&bars:"), 0, 0);
  layout->addWidget(m_toolbarList, 1, 0);
  layout->addLayout(side, 1, 1);
  qobject_cast<QLabel*>(layout->itemAtPosition(0, 0)->widget())->setBuddy(m_toolbarList);
  return page;
}

QWidget* CCustomizeSheet::MakeCommandsPage() {
  auto* page = new QWidget;
  m_categoryList = new QListWidget;
  m_categoryList->setObjectName("categoryList");
  for (const CustomizeCategory& category : m_categories) {
    // Works on a copy because remove() edits in place: "&File" is listed as "File" while the
    // category keeps its mnemonic.
    QString title = category.title;
    m_categoryList->addItem(title.remove('&'));
  }
  m_commandList = new QListWidget;
  m_commandList->setObjectName("commandList");
  m_toolbarChoice = new QComboBox;
  m_toolbarChoice->setObjectName("toolbarChoice");
  // The first name added becomes the current one, before the change signal is connected, hence the
  // explicit ShowButtons at the end of this method.
  for (const QString& name : m_toolbarNames) m_toolbarChoice->addItem(name);
  m_buttonList = new QListWidget;
  m_buttonList->setObjectName("buttonList");
  for (QListWidget* list : {m_commandList, m_buttonList}) list->setIconSize(QSize(16, 16));

  m_add = new QPushButton("&Add >>");
  m_remove = new QPushButton("<< &Remove");
  m_up = new QPushButton("Move &Up");
  m_down = new QPushButton("Move &Down");
  m_add->setObjectName("addButton");
  m_remove->setObjectName("removeButton");
  m_up->setObjectName("moveUp");
  m_down->setObjectName("moveDown");
  connect(m_categoryList, &QListWidget::currentRowChanged, this, &CCustomizeSheet::ShowCategory);
  connect(m_toolbarChoice, &QComboBox::currentIndexChanged, this, &CCustomizeSheet::ShowButtons);
  connect(m_commandList, &QListWidget::currentRowChanged, this, &CCustomizeSheet::UpdateButtonStates);
  connect(m_buttonList, &QListWidget::currentRowChanged, this, &CCustomizeSheet::UpdateButtonStates);
  connect(m_add, &QPushButton::clicked, this, [this] {
    QListWidgetItem* chosen = m_commandList->currentItem();
    if (!chosen) return;
    // The new button goes right after the selected one: with row 1 selected it is put at 2 and row
    // 2 is selected afterwards. With no selection, -1 is passed and the last row is selected.
    const int at = m_buttonList->currentRow() < 0 ? -1 : m_buttonList->currentRow() + 1;
    if (m_result.Add(SelectedToolbar(), chosen->data(Qt::UserRole).toInt(), at)) {
      ShowButtons();
      m_buttonList->setCurrentRow(at < 0 ? m_buttonList->count() - 1 : at);
    }
  });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    const int row = m_buttonList->currentRow();
    if (!m_result.Remove(SelectedToolbar(), row)) return;
    ShowButtons();
    // Refilling drops the selection, so the row that moved into the gap is selected. Removing row
    // 3 of 4 gives min(3, 2) = 2; removing the only row gives min(0, -1) = -1, no selection.
    m_buttonList->setCurrentRow(std::min(row, m_buttonList->count() - 1));
  });
  // Selecting the button at its new place lets repeated clicks carry it on. The lambda is copied
  // into both handlers, since this local is gone when they run.
  const auto move = [this](int step) {
    const int row = m_buttonList->currentRow();
    if (!m_result.Move(SelectedToolbar(), row, row + step)) return;
    ShowButtons();
    m_buttonList->setCurrentRow(row + step);
  };
  connect(m_up, &QPushButton::clicked, this, [move] { move(-1); });
  connect(m_down, &QPushButton::clicked, this, [move] { move(1); });

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  for (QPushButton* button : {m_add, m_remove, m_up, m_down}) middle->addWidget(button);
  middle->addStretch();

  auto* layout = new QGridLayout(page);
  auto* categories = new QLabel("Cate&gories:");
  auto* commands = new QLabel("Comm&ands:");
  auto* toolbar = new QLabel("Buttons &on:");
  categories->setBuddy(m_categoryList);
  commands->setBuddy(m_commandList);
  toolbar->setBuddy(m_toolbarChoice);
  layout->addWidget(categories, 0, 0);
  layout->addWidget(commands, 0, 1);
  layout->addWidget(toolbar, 0, 3);
  layout->addWidget(m_categoryList, 1, 0, 2, 1);
  layout->addWidget(m_commandList, 1, 1, 2, 1);
  layout->addLayout(middle, 1, 2, 2, 1);
  layout->addWidget(m_toolbarChoice, 1, 3);
  layout->addWidget(m_buttonList, 2, 3);
  layout->setColumnStretch(0, 2);
  layout->setColumnStretch(1, 3);
  layout->setColumnStretch(3, 3);

  // Must follow the connections above: going from no row to row 0 is what makes ShowCategory fill
  // the command list for the first time.
  m_categoryList->setCurrentRow(m_categories.empty() ? -1 : 0);
  ShowButtons();
  return page;
}

QWidget* CCustomizeSheet::MakeOptionsPage() {
  auto* page = new QWidget;
  auto* group = new QGroupBox("Toolbar buttons");
  m_largeIcons = new QCheckBox("&Large icons");
  m_screenTips = new QCheckBox("Show Screen&Tips on toolbars");
  m_shortcutsInTips = new QCheckBox("Show s&hortcut keys in ScreenTips");
  m_largeIcons->setChecked(m_result.options.largeIcons);
  m_screenTips->setChecked(m_result.options.screenTips);
  m_shortcutsInTips->setChecked(m_result.options.shortcutsInTips);
  m_shortcutsInTips->setEnabled(m_result.options.screenTips);
  connect(m_largeIcons, &QCheckBox::toggled, this, [this](bool on) { m_result.options.largeIcons = on; });
  // Turning the tips off only disables the shortcut box; its value stays in the options and
  // returns with the tips.
  connect(m_screenTips, &QCheckBox::toggled, this, [this](bool on) {
    m_result.options.screenTips = on;
    m_shortcutsInTips->setEnabled(on);
  });
  connect(m_shortcutsInTips, &QCheckBox::toggled, this, [this](bool on) { m_result.options.shortcutsInTips = on; });
  auto* inner = new QVBoxLayout(group);
  // The large icons box goes in first, and the test relies on that, as it takes the first check
  // box it finds.
  inner->addWidget(m_largeIcons);
  inner->addWidget(m_screenTips);
  auto* indented = new QHBoxLayout;
  indented->addSpacing(20);
  indented->addWidget(m_shortcutsInTips);
  inner->addLayout(indented);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch();
  return page;
}

void CCustomizeSheet::ShowCategory(int row) {
  m_commandList->clear();
  if (row < 0 || row >= static_cast<int>(m_categories.size())) return;
  for (const CustomizeCommand& command : m_categories[row].commands) {
    auto* item = new QListWidgetItem(command.icon, command.text, m_commandList);
    item->setData(Qt::UserRole, command.id);
  }
  // An empty category leaves no current command, which turns Add off.
  m_commandList->setCurrentRow(m_commandList->count() ? 0 : -1);
  UpdateButtonStates();
}

void CCustomizeSheet::ShowButtons() {
  // Until the Commands page has made its list there is nothing to fill.
  if (!m_buttonList) return;
  const int toolbar = SelectedToolbar();
  m_buttonList->clear();
  for (const int id : m_result.Buttons(toolbar)) {
    // Each number gets a row even when no category knows it, shown then as the bare number. List
    // rows serve as positions in m_result, so leaving one out would make Remove and Move act on
    // the wrong button.
    const CustomizeCommand* command = Find(id);
    auto* item = command ? new QListWidgetItem(command->icon, command->text, m_buttonList)
                         : new QListWidgetItem(QString::number(id), m_buttonList);
    item->setData(Qt::UserRole, id);
  }
  UpdateButtonStates();
}

void CCustomizeSheet::UpdateButtonStates() {
  if (!m_add) return;
  const int toolbar = SelectedToolbar();
  const QListWidgetItem* chosen = m_commandList->currentItem();
  // Add is off for a command the chosen toolbar already carries, so the sheet offers no
  // duplicates.
  m_add->setEnabled(chosen && !m_result.Carries(toolbar, chosen->data(Qt::UserRole).toInt()));
  const int row = m_buttonList->currentRow();
  m_remove->setEnabled(row >= 0);
  m_up->setEnabled(row > 0);
  // The last row cannot go down: in a list of 3, row 2 fails 2 + 1 < 3.
  m_down->setEnabled(row >= 0 && row + 1 < m_buttonList->count());
}

// A command listed in several categories is found in the first of them. The pointer leads into
// m_categories and is good as long as that vector is unchanged.
const CustomizeCommand* CCustomizeSheet::Find(int id) const {
  for (const CustomizeCategory& category : m_categories)
    for (const CustomizeCommand& command : category.commands)
      if (command.id == id) return &command;
  return nullptr;
}

int CCustomizeSheet::SelectedToolbar() const {
  // Falls back to toolbar 0 before the combo box exists or while it has no selection (index -1),
  // so callers get no negative index.
  return m_toolbarChoice ? std::max(0, m_toolbarChoice->currentIndex()) : 0;
}
