#include "desk/shell/frame/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "common/ui/dialogs/about_box.h"
#include "common/ui/widgets/balloon_help.h"
#include "common/ui/widgets/first_window.h"
#include "common/ui/widgets/path_elision.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/tip_of_the_day_dlg.h"
#include "common/ui/dialogs/tips_reader.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/child_frame.h"
#include "desk/shell/frame/archive_window_link.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/menu_place_texts.h"
#include "desk/shell/frame/tab_succession.h"
#include "desk/commands/desk_command_looks.h"
#include "desk/shell/panes/help_pane_view.h"
#include "desk/shell/panes/pane_view.h"
#include "desk/shell/looks/frame_looks.h"
#include "desk/shell/start/start_sequence.h"
#include "desk/shell/frame/toolbar_skins.h"
#include "platform/ui/docking_pane.h"
#include "platform/ui/theme_icons.h"
#include "platform/ui/window_state.h"

namespace {

CMainFrame* g_mainFrame = nullptr;

constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 400;
constexpr int kRecentFileCount = 35;

const std::string kProgramKeyPath = std::string("HKEY_CURRENT_USER\\") + COptionsStore::kProgramKey;

}  // namespace

CMainFrame* CMainFrame::Instance() { return g_mainFrame; }

CMainFrame::CMainFrame(IArchiveEngine* engine, registry::Store store)
    : m_store(std::move(store)),
      m_associations(m_associationBackend, CUtilityKit::GetModulePath(nullptr)),
      m_options(COptionsStore::kProgramKey, m_store),
      m_history("Recently Opened ZIP", "File_", COptionsStore::kProgramKey, m_store),
      m_recentFiles(kProgramKeyPath + "\\Recent File List", kRecentFileCount, m_store),
      m_engine(engine),
      m_road(*this) {
  desk_text::AddDeskShellTexts();
  m_values.Load(m_store);
  m_recentFiles.ReadList();
  m_options.SetStatusSink([this](const std::string& text) { ShowStatusText(QString::fromStdString(text)); });
  m_options.Load();
  m_firstRun = COptionsStore::Runtimes() == 0;
  m_operation.SetRunningChanged([this](bool running) {
    UpdateCommands();
    if (!running) RunWaitingOpens();
  });
  setWindowTitle(QStringLiteral("Parvel Quendar v10"));
}

CMainFrame::~CMainFrame() {
  // The bars and windows going away below must not call back into a frame that is half gone.
  for (QDockWidget* pane : m_panes) pane->disconnect(this);
  for (CChildFrame* frame : CChildFrame::ArchiveWindows()) frame->disconnect(this);
  m_links.clear();
  if (m_area) {
    m_area->disconnect(this);
    qDeleteAll(m_area->subWindowList());
  }
  m_commands.clear();
  if (g_mainFrame == this) {
    g_mainFrame = nullptr;
  }
  m_dispatcher.reset();
  if (!m_settingsReset) {
    m_values.Save(m_store);
    m_options.Save();
    // The save writes the menu's values too.
    SyncServiceMenus(false);
  }
}

void CMainFrame::SetEngine(IArchiveEngine* engine) {
  m_engine = engine;
  m_dispatcher.reset();
}

