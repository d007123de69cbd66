// The main window's three toolbars: made from the toolbar row of the options, filled with the buttons
// the user arranged in the Customize sheet (the row's own buttons until then).
#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "desk/commands/desk_command_looks.h"
#include "desk/shell/frame/customize_sheet.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/toolbar_skins.h"
#include "platform/ui/theme_icons.h"

namespace {

// Hides the tips of the toolbar buttons when the user turned them off.
class TipGate : public QObject {
 public:
  using QObject::QObject;
  // One gate serves the buttons of all the bars, so flipping this flag turns their tips on or off
  // together.
  bool enabled = true;
  // Returning true swallows the event before the button sees it. With enabled true, or for any
  // other kind of event, it goes on as usual.
  bool eventFilter(QObject*, QEvent* event) override { return !enabled && event->type() == QEvent::ToolTip; }
};

}  // namespace

// Makes the bars, then loads the arrangement, then fills them; FillToolbars reads
// m_toolbarButtons, so the load has to come first. Without a row for the current toolbar id no bar
// is made, and the other methods therefore test each slot for null.
void CMainFrame::BuildToolbars() {
  const ToolbarSkinRow* row = ToolbarSkinRowAt(m_options.CurrentToolbarId);
  if (!row) return;
  const auto make = [&](int which, const char* name, int resourceId) {
    QToolBar* bar = new QToolBar(QString::fromLatin1(name), this);
    // QMainWindow matches a saved bar state to its bars by object name, so toolbar0 to toolbar2
    // must stay stable and distinct. The window title is what the user reads.
    bar->setObjectName(QStringLiteral("toolbar%1").arg(which));
    bar->setProperty("resourceId", resourceId);
    addToolBar(Qt::TopToolBarArea, bar);
    m_toolbars[which] = bar;
  };
  make(0, "Parvel Quendar Main Toolbar", row->mainToolbarId);
  make(1, "Parvel Quendar ZIP Toolbar", row->zipToolbarId);
  make(2, "Parvel Security and Encryption", row->securityToolbarId);
  // An id is known when it is a command of the frame or has a toolbar look, the same two sources
  // AddToolbarButton draws from.
  m_toolbarButtons.Load([this](int id) { return m_commands.contains(id) || DeskToolbarButtonOf(id) != nullptr; });
  FillToolbars();
  // The first run puts the security toolbar beside the main toolbar; later runs take the saved state.
  if (!m_firstRun) insertToolBarBreak(m_toolbars[2]);
}

// Rebuilds the buttons from m_toolbarButtons and the options. It runs at the start and again after
// each accepted Customize sheet, so it must first undo its own last fill.
void CMainFrame::FillToolbars() {
  if (!m_tipGate) m_tipGate = new TipGate(this);
  static_cast<TipGate*>(m_tipGate)->enabled = m_toolbarButtons.options.screenTips;
  const Qt::ToolButtonStyle style =
      m_options.ShowTextUnderCurrentToolbar ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
  const int iconSize = m_toolbarButtons.options.largeIcons ? 32 : 16;
  for (int which = 0; which < CToolbarCustomisation::kToolbars; ++which) {
    QToolBar* bar = m_toolbars[which];
    if (!bar) continue;
    // This takes the actions off the bar without deleting them: commands live on for the menus,
    // and the widget actions are deleted through m_toolbarParts below.
    bar->clear();
    bar->setIconSize(QSize(iconSize, iconSize));
    bar->setToolButtonStyle(style);
    bar->setMovable(m_options.EnableToolbarsCustomization != 0);
  }
  // The controls of the last fill go; the commands stay.
  qDeleteAll(m_toolbarParts);
  // The deleted widget actions took their widgets with them, the password box included. Both the
  // list and m_passwordBox would otherwise point at freed objects.
  m_toolbarParts.clear();
  m_passwordBox = nullptr;
  for (int which = 0; which < CToolbarCustomisation::kToolbars; ++which) {
    if (!m_toolbars[which]) continue;
    for (const int id : m_toolbarButtons.Buttons(which)) AddToolbarButton(m_toolbars[which], id);
  }
  LoadToolbarSkin(m_toolbars, m_options.CurrentToolbarId);
}

// Builds the drop-down button for the history or the AES choice. It has no parent here;
// bar->addWidget in AddToolbarButton takes it over.
QToolButton* CMainFrame::MakeToolbarControl(QToolBar* bar, int id, const QIcon& icon, const QString& caption) {
  auto* button = new QToolButton;
  button->setIcon(icon);
  button->setText(caption);
  // A widget put on a QToolBar does not follow the bar's style and icon size, so both are copied.
  // FillToolbars has set them on the bar before it places any button.
  button->setToolButtonStyle(bar->toolButtonStyle());
  button->setIconSize(bar->iconSize());
  button->setPopupMode(QToolButton::MenuButtonPopup);
  auto* popup = new QMenu(button);
  using C = DeskCommand;
  if (id == CommandId(C::History)) {
    // The recent menu is filled each time it opens, so it need not be kept up to date in between.
    connect(popup, &QMenu::aboutToShow, this, [this, popup] { FillRecentMenu(popup); });
  } else {
    for (C aes : {C::Aes128, C::Aes192, C::Aes256}) popup->addAction(Command(aes));
    popup->addSeparator();
    AddCommandAs(popup, C::EncryptionSettings, "All Encryption &Settings");
    button->setCheckable(true);
    button->setObjectName("aesButton");
    // MenuButtonPopup opens the menu from the arrow alone; this makes a click on the button's face
    // open it too.
    connect(button, &QToolButton::clicked, this, [button] { button->showMenu(); });
  }
  button->setMenu(popup);
  return button;
}

