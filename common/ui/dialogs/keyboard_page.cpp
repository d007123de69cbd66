/*
 * Builds a three-column form in which picking a category fills the command list, picking a command
 * shows its key, and typing a key shows which command holds it. The page keeps no key table of its
 * own: it reads and changes the caller's assignments by reference, so that object must outlive it.
 * Updates run downwards, from ShowCategory to ShowCommand to ShowNewKey. A change goes into the
 * assignments first, then to the apply callback if one is set, and ShowCommand then redraws from
 * the assignments.
 */
#include "common/ui/dialogs/keyboard_page.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns the portable form into the one the user's platform shows: "Ctrl+S" appears with the
// Command symbol on macOS. For display only; the assignments and the callback get the portable
// form.
QString Shown(const QString& portable) {
  return QKeySequence(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

}  // namespace

void ApplyShortcut(QAction& action, const QString& key) {
  // An empty key makes an empty sequence, which takes the shortcut away.
  action.setShortcut(QKeySequence(key, QKeySequence::PortableText));
  // A key written into the caption would stand for the old one; the menu shows the action's own.
  action.setText(action.text().section('\t', 0, 0));
}

CKeyboardPage::CKeyboardPage(CKeyboardAssignments& keys, std::vector<CustomizeCategory> categories, Apply apply,
                             QWidget* parent)
    : QWidget(parent), m_keys(keys), m_categoryList(std::move(categories)), m_apply(std::move(apply)) {
  m_categories = new QComboBox;
  m_categories->setObjectName("keyCategory");
  for (const CustomizeCategory& category : m_categoryList) m_categories->addItem(PlainCaption(category.title));
  m_commands = new QListWidget;
  m_commands->setObjectName("keyCommands");
  m_currentKey = new QLabel;
  m_currentKey->setObjectName("currentKey");
  m_currentKey->setFrameShape(QFrame::StyledPanel);
  m_newKey = new QKeySequenceEdit;
  m_newKey->setObjectName("newKey");
  m_message = new QLabel;
  m_message->setObjectName("keyMessage");
  m_message->setWordWrap(true);
  m_assign = new QPushButton("&Assign");
  m_assign->setObjectName("assignKey");
  m_remove = new QPushButton("&Remove");
  m_remove->setObjectName("removeKey");
  auto* reset = new QPushButton("Re&set All");
  reset->setObjectName("resetKeys");

  auto* category = new QLabel("Cate&gory:");
  category->setBuddy(m_categories);
  auto* commands = new QLabel("Comma&nds:");
  commands->setBuddy(m_commands);
  auto* current = new QLabel("Current Key:");
  auto* press = new QLabel("&Press new shortcut key:");
  press->setBuddy(m_newKey);

  auto* right = new QVBoxLayout;
  right->addWidget(current);
  right->addWidget(m_currentKey);
  right->addSpacing(8);
  right->addWidget(press);
  right->addWidget(m_newKey);
  right->addWidget(m_message);
  right->addStretch();
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {m_assign, m_remove, reset}) buttons->addWidget(button);
  buttons->addStretch();

  auto* layout = new QGridLayout(this);
  layout->addWidget(category, 0, 0);
  layout->addWidget(m_categories, 1, 0);
  layout->addWidget(commands, 2, 0);
  layout->addWidget(m_commands, 3, 0);
  layout->addLayout(right, 0, 1, 4, 1);
  layout->addLayout(buttons, 0, 2, 4, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);

  connect(m_categories, &QComboBox::currentIndexChanged, this, &CKeyboardPage::ShowCategory);
  connect(m_commands, &QListWidget::currentRowChanged, this, &CKeyboardPage::ShowCommand);
  connect(m_newKey, &QKeySequenceEdit::keySequenceChanged, this, &CKeyboardPage::ShowNewKey);
  connect(m_assign, &QPushButton::clicked, this, &CKeyboardPage::AssignNewKey);
  connect(m_remove, &QPushButton::clicked, this, &CKeyboardPage::RemoveKey);
  connect(reset, &QPushButton::clicked, this, &CKeyboardPage::ResetAll);
  // Filling the box selected its first entry before the signals were connected, so the list has to
  // be filled by a direct call once.
  ShowCategory(m_categories->currentIndex());
}

int CKeyboardPage::CurrentCommand() const {
  const QListWidgetItem* item = m_commands->currentItem();
  // 0 stands for no selection, so the callers treat a command whose id is 0 as none.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

QString CKeyboardPage::NewKeyText() const {
  // One chord: the first key pressed.
  const QKeySequence typed = m_newKey->keySequence();
  // The field can record several chords in a row; Ctrl+K, Ctrl+C yields "Ctrl+K".
  return typed.isEmpty() ? QString() : QKeySequence(typed[0]).toString(QKeySequence::PortableText);
}

void CKeyboardPage::ShowCategory(int index) {
  m_commands->clear();
  if (index >= 0 && index < static_cast<int>(m_categoryList.size()))
    for (const CustomizeCommand& command : m_categoryList[index].commands) {
      auto* item = new QListWidgetItem(command.icon, command.text, m_commands);
      item->setData(Qt::UserRole, command.id);
    }
  m_commands->setCurrentRow(m_commands->count() ? 0 : -1);
  // Called directly as well, because an empty category may raise no row change and the previous
  // command's key would stay on show.
  ShowCommand();
}

void CKeyboardPage::ShowCommand() {
  const std::string key = m_keys.Key(CurrentCommand());
  m_currentKey->setText(key.empty() ? QString() : Shown(QString::fromStdString(key)));
  m_remove->setEnabled(!key.empty());
  m_newKey->clear();
  m_message->clear();
  // Clearing a field that is already empty raises no signal, yet the Assign button still depends
  // on the newly chosen command.
  ShowNewKey();
}

void CKeyboardPage::ShowNewKey() {
  const QString key = NewKeyText();
  m_assign->setEnabled(CurrentCommand() != 0 && !key.isEmpty());
  const std::string holder = m_keys.Holder(key.toStdString());
  m_message->setText(holder.empty() ? QString()
                                    : QStringLiteral("Currently assigned to: %1").arg(QString::fromStdString(holder)));
}

void CKeyboardPage::AssignNewKey() {
  const int id = CurrentCommand();
  const QString key = NewKeyText();
  if (id == 0 || key.isEmpty()) return;
  std::string holder;
  if (m_keys.Assign(id, key.toStdString(), &holder) != kKeyAssigned) {
    m_message->setText(QStringLiteral("%1 is already assigned to \"%2\"; remove it there first.")
                           .arg(Shown(key), QString::fromStdString(holder)));
    // Leaving before ShowCommand keeps the typed key and the refusal on show; ShowCommand would
    // clear both.
    return;
  }
  if (m_apply) m_apply(id, key);
  ShowCommand();
}

void CKeyboardPage::RemoveKey() {
  const int id = CurrentCommand();
  // Removing is assigning the empty key; the callback hears of it only when the assignments
  // accepted it.
  if (id == 0 || m_keys.Assign(id, std::string()) != kKeyAssigned) return;
  if (m_apply) m_apply(id, QString());
  ShowCommand();
}

void CKeyboardPage::ResetAll() {
  // The assignments go back first; then each command, changed or not, has its default key sent
  // through the callback, so the program's actions follow.
  m_keys.ResetAll();
  if (m_apply)
    for (const KeyCommand& command : m_keys.Commands()) m_apply(command.id, QString::fromStdString(command.defaultKey));
  ShowCommand();
}