bool CMainFrame::Create() {
  statusBar()->showMessage(QString());
  m_area = new QMdiArea;
  m_area->setViewMode(QMdiArea::TabbedView);
  m_area->setTabsClosable(true);
  m_area->setDocumentMode(true);
  setCentralWidget(m_area);
  m_tabs = std::make_unique<CTabSuccession>(m_area);
  if (QTabBar* tabs = m_area->findChild<QTabBar*>()) {
    tabs->setExpanding(false);
    // The labels are shortened here, keeping the file name; the bar's own eliding would cut it.
    tabs->setElideMode(Qt::ElideNone);
    tabs->installEventFilter(this);
  }
  connect(m_area, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
  BuildMenus();
  BuildToolbars();
  LoadToolbarSkin(m_toolbars, m_options.CurrentToolbarId);
  g_mainFrame = this;
  BuildPanes();

  const FirstRunLayout layout = LayoutForRun(m_firstRun);
  if (m_firstRun && m_toolbars[1]) m_toolbars[1]->hide();
  if (!parvel_ui::RestoreWindowLayout(*this, m_store, kFrameSettingsKey, kBarsLayoutName)) {
    // Most of the desktop, so the member list between the panes has room for its columns.
    resize(FirstWindowSize(*this, QSize(kMinimumWidth, kMinimumHeight), QSize(750, 600)));
    resizeDocks({m_panes[kHelpPaneId]}, {HelpPaneWidthFor(width())}, Qt::Horizontal);
    if (m_firstRun) {
      m_panes[kHelpPaneId]->setVisible(layout.helpPaneShown);
      m_panes[kTipsPaneId]->setVisible(layout.tipsPaneShown);
    }
  }
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  ApplySavedTheme();
  m_history.Compact(nullptr, nullptr);
  UpdateCommands();
  return true;
}

void CMainFrame::MakeCommand(const DeskCommandRow& row) {
  QAction* action = MakeCommandAction(*this, row, this, [this] { UpdateCommands(); });
  // The picture is the toolbars'; the menus show the texts alone. A toolbar's own button is named by
  // its caption.
  action->setIconVisibleInMenu(false);
  if (const DeskCommandLook* look = DeskCommandLookOf(CommandId(row.command))) {
    action->setIcon(PictureIcon(look->picture));
    if (!row.text && look->caption) action->setText(QString::fromLatin1(look->caption));
  }
  // Held by the frame itself, so its keys work wherever the focus is in the window, also for the
  // commands that only a context menu shows.
  addAction(action);
  m_commands.insert(CommandId(row.command), action);
}

void CMainFrame::ApplyCommandRules() {
  for (const DeskCommandRow& row : DeskCommandRows())
    if (QAction* action = Command(row.command)) ::ApplyCommandRules(*this, row, *action);
}

QAction* CMainFrame::AddCommand(QMenu* menu, DeskCommand command) {
  QAction* action = Command(command);
  if (menu) menu->addAction(action);
  return action;
}

void CMainFrame::AddCommandAs(QMenu* menu, DeskCommand command, const char* text, const char* shownKey) {
  QAction* action = AddCommand(menu, command);
  CMenuPlaceTexts::Of(menu)->Add(action, QString::fromLatin1(text),
                                 shownKey ? QKeySequence(QString::fromLatin1(shownKey)) : QKeySequence());
}

void CMainFrame::BuildMenus() {
  using C = DeskCommand;
  QMenuBar* bar = menuBar();
  bar->setObjectName("Parvel Ostrel Main Menu");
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
  connect(zipHistory, &QMenu::aboutToShow, this, [this, zipHistory] { FillRecentMenu(zipHistory); });

  QMenu* view = bar->addMenu("&View");
  AddCommand(view, C::AlwaysOnTop);
  view->addSeparator();
  for (C command : {C::MainToolbar, C::ZipToolbar, C::SecurityToolbar}) AddCommand(view, command);
  view->addSeparator();
  for (C command : {C::FolderPane, C::HelpPane, C::TipsPane}) AddCommand(view, command);
  QAction* viewSeparator = view->addSeparator();
  viewSeparator->setObjectName("archiveOnly");
  // The View menu's entry shows only with an archive window, where the command itself stays in place.
  QAction* viewFile = new QAction("&View File", this);
  viewFile->setObjectName("archiveOnly");
  QAction* viewCommand = Command(C::ViewFile);
  connect(viewFile, &QAction::triggered, viewCommand, &QAction::trigger);
  connect(viewCommand, &QAction::changed, viewFile,
          [viewCommand, viewFile] { viewFile->setEnabled(viewCommand->isEnabled()); });
  view->addAction(viewFile);
  view->addSeparator();
  AddCommand(view, C::StatusBar);

  QMenu* themes = bar->addMenu("Th&emes");
  AddCommand(themes, C::ThemesSettings);
  QMenu* kitThemes = themes->addMenu("&Themes");
  QMenu* more = nullptr;
  auto* group = new QActionGroup(this);
  for (const ThemeMenuEntry& entry : kThemeMenuEntries) {
    if (entry.moreThemes && !more) {
      themes->addSeparator();
      more = themes->addMenu("&More Themes");
    }
    auto* action = new QAction(QString::fromLatin1(entry.text), this);
    action->setCheckable(true);
    const QString prompt = CStringTable::Load(entry.command);
    action->setStatusTip(prompt.section('\n', 0, 0));
    action->setToolTip(prompt.section('\n', 1, 1));
    connect(action, &QAction::triggered, this, [this, id = entry.command] { ApplyTheme(id); });
    group->addAction(action);
    (entry.moreThemes ? more : kitThemes)->addAction(action);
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
    connect(entry, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)] {
      if (target) m_area->setActiveSubWindow(target);
    });
  }
}

