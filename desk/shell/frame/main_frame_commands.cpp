// The main frame's commands: their actions, the menus that show them, their enabled states, and the
// member list's context menu.
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

#include "common/ui/widgets/string_table.h"
#include "desk/commands/desk_command_looks.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/menu_place_texts.h"
#include "desk/shell/looks/frame_looks.h"

// Makes one QAction for each row of the command table, keeps it in m_commands under its id, and
// puts that same action into the menus that show the command. BuildMenus has to make the actions
// before it fills a menu, because AddCommand only looks them up. The history and Windows menus are
// refilled each time they are about to show, and the context menu is built anew for each call.
// UpdateCommands, also handed to each action as a callback, fits menus, checks and enabled states
// to the active window. As actions are shared, a state set on one shows wherever it appears.
void CMainFrame::MakeCommand(const DeskCommandRow& row) {
  QAction* action = MakeCommandAction(*this, row, this, [this] { UpdateCommands(); });
  // The picture is the toolbars'; the menus show the texts alone. A toolbar's own button is named by
  // its caption.
  action->setIconVisibleInMenu(false);
  // A command without a look gets no icon and keeps the row's text. The caption only fills in
  // where the row has no text.
  if (const DeskCommandLook* look = DeskCommandLookOf(CommandId(row.command))) {
    action->setIcon(PictureIcon(look->picture));
    if (!row.text && look->caption) action->setText(QString::fromLatin1(look->caption));
  }
  // Held by the frame itself, so its keys work wherever the focus is in the window, also for the
  // commands that only a context menu shows.
  addAction(action);
  // A second row with the same id would replace the first action here, while both stayed on the
  // frame with their keys.
  m_commands.insert(CommandId(row.command), action);
}

// Walks the table and not the map, since a rule needs the row as well as the action. Rows without
// an action are skipped. The leading :: is needed: the plain name would find this member, which
// takes no arguments.
void CMainFrame::ApplyCommandRules() {
  for (const DeskCommandRow& row : DeskCommandRows())
    if (QAction* action = Command(row.command)) ::ApplyCommandRules(*this, row, *action);
}

// Adds the shared action itself, not a copy. With a null menu it is a plain lookup. The command
// must have been made before, because the action goes into the menu unchecked.
QAction* CMainFrame::AddCommand(QMenu* menu, DeskCommand command) {
  QAction* action = Command(command);
  if (menu) menu->addAction(action);
  return action;
}

// The other wording and key are registered with the menu and not set on the action: setText would
// rename the command in the other menus that hold it too. Without a shownKey an empty key sequence
// is registered.
void CMainFrame::AddCommandAs(QMenu* menu, DeskCommand command, const char* text, const char* shownKey) {
  QAction* action = AddCommand(menu, command);
  CMenuPlaceTexts::Of(menu)->Add(action, QString::fromLatin1(text),
                                 shownKey ? QKeySequence(QString::fromLatin1(shownKey)) : QKeySequence());
}