// Places one button by its id: a password box, a drop-down control or the plain command. An id
// that is none of these adds nothing, even when it has a look.
void CMainFrame::AddToolbarButton(QToolBar* bar, int id) {
  const DeskCommandLook* look = DeskToolbarButtonOf(id);
  QAction* command = m_commands.value(id);
  // The look's caption and icon win. Without a look the command's own text and icon serve, and a
  // command without an icon gets a theme icon.
  const QString caption = look ? ToolbarCaption(*look) : PlainCaption(command ? command->text() : QString());
  const QIcon icon =
      look ? ToolbarIcon(*look)
           : (command && !command->icon().isNull() ? command->icon() : ThemeIcon("system-run", QStyle::SP_CommandLink));
  using C = DeskCommand;
  QAction* placed = nullptr;
  if (id == CommandId(C::SessionPassword)) {
    auto* box = new QLineEdit;
    box->setObjectName("sessionPassword");
    // Never shown in the clear; a saved bar state holds the bar's place, never this text.
    box->setEchoMode(QLineEdit::Password);
    box->setPlaceholderText("Session password");
    box->setMaximumWidth(160);
    box->installEventFilter(this);
    // Enter or leaving the box: what the box shows is always the password used.
    connect(box, &QLineEdit::editingFinished, this, &CMainFrame::OnSessionPassword);
    m_passwordBox = box;
    placed = bar->addWidget(box);
  } else if (id == CommandId(C::History) || id == CommandId(C::AesEncryption)) {
    placed = bar->addWidget(MakeToolbarControl(bar, id, icon, caption));
  } else if (command) {
    // The command itself, under the button's short caption.
    command->setIconText(caption);
    command->setIcon(icon);
    const QString shortcut = command->shortcut().toString(QKeySequence::NativeText);
    // With the option on, a caption "Open" and the key Ctrl+O give "Open (Ctrl+O)"; a command
    // without a key shows its caption alone.
    command->setToolTip(m_toolbarButtons.options.shortcutsInTips && !shortcut.isEmpty()
                            ? QStringLiteral("%1 (%2)").arg(caption, shortcut)
                            : caption);
    bar->addAction(command);
    placed = command;
  } else {
    return;
  }
  // Widget actions made for the bar are listed for deletion at the next fill. A command must never
  // enter the list, as that fill would then destroy it for the menus too.
  if (placed != command) m_toolbarParts.push_back(placed);
  if (QWidget* widget = bar->widgetForAction(placed)) widget->installEventFilter(m_tipGate);
}

QMenu* CMainFrame::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  // The base class returns null when it has nothing to list. The menu does not own the Customize
  // command added below, so deleting the menu leaves the command alive.
  if (!menu || m_options.EnableToolbarsCustomization == 0) return menu;
  menu->addSeparator();
  menu->addAction(Command(DeskCommand::Customize));
  return menu;
}

// Gathers what the sheet offers and the bars' present state. The sheet hands its outcome back
// through Result and ShownToolbars, which ShowCustomizeSheet applies.
std::unique_ptr<CCustomizeSheet> CMainFrame::MakeCustomizeSheet() {
  std::vector<CustomizeCategory> categories =
      MenuCommandCategories(*menuBar(), [this](QAction* action) { return m_commands.key(action, 0); });
  // The toolbars' own controls are commands too.
  CustomizeCategory buttons{"Toolbar Buttons", {}};
  for (const DeskCommandLook& look : kDeskCommandLooks)
    if (look.caption) buttons.commands.push_back({CommandId(look.command), ToolbarCaption(look), ToolbarIcon(look)});
  categories.insert(categories.begin(), std::move(buttons));
  AppendAllCommands(categories);

  CCustomizeSheet::Shown shown{};
  std::array<QString, 3> names;
  for (int which = 0; which < CToolbarCustomisation::kToolbars; ++which) {
    // isHidden tells whether the bar itself was hidden. isVisible would also be false for a shown
    // bar while the frame is not on screen.
    shown[which] = m_toolbars[which] && !m_toolbars[which]->isHidden();
    names[which] = m_toolbars[which] ? m_toolbars[which]->windowTitle() : QString();
  }
  return std::make_unique<CCustomizeSheet>(m_toolbarButtons, shown, names, std::move(categories), this);
}

void CMainFrame::ShowCustomizeSheet() {
  const std::unique_ptr<CCustomizeSheet> sheet = MakeCustomizeSheet();
  if (m_customizeHook) m_customizeHook(*sheet);
  // Cancelling leaves the arrangement, the saved settings and the bars untouched.
  if (sheet->exec() != QDialog::Accepted) return;
  m_toolbarButtons = sheet->Result();
  m_toolbarButtons.Save();
  // The bars are refilled from the new arrangement before their visibility is set, and the command
  // states are brought up to date last.
  FillToolbars();
  for (int which = 0; which < CToolbarCustomisation::kToolbars; ++which)
    if (m_toolbars[which]) m_toolbars[which]->setVisible(sheet->ShownToolbars()[which]);
  UpdateCommands();
}

QToolBar* CMainFrame::Toolbar(int which) const { return which >= 0 && which < 3 ? m_toolbars[which] : nullptr; }