void CMainFrame::FillRecentMenu(QMenu* menu) {
  menu->clear();
  const std::vector<std::string> entries = m_history.MenuEntries();
  for (const std::string& path : entries) {
    QAction* entry = menu->addAction(MenuEntryText(QString::fromStdString(path)));
    // The entry opens the path it shows, whatever the stored numbering has become meanwhile.
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecentArchive(path); });
  }
  if (entries.empty()) menu->addAction("Last Opened ZIP Files")->setEnabled(false);
}

void CMainFrame::OpenRecentArchive(const std::string& path) {
  const std::string chosen = m_history.UseEntry(path);
  if (chosen.empty()) return;
  RefreshStartPages();
  m_options.SetLastOpenedArchive(chosen.c_str());
  OpenArchive(QString::fromStdString(chosen), nullptr, false);
}

void CMainFrame::BuildPanes() {
  const struct {
    int id;
    Qt::DockWidgetArea area;
    int width;
  } panes[] = {{kHelpPaneId, Qt::RightDockWidgetArea, 410},
               {kTipsPaneId, Qt::BottomDockWidgetArea, 250},
               {kTaskPaneId, Qt::LeftDockWidgetArea, 160}};
  for (const auto& pane : panes) {
    auto* dock = new QDockWidget(CStringTable::Load(pane.id), this);
    dock->setObjectName(QStringLiteral("pane%1").arg(pane.id));
    CPaneView* host = MakePaneHost(pane.id);
    host->CreateOnce(dock);
    host->show();
    dock->setWidget(host);
    addDockWidget(pane.area, dock);
    if (pane.area == Qt::BottomDockWidgetArea)
      resizeDocks({dock}, {120}, Qt::Vertical);
    else
      resizeDocks({dock}, {pane.width}, Qt::Horizontal);
    m_panes.insert(pane.id, dock);
    connect(dock, &QDockWidget::visibilityChanged, this, &CMainFrame::UpdateCommands);
  }
}

QToolBar* CMainFrame::Toolbar(int which) const { return which >= 0 && which < 3 ? m_toolbars[which] : nullptr; }

bool CMainFrame::ShowsArchiveMenu() const { return m_zipMenu && m_zipMenu->menuAction()->isVisible(); }

CChildFrame* CMainFrame::ActiveArchiveWindow() const {
  return m_area ? qobject_cast<CChildFrame*>(m_area->activeSubWindow()) : nullptr;
}

void CMainFrame::UpdateCommands() {
  if (m_commands.isEmpty()) return;
  const bool archive = ActiveArchiveWindow() != nullptr;
  m_zipMenu->menuAction()->setVisible(archive);
  m_toolsMenu->menuAction()->setVisible(archive);
  m_historyMenu->setTitle(archive ? "Parvel Files Histor&y" : "ZIP Histor&y");
  for (QAction* action : menuBar()->findChildren<QAction*>("archiveOnly")) action->setVisible(archive);
  Command(DeskCommand::FolderPane)->setVisible(archive);
  ApplyCommandRules();
  if (auto* aes = findChild<QToolButton*>("aesButton"))
    aes->setChecked(EncryptionCommandChecked(CommandId(DeskCommand::AesEncryption), m_options.EncryptionUsed));
  for (auto it = m_themes.cbegin(); it != m_themes.cend(); ++it) it.value()->setChecked(it.key() == m_values.theme);
  // The box shows whether a password is kept, whichever way it was kept (an add's dialog, a question)
  // or emptied (a failed test), so no password is tried unseen; never while it is being typed in.
  const QString kept = QString::fromStdString(m_options.SessionPassword());
  if (m_passwordBox && !m_passwordBox->hasFocus() && m_passwordBox->text() != kept) m_passwordBox->setText(kept);
}