// The order of the calls is the order on screen. A command may stand in several menus: FtpUpload
// is under File, ZIP and Tools, each time as the same action. Menus that other methods change
// later are kept in fields, the rest in locals.
void CMainFrame::BuildMenus() {
  using C = DeskCommand;
  QMenuBar* bar = menuBar();
  bar->setObjectName("Parvel Ostrel Main Menu");
  // Makes the context menu's commands too, although no menu below lists some of them, such as
  // SelectAll.
  for (const DeskCommandRow& row : DeskCommandRows()) MakeCommand(row);

  QMenu* file = bar->addMenu("&File");
  for (C command : {C::NewZip, C::OpenZip, C::CloseZip}) AddCommand(file, command);
  file->addSeparator();
  for (C command : {C::CopyZip, C::MoveZip, C::RenameZip, C::DeleteZip}) AddCommand(file, command);
  file->addSeparator();
  AddCommand(file, C::EmailZip);
  file->addSeparator();
  QMenu* ftp = file->addMenu("ZIP &Ftp");
  AddCommand(ftp, C::FtpUpload);
  AddCommand(ftp, C::FtpDownload);
  QMenu* http = file->addMenu("ZIP &Http");
  AddCommand(http, C::HttpDownload);
  file->addSeparator();
  m_historyMenu = file->addMenu("ZIP Histor&y");
  connect(m_historyMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(m_historyMenu); });
  file->addSeparator();
  AddCommand(file, C::Quit);

  m_zipMenu = bar->addMenu("&ZIP");
  for (C command : {C::AddFiles, C::ExtractFiles, C::TestZip, C::ViewFile, C::DeleteFiles})
    AddCommand(m_zipMenu, command);
  m_zipMenu->addSeparator();
  AddCommand(m_zipMenu, C::Information);
  m_zipMenu->addSeparator();
  QMenu* security = m_zipMenu->addMenu("Parvel &Security and Encryption");
  for (C command : {C::NoEncryption, C::ZipEncryption, C::Aes128, C::Aes192, C::Aes256}) AddCommand(security, command);
  security->addSeparator();
  AddCommand(security, C::EncryptionSettings);
  QMenu* zipFtp = m_zipMenu->addMenu("ZIP &Ftp");
  AddCommand(zipFtp, C::FtpUpload);
  AddCommand(zipFtp, C::FtpDownload);
  QMenu* zipHttp = m_zipMenu->addMenu("ZIP &Http");
  AddCommand(zipHttp, C::HttpDownload);
  QMenu* zipHistory = m_zipMenu->addMenu("ZIP Histor&y");
  // This submenu is a local, so the lambda copies its pointer; a reference would dangle once
  // BuildMenus returns. The File menu's twin is a field because UpdateCommands changes its title.
  connect(zipHistory, &QMenu::aboutToShow, this, [this, zipHistory] { FillRecentMenu(zipHistory); });

  QMenu* view = bar->addMenu("&View");
  AddCommand(view, C::AlwaysOnTop);
  view->addSeparator();
  for (C command : {C::MainToolbar, C::ZipToolbar, C::SecurityToolbar}) AddCommand(view, command);
  view->addSeparator();
  for (C command : {C::FolderPane, C::HelpPane, C::TipsPane}) AddCommand(view, command);
  QAction* viewSeparator = view->addSeparator();
  // UpdateCommands finds this separator by its object name.
  viewSeparator->setObjectName("archiveOnly");
  // The View menu's entry shows only with an archive window, where the command itself stays in place.
  QAction* viewFile = new QAction("&View File", this);
  viewFile->setObjectName("archiveOnly");
  QAction* viewCommand = Command(C::ViewFile);
  connect(viewFile, &QAction::triggered, viewCommand, &QAction::trigger);
  // The entry is an action of its own, so the command's enabled state has to be carried over
  // whenever the command reports a change.
  connect(viewCommand, &QAction::changed, viewFile,
          [viewCommand, viewFile] { viewFile->setEnabled(viewCommand->isEnabled()); });
  view->addAction(viewFile);
  view->addSeparator();
  AddCommand(view, C::StatusBar);

  QMenu* themes = bar->addMenu("Th&emes");
  AddCommand(themes, C::ThemesSettings);
  QMenu* kitThemes = themes->addMenu("&Themes");
  QMenu* more = nullptr;
  // An action group is exclusive by default, so choosing one theme unchecks the one before.
  auto* group = new QActionGroup(this);
  for (const ThemeMenuEntry& entry : kThemeMenuEntries) {
    // The submenu and its separator are made at the first entry that asks for them. A table
    // without such entries leaves neither behind.
    if (entry.moreThemes && !more) {
      themes->addSeparator();
      more = themes->addMenu("&More Themes");
    }
    auto* action = new QAction(QString::fromLatin1(entry.text), this);
    action->setCheckable(true);
    // The prompt holds two texts split by a newline: "Blue theme\nBlue" gives the status tip "Blue
    // theme" and the tool tip "Blue". Without a newline the second section is empty.
    const QString prompt = CStringTable::Load(entry.command);
    action->setStatusTip(prompt.section('\n', 0, 0));
    action->setToolTip(prompt.section('\n', 1, 1));
    connect(action, &QAction::triggered, this, [this, id = entry.command] { ApplyTheme(id); });
    group->addAction(action);
    (entry.moreThemes ? more : kitThemes)->addAction(action);
    // Kept by id so that UpdateCommands can check the entry of the theme in use.
    m_themes.insert(entry.command, action);
  }

  QMenu* options = bar->addMenu("&Options");
  AddCommand(options, C::AllSettings);
  options->addSeparator();
  for (C command : {C::GeneralPage, C::DirectoriesPage, C::CompressionPage, C::StartUpPage, C::ListViewPage})
    AddCommand(options, command);
  options->addSeparator();
  AddCommand(options, C::DefaultSettings);
  AddCommand(options, C::SaveSettingsOnExit);

  m_toolsMenu = bar->addMenu("&Tools");
  AddCommand(m_toolsMenu, C::Wizard);
  AddCommand(m_toolsMenu, C::SearchZipFiles);
  m_toolsMenu->addSeparator();
  // These are the same actions as in the ZIP Ftp submenus, so the fuller wording is given for this
  // menu alone.
  AddCommandAs(m_toolsMenu, C::FtpUpload, "FTP &Upload ZIP File");
  AddCommandAs(m_toolsMenu, C::FtpDownload, "FTP &Download ZIP File");
  m_toolsMenu->addSeparator();
  AddCommandAs(m_toolsMenu, C::HttpDownload, "&HTTP Download ZIP File");
  m_toolsMenu->addSeparator();
  QMenu* checkOut = m_toolsMenu->addMenu("&CheckOut");
  AddCommand(checkOut, C::MarkForCheckOut);
  checkOut->addSeparator();
  AddCommand(checkOut, C::ClearCheckOutQueue);
  AddCommand(checkOut, C::RemoveFromCheckOutQueue);
  checkOut->addSeparator();
  AddCommand(checkOut, C::CheckOut);
  AddCommand(m_toolsMenu, C::InstallFiles);

  m_windowsMenu = bar->addMenu("&Windows");
  connect(m_windowsMenu, &QMenu::aboutToShow, this, &CMainFrame::FillWindowsMenu);

  QMenu* help = bar->addMenu("&Help");
  AddCommand(help, C::HelpTopics);
  AddCommand(help, C::QuickStart);
  help->addSeparator();
  AddCommand(help, C::SupportPage);
  AddCommand(help, C::MoreDownloads);
  help->addSeparator();
  AddCommand(help, C::FixAssociations);
  help->addSeparator();
  AddCommand(help, C::TipOfTheDay);
  AddCommand(help, C::HomePage);
  help->addSeparator();
  AddCommand(help, C::About);
}

