/*
 * Builds the program's main window, a tabbed area of archive windows with menus, toolbars and side
 * panes around it, and carries it from start to close. The constructor loads the settings; Create
 * builds the widgets and restores the layout, and has to run before the window is used. On the way
 * out closeEvent saves layout and placement and the destructor saves values and options, unless
 * ResetSettings has set m_settingsReset, which stops both. Other methods run commands or handle
 * resizing, painting and the events of the tab bar and password box.
 */
#include "desk/shell/frame/main_frame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include "common/ui/dialogs/about_box.h"
#include "common/ui/widgets/balloon_help.h"
#include "common/ui/widgets/first_window.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/tip_of_the_day_dlg.h"
#include "common/ui/dialogs/tips_reader.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/archive/window/child_frame.h"
#include "desk/shell/frame/archive_window_link.h"
#include "desk/shell/frame/tab_succession.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/panes/help_pane_view.h"
#include "desk/shell/looks/frame_looks.h"
#include "desk/shell/start/start_sequence.h"
#include "desk/shell/frame/toolbar_skins.h"
#include "platform/ui/docking_pane.h"
#include "platform/ui/window_state.h"

namespace {

// Set by Create and cleared by the destructor of the frame it points to, so Instance gives null
// before and after.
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
  // The sink is in place before Load, so a text sent during loading already has somewhere to go.
  m_options.SetStatusSink([this](const std::string& text) { ShowStatusText(QString::fromStdString(text)); });
  m_options.Load();
  m_firstRun = COptionsStore::Runtimes() == 0;
  // Commands are refreshed when an operation starts and when it ends; opens that had to wait are
  // taken up only at the end.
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
    // The archive windows are deleted here, while the frame's members still exist, and not later
    // by the base class.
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
  // The area has a tab bar only once it is in tabbed view, so the mode is set first. The filter is
  // what brings the bar's painting and clicks to eventFilter.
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
  // Set before the panes are built, so code they run can already reach the frame through Instance.
  g_mainFrame = this;
  BuildPanes();

  const FirstRunLayout layout = LayoutForRun(m_firstRun);
  if (m_firstRun && m_toolbars[1]) m_toolbars[1]->hide();
  // Bars and panes must exist by now for a saved layout to be put on them. The sizes below are for
  // a start without one.
  if (!parvel_ui::RestoreWindowLayout(*this, m_store, kFrameSettingsKey, kBarsLayoutName)) {
    // Most of the desktop, so the member list between the panes has room for its columns.
    resize(FirstWindowSize(*this, QSize(kMinimumWidth, kMinimumHeight), QSize(750, 600)));
    // Follows the resize, because the pane's width is worked out from the window's new width.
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

void CMainFrame::SetAlwaysOnTop(bool on) {
  m_values.alwaysOnTop = on ? 1 : 0;
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing a window flag hides the window, so it has to be shown again.
  show();
}

void CMainFrame::ShowEncryptionSettings() {
  CZIPandAESForAddEncryptionDlg dialog(&m_options, this);
  if (dialog.DoModal() != IDOK) return;
  // An empty password turns encryption off whatever kind was picked in the dialog; leaving the
  // dialog without OK changes nothing.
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
      // Accepting the override makes Qt deliver the key to the box as typing and not as a
      // shortcut.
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
      // tabAt gives -1 beside the tabs; the menu then has no entry for closing a single archive.
      if (index >= 0 && index < m_area->subWindowList().size()) {
        // Close ZIP Tab closes the active archive, so the clicked tab is made active first.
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
  // Only a loss of width counts: 1200 to 1000 goes on, while 1000 to 1200, a change of height
  // alone, or a first resize with no old size returns.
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
  // bottom() is the last row inside the menu bar, hence the + 1. A bar on rows 0 to 23 gives top
  // 24, and a central widget starting at 90 leaves a band 66 high; with no central widget the band
  // is empty.
  const int top = menuBar() ? menuBar()->geometry().bottom() + 1 : 0;
  const int bottom = centralWidget() ? centralWidget()->geometry().top() : top;
  PaintDockRows(painter, QRect(0, top, width(), std::max(0, bottom - top)), this);
  // Ended before the base class paints, as a widget takes only one active painter at a time.
  painter.end();
  QMainWindow::paintEvent(event);
}

// The leading colons reach the free function; without them the name would mean this method.
void CMainFrame::CentreOnScreen() { ::CentreOnScreen(*this); }

void CMainFrame::RestorePlacementAndShow() {
  parvel_ui::RestoreWindowPlacement(*this, m_store, kFrameSettingsKey, kWindowPositionName);
  // Set before show, since changing the flag on a visible window would hide it.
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

// With m_answer set, it replies by headline and no box is shown; otherwise show runs the box and
// gives its result.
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
  // A failed delete counts only if the key is still there, since a missing key is as good as a
  // deleted one. In that case the flag stays unset and the settings are saved as usual.
  if (m_store.DeleteKey(kProgramKeyPath + "\\Settings", true) != registry::kOk &&
      m_store.KeyExists(kProgramKeyPath + "\\Settings"))
    return;
  // From here on neither closeEvent nor the destructor saves the settings, or the old ones in
  // memory would come back.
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
  // The timer is tied to the frame, so nothing is called if the frame is gone before it fires.
  QTimer::singleShot(milliseconds, this, [this] {
    const std::string sample = CUtilityKit::GetModulePath(nullptr, kSampleArchiveName);
    m_options.SetLastOpenedArchive(sample.c_str());
    OpenArchive(QString::fromStdString(sample), nullptr, true);
  });
}