void CMainFrame::SetFullTabNames(bool full) {
  m_fullTabNames = full;
  LabelTabs();
}

void CMainFrame::LabelTabs() {
  QTabBar* tabs = m_area ? m_area->findChild<QTabBar*>() : nullptr;
  if (!tabs) return;
  constexpr int kFixedTabCharacters = 32;
  const QFontMetrics metrics(tabs->font());
  const int fixed = metrics.averageCharWidth() * kFixedTabCharacters;
  const QList<QMdiSubWindow*> windows = m_area->subWindowList();
  for (int i = 0; i < tabs->count() && i < windows.size(); ++i) {
    const QString title = windows[i]->windowTitle();
    const QString label = m_fullTabNames ? title : ElidePathKeepingName(title, metrics, fixed);
    if (tabs->tabText(i) != label) tabs->setTabText(i, label);
    if (tabs->tabToolTip(i) != title) tabs->setTabToolTip(i, title);
  }
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  LabelTabs();
  if (auto* frame = qobject_cast<CChildFrame*>(window)) {
    setWindowTitle(QStringLiteral("Parvel Quendar v10 - [%1]").arg(frame->windowTitle()));
  } else {
    setWindowTitle(QStringLiteral("Parvel Quendar v10"));
  }
  // The tab's own last line, or none: what another tab wrote does not stand under it (the start page
  // has no status of its own).
  if (window) statusBar()->showMessage(m_windowStatus.value(window));
  UpdateCommands();
}

void CMainFrame::SetAlwaysOnTop(bool on) {
  m_values.alwaysOnTop = on ? 1 : 0;
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  show();
}

void CMainFrame::ShowEncryptionSettings() {
  CZIPandAESForAddEncryptionDlg dialog(&m_options, this);
  if (dialog.DoModal() != IDOK) return;
  if (dialog.Password().isEmpty()) {
    m_options.EncryptionUsed = 0;
    m_options.SetSessionPassword("");
  } else {
    m_options.EncryptionUsed = dialog.EncryptionKind();
    m_options.SetSessionPassword(dialog.Password().toStdString());
  }
}

void CMainFrame::ShowAbout() {
  CAboutBoxGenericModule about("Parvel Quendar v10", QString::fromLatin1(kHelpFileName), this, true);
  about.DoModal();
}

void CMainFrame::OnSessionPassword() {
  const std::string text = m_passwordBox->text().toStdString();
  // Leaving the box unchanged sets nothing new, so it announces nothing either.
  if (text == m_options.SessionPassword()) return;
  m_options.SetSessionPassword(text);
  // Only a password that was set is announced; clearing the box clears it without a word.
  if (text.empty()) return;
  const QPoint centre = m_passwordBox->rect().center();
  CBalloonHelp::ShowBalloon(CStringTable::Load(desk_text::SessionPasswordTitle),
                            CStringTable::Load(desk_text::SessionPasswordText), centre,
                            style()->standardIcon(QStyle::SP_MessageBoxInformation), kBalloonCloseOnMouseMove,
                            m_passwordBox, QString(), 10000);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_passwordBox && event->type() == QEvent::ShortcutOverride) {
    // No command key acts while the password is typed; Tab, Enter and Escape keep their meaning.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter &&
        key != Qt::Key_Escape) {
      event->accept();
      return true;
    }
  }
  // The area writes a window's whole title into its tab whenever the tab is made or the title changes;
  // the label of the layout is put back before the bar paints.
  if (m_area && watched == m_area->findChild<QTabBar*>() && event->type() == QEvent::Paint) LabelTabs();
  if (m_area && watched == m_area->findChild<QTabBar*>() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      auto* tabs = static_cast<QTabBar*>(watched);
      const int index = tabs->tabAt(mouse->position().toPoint());
      QMenu menu(this);
      using C = DeskCommand;
      if (index >= 0 && index < m_area->subWindowList().size()) {
        m_area->setActiveSubWindow(m_area->subWindowList().at(index));
        menu.addAction("Close ZIP Tab", this, [this] { CloseActiveArchive(); });
        for (C command : {C::CloseAllWindows, C::RepositionTabs, C::FullTabNames}) AddCommand(&menu, command);
      } else {
        AddCommandAs(&menu, C::CloseAllWindows, "&Close All");
        AddCommandAs(&menu, C::RepositionTabs, "&Toggle Docking");
        AddCommandAs(&menu, C::FullTabNames, "&Show Full ZIP Name");
      }
      menu.exec(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!event->oldSize().isValid() || event->size().width() >= event->oldSize().width()) return;
  // A narrower window leaves the archive windows their room: the side panes give way to the widths a
  // first start would give them here (the help pane no narrower than its page).
  const int help = std::max(HelpPaneWidthFor(width()), m_helpPane ? m_helpPane->PageWidth() : 0);
  GiveWayToShares(*this, {{m_panes.value(kHelpPaneId), help}, {m_panes.value(kTaskPaneId), TaskPaneWidthFor(width())}});
}