namespace {

// A name shown as a menu entry: its '&' is a character, not the entry's key.
QString MenuEntryText(QString name) { return name.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// clear() deletes the window entries of the last showing, since the menu owns them, but only takes
// out actions it does not own. The commands can therefore be added again each time.
void CMainFrame::FillWindowsMenu() {
  m_windowsMenu->clear();
  using C = DeskCommand;
  for (C command : {C::CloseAllWindows, C::RepositionTabs, C::FullTabNames}) m_windowsMenu->addAction(Command(command));
  m_windowsMenu->addSeparator();
  // The list of the open windows.
  for (QMdiSubWindow* window : m_area->subWindowList()) {
    QAction* entry = m_windowsMenu->addAction(MenuEntryText(window->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(window == m_area->activeSubWindow());
    // The window may be gone by the time the entry is chosen. The QPointer is null then and the
    // click does nothing; a plain pointer would dangle.
    connect(entry, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
      if (target) m_area->setActiveSubWindow(target);
    });
  }
}

// Serves both history submenus, each passing itself in, so they list the same paths.
void CMainFrame::FillRecentMenu(QMenu* menu) {
  menu->clear();
  const std::vector<std::string> entries = m_history.MenuEntries();
  for (const std::string& path : entries) {
    QAction* entry = menu->addAction(MenuEntryText(QString::fromStdString(path)));
    // The entry opens the path it shows, whatever the stored numbering has become meanwhile.
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecentArchive(path); });
  }
  // With no history, one disabled line stands in for the list and cannot be chosen.
  if (entries.empty()) menu->addAction("Last Opened ZIP Files")->setEnabled(false);
}

// The path UseEntry returns is the one opened, not the argument. An empty answer ends the call
// with nothing stored or opened. The last-opened option is set before the archive opens, so it
// does not wait for that to succeed.
void CMainFrame::OpenRecentArchive(const std::string& path) {
  const std::string chosen = m_history.UseEntry(path);
  if (chosen.empty()) return;
  RefreshStartPages();
  m_options.SetLastOpenedArchive(chosen.c_str());
  OpenArchive(QString::fromStdString(chosen), nullptr, false);
}

// Reads back the visibility that UpdateCommands set on the menu. While there is no ZIP menu the
// answer is false.
bool CMainFrame::ShowsArchiveMenu() const { return m_zipMenu && m_zipMenu->menuAction()->isVisible(); }

// Does nothing while there are no commands. It works everything out from the present state and
// keeps no memory of the last run, so it can be called after any change and as often as needed.
void CMainFrame::UpdateCommands() {
  if (m_commands.isEmpty()) return;
  const bool archive = ActiveArchiveWindow() != nullptr;
  m_zipMenu->menuAction()->setVisible(archive);
  m_toolsMenu->menuAction()->setVisible(archive);
  m_historyMenu->setTitle(archive ? "Parvel Files Histor&y" : "ZIP Histor&y");
  for (QAction* action : menuBar()->findChildren<QAction*>("archiveOnly")) action->setVisible(archive);
  Command(DeskCommand::FolderPane)->setVisible(archive);
  ApplyCommandRules();
  // The button is looked up by name and may be absent. Its check follows the encryption kept in
  // the options, not the last click.
  if (auto* aes = findChild<QToolButton*>("aesButton"))
    aes->setChecked(EncryptionCommandChecked(CommandId(DeskCommand::AesEncryption), m_options.EncryptionUsed));
  // setChecked does not emit triggered, so marking the current theme here does not run ApplyTheme
  // again.
  for (auto it = m_themes.cbegin(); it != m_themes.cend(); ++it) it.value()->setChecked(it.key() == m_values.theme);
  // The box shows whether a password is kept, whichever way it was kept (an add's dialog, a question)
  // or emptied (a failed test), so no password is tried unseen; never while it is being typed in.
  const QString kept = QString::fromStdString(m_options.SessionPassword());
  if (m_passwordBox && !m_passwordBox->hasFocus() && m_passwordBox->text() != kept) m_passwordBox->setText(kept);
}

// Only the archive list has a menu here; other ids return at once. The rules run first so that the
// entries open with current enabled states. A defaultCommand that is not among the entries leaves
// the menu without a default.
void CMainFrame::ShowContextMenu(QWidget*, int menuId, int defaultCommand) {
  if (menuId != kArchiveListMenu) return;
  using C = DeskCommand;
  ApplyCommandRules();
  QMenu menu(this);
  // The commands themselves, under the context menu's texts and with the keys it names.
  const auto add = [&](QMenu* into, C command) {
    // The row is used without a check, so a command listed below must have one in the table.
    const DeskCommandRow* row = DeskCommandRowOf(command);
    AddCommandAs(into, command, row->contextText, row->contextKey);
    if (CommandId(command) == defaultCommand) menu.setDefaultAction(Command(command));
  };
  add(&menu, C::ExtractFiles);
  menu.addSeparator();
  QMenu* all = menu.addMenu("&Fast Extract All Items to...");
  add(all, C::FastExtractAllHere);
  add(all, C::FastExtractAllToDesktop);
  QMenu* selected = menu.addMenu("&Fast Extract Selected Items to...");
  add(selected, C::FastExtractSelectedHere);
  add(selected, C::FastExtractSelectedToDesktop);
  menu.addSeparator();
  for (C command : {C::AddFiles, C::TestZip, C::ViewFile, C::DeleteFiles}) add(&menu, command);
  menu.addSeparator();
  add(&menu, C::InstallFiles);
  QMenu* checkOut = menu.addMenu("Check Out...");
  for (C command : {C::MarkForCheckOut, C::ClearCheckOutQueue, C::RemoveFromCheckOutQueue}) add(checkOut, command);
  checkOut->addSeparator();
  add(checkOut, C::CheckOut);
  menu.addSeparator();
  add(&menu, C::Information);
  menu.addSeparator();
  for (C command : {C::SelectAll, C::DeselectAll, C::InvertSelection}) add(&menu, command);
  menu.addSeparator();
  add(&menu, C::AllSettings);
  menu.addSeparator();
  add(&menu, C::MakeSfx);
  // exec returns only when the menu has closed, so a menu on the stack lives long enough. The
  // chosen command runs through its own connections, which is why the returned action is not
  // looked at.
  menu.exec(QCursor::pos());
}