void CMainFrame::ApplySavedTheme() { ApplyTheme(ThemeToApplyAtStart(m_values.theme)); }

void CMainFrame::ApplyTheme(int id) {
  ApplyThemeLook(id);
  m_values.theme = id;
  UpdateCommands();
  update();
}

void CMainFrame::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const int top = menuBar() ? menuBar()->geometry().bottom() + 1 : 0;
  const int bottom = centralWidget() ? centralWidget()->geometry().top() : top;
  PaintDockRows(painter, QRect(0, top, width(), std::max(0, bottom - top)), this);
  painter.end();
  QMainWindow::paintEvent(event);
}

void CMainFrame::CentreOnScreen() { ::CentreOnScreen(*this); }

void CMainFrame::RestorePlacementAndShow() {
  parvel_ui::RestoreWindowPlacement(*this, m_store, kFrameSettingsKey, kWindowPositionName);
  if (m_values.alwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  show();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!TransferAllowsClose()) {
    event->ignore();
    return;
  }
  // After a reset nothing may be written: the next start runs on the defaults, as a first run.
  if (!m_settingsReset) {
    parvel_ui::SaveWindowLayout(*this, m_store, kFrameSettingsKey, kBarsLayoutName);
    parvel_ui::SaveWindowPlacement(*this, m_store, kFrameSettingsKey, kWindowPositionName);
  }
  m_area->closeAllSubWindows();
  QMainWindow::closeEvent(event);
}

int CMainFrame::Ask(int headlineId, const std::function<int()>& show) {
  return m_answer ? m_answer(headlineId) : show();
}

void CMainFrame::ResetSettings(bool asked) {
  if (asked && Ask(desk_text::ResetHeadline, [this] {
                 CWarnMessageBoxOnOff box(desk_text::ResetHeadline, desk_text::ResetQuestion, "ReSetOptions", this,
                                          QString(), -1, true, 0);
                 return box.DoModal();
               }) != IDOK)
    return;
  if (!m_store.KeyExists(kProgramKeyPath)) return;
  if (m_store.DeleteKey(kProgramKeyPath + "\\Settings", true) != registry::kOk &&
      m_store.KeyExists(kProgramKeyPath + "\\Settings"))
    return;
  m_settingsReset = true;
  ShowStatusString(desk_text::ResetDone);
}

void CMainFrame::ShowTipOfTheDay(bool atStartUp) {
  if (atStartUp && !CParvelOstrelSpecialTipOfTheDay::ShowsAtStartUp()) return;
  // The command makes the file when it is missing; the start only reads.
  const std::string programFile = CUtilityKit::GetModulePath(nullptr, kTipsFileName);
  const std::string tips = atStartUp ? LocateTipsFile(programFile) : WriteDefaultTipsFile(programFile);
  CParvelOstrelSpecialTipOfTheDay tip(QString::fromStdString(tips), atStartUp ? nullptr : this);
  tip.DoModal();
}

void CMainFrame::StartSampleArchiveTimer(int milliseconds) {
  QTimer::singleShot(milliseconds, this, [this] {
    const std::string sample = CUtilityKit::GetModulePath(nullptr, kSampleArchiveName);
    m_options.SetLastOpenedArchive(sample.c_str());
    OpenArchive(QString::fromStdString(sample), nullptr, true);
  });
}

// Services of the archive windows.

int CMainFrame::OpenArchive(const QString& path, const QString* subFolder, bool addToHistory) {
  const int result =
      m_road.OpenArchive(path.toStdString(), subFolder ? subFolder->toStdString() : std::string(), addToHistory);
  if (!m_road.Busy() && !m_operation.Running() && !m_waiting.empty())
    QTimer::singleShot(0, this, &CMainFrame::RunWaitingOpens);
  UpdateCommands();
  return result;
}

bool CMainFrame::OpenArchiveWithDialog() {
  if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return false;
  ShowStatusString(desk_text::RetrievingOpenSettings);
  const COptionsValues::FolderSlot& slot = m_options.folder_slots[0];
  // The status line names the folder the dialog opens in, nothing else.
  QString folder = QString::fromStdString(slot.use_last ? slot.last_used : m_options.Last_OpenZip_Folder);
  if (folder.isEmpty()) folder = QDir::homePath();
  ShowStatusMessage(slot.use_last ? desk_text::OpeningLastUsed : desk_text::OpeningFolder, &folder, -1);
  // After the ZIP-kind filters, one for every kind the engine reads, then "All Files".
  const QString filter = QStringLiteral(
      "ZIP Files (*.zip)|*.zip|JAR Files (*.jar)|*.jar|GZ Files (*.gz)|*.gz|LZH Files (*.lzh)|*.lzh|"
      "LHA Files (*.lha)|*.lha|TAR Files (*.tar)|*.tar|TGZ Files (*.tgz)|*.tgz|"
      "All Archives: ZIP, JAR, CAB, RAR, ARJ, CHM, LHA, LZH, TAR, GZIP|"
      "*.zip;*.jar;*.cab;*.rar;*.arj;*.chm;*.lha;*.lzh;*.tar;*.gz;*.tgz|All Files (*)|*||");
  CXTendedFileDlg dialog(true, QStringLiteral("Zip"), QString(), OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_ENABLESIZING,
                         filter, this);
  dialog.SetApplication(this);
  dialog.SetInitialFolder(folder);
  dialog.SetFilterIndex(1);
  if (m_chooseFile) dialog.SetChooser(m_chooseFile);
  QString chosen;
  if (!dialog.PromptFileName(this, chosen, filter, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                             desk_text::OpenDialogTitle, true) ||
      chosen.isEmpty())
    return false;
  m_options.Last_OpenZip_Folder = CUtilityKit::ExtractFolder(chosen.toStdString());
  m_options.SetLastOpenedArchive(chosen.toStdString().c_str());
  return OpenArchive(chosen, nullptr, true) == 0;
}

CTabManagerListView* CMainFrame::GetActiveArchiveView() {
  CChildFrame* frame = ActiveArchiveWindow();
  return frame ? frame->ListView() : nullptr;
}

CParvelOstrelTreeView* CMainFrame::GetActiveArchiveTree() {
  CChildFrame* frame = ActiveArchiveWindow();
  return frame ? frame->TreePane() : nullptr;
}

void CMainFrame::ShowStatusText(const QString& text) {
  // Each tab's last line comes back with the tab, whoever brings it forward (a click, a later start).
  if (QMdiSubWindow* active = m_area ? m_area->activeSubWindow() : nullptr) {
    if (!m_windowStatus.contains(active))
      connect(active, &QObject::destroyed, this, [this](QObject* gone) { m_windowStatus.remove(gone); });
    m_windowStatus.insert(active, text);
  }
  statusBar()->showMessage(text);
  statusBar()->repaint();
}

void CMainFrame::ShowStatusString(int textId) { ShowStatusText(CStringTable::Load(textId)); }

void CMainFrame::ShowStatusMessage(int textId, const QString* text, int number) {
  const QString format = CStringTable::Load(textId);
  if (text)
    ShowStatusText(FormatWarnMessage(format, *text, -1));
  else if (number != -1)
    ShowStatusText(FormatWarnMessage(format, QString(), number));
  else
    ShowStatusText(format);
}

void CMainFrame::ShowContextMenu(QWidget*, int menuId, int defaultCommand) {
  if (menuId != kArchiveListMenu) return;
  using C = DeskCommand;
  ApplyCommandRules();
  QMenu menu(this);
  // The commands themselves, under the context menu's texts and with the keys it names.
  const auto add = [&](QMenu* into, C command) {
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
  menu.exec(QCursor::pos());
}

void CMainFrame::RunWaitingOpens() {
  if (m_operation.Running() || m_road.Busy() || m_waiting.empty()) return;
  std::vector<std::function<void()>> waiting;
  waiting.swap(m_waiting);
  for (auto& request : waiting) request();
}

int CMainFrame::AskStopCurrentOperation() {
  CChildFrame* frame = ActiveArchiveWindow();
  return frame ? frame->AskStopCurrentOperation() : IDNO;
}

void CMainFrame::CloseActiveArchive() {
  if (QMdiSubWindow* window = m_area->activeSubWindow()) window->close();
}

// The open road's services.

void CMainFrame::RetryWhenIdle(std::function<void()> request) { m_waiting.push_back(std::move(request)); }

void CMainFrame::BringMainWindowForward() {
  if (isMinimized() || isHidden()) showNormal();
  raise();
  activateWindow();
}

std::vector<OpenRoadWindow*> CMainFrame::OpenWindows() {
  // Only a window the tabs still show: a closed one may linger until its deletion comes round.
  const QList<QMdiSubWindow*> shown = m_area->subWindowList();
  std::vector<OpenRoadWindow*> open;
  for (CChildFrame* frame : CChildFrame::ArchiveWindows()) {
    if (!shown.contains(frame) || !frame->ListView()) continue;
    auto& link = m_links[frame];
    if (!link) link = std::make_unique<ArchiveWindowLink>(frame, m_area);
    open.push_back(link.get());
  }
  return open;
}

int CMainFrame::Recognise(const std::string& path, std::string* reason) {
  if (!m_dispatcher) m_dispatcher = std::make_unique<CArchiveDispatcher>(nullptr, this, nullptr, m_engine);
  std::int32_t count = 0;
  std::int32_t type = 0;
  const int result = m_dispatcher->OpenArchive(path.c_str(), &count, &type, nullptr);
  if (result != 0 && reason)
    *reason = NotRecognisedReason(QFileInfo::exists(QString::fromStdString(path)), m_dispatcher->LastZipCountResult(),
                                  m_engine != nullptr);
  return result;
}

OpenRoadWindow* CMainFrame::CreateWindow(const std::string& path) {
  // Every archive window made enters the program's recent-file list, as a document opened does.
  m_recentFiles.Add(path);
  auto* frame = new CChildFrame({.frame = this, .engine = m_engine, .skinsFolder = {}});
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(QString::fromStdString(path));
  m_tabs->Adopt(frame, [frame] { return frame->IsArchiveReady(); });
  m_area->addSubWindow(frame);
  connect(frame, &QObject::destroyed, this, [this, frame] {
    m_links.erase(frame);
    QTimer::singleShot(0, this, &CMainFrame::UpdateCommands);
  });
  connect(frame, &CChildFrame::archiveReadyChanged, this, &CMainFrame::UpdateCommands);
  connect(frame->ListView(), &CParvelOstrelQenListView::commandStatesChanged, this, &CMainFrame::ApplyCommandRules);
  frame->ShowCommands([this](DeskCommand command) { return Command(command); },
                      [this](DeskCommand) { UpdateCommands(); });
  frame->showMaximized();
  m_area->setActiveSubWindow(frame);
  auto& link = m_links[frame];
  link = std::make_unique<ArchiveWindowLink>(frame, m_area);
  return link.get();
}

void CMainFrame::ShowCouldNotLoad(const std::string& fileName, const std::string& reason) {
  // The reason's label is an archive window's text, and the first open may fail before any window.
  AddArchiveWindowTexts();
  Ask(desk_text::CouldNotLoadHeadline, [&] {
    CWarnMessageBoxOnOff box(desk_text::CouldNotLoadHeadline, desk_text::CouldNotLoadMessage, "ZIPFileCouldNotLoad",
                             this, QString::fromStdString(fileName), 0, true, 1);
    box.SetIconKind(2);
    box.SetDetailText(archive_text::FollowingError, QString::fromStdString(reason));
    return box.DoModal();
  });
}

void CMainFrame::AddToHistory(const std::string& path) {
  m_history.AddEntry(path.c_str());
  RefreshStartPages();
}
