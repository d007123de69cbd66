/*
 * Builds the batch program's main window and keeps its commands, docking panes and stored state in
 * step. Create must run before the window is used, and its order matters: menus make the actions
 * that the toolbar and key assignments look up, and panes must exist before a layout is applied to
 * them. Later, resizing shrinks the panes and gives the room back, while signals from the toolbar,
 * the panes and the search refresh the commands. Closing stores the layout, placement and command
 * bars, and puts itself off while a search is running.
 */
#include "batch/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QDockWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "batch/batch_pane_manager.h"
#include "batch/batch_texts.h"
#include "batch/customize_sheet.h"
#include "batch/folder_panel.h"
#include "batch/search_pane.h"
#include "batch/toolbar_pane_wnd.h"
#include "batch/zip_list_view.h"
#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/command_categories.h"
#include "common/ui/widgets/first_window.h"
#include "common/ui/dialogs/keyboard_assignments.h"
#include "common/ui/dialogs/keyboard_page.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/dialogs/tip_of_the_day_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/shell/utility_kit_shell.h"
#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/ui/key_lock_panes.h"
#include "platform/ui/window_state.h"

namespace {

// Set by Create rather than the constructor, so Instance returns null until then.
CMainFrame* g_mainFrame = nullptr;

// This and the next name are keys in the settings store: with a changed name, a layout or
// placement stored earlier is no longer found.
constexpr const char* kLayoutName = "EditorLayout";
constexpr const char* kPlacementName = "ParvelOstlOrlkCtrlBarSt";
constexpr const char* kHelpFileName = "ParvelOstrelQenHlp.CHM";
constexpr const char* kBatchTipsFileName = "ParvelOrlisks.txt";

}  // namespace

const char* const CMainFrame::kApplicationName = "Parvel Orlisks Ostrel";

CMainFrame* CMainFrame::Instance() { return g_mainFrame; }

namespace {
bool g_startupComplete = false;
}

bool CMainFrame::StartupComplete() { return g_startupComplete; }
void CMainFrame::SetStartupComplete(bool complete) { g_startupComplete = complete; }

// m_store is declared before m_options, so it is already filled when the options are built from
// it; swapping the two declarations would break that.
CMainFrame::CMainFrame(registry::Store store) : m_store(std::move(store)), m_options(kBatchProgramKey, m_store) {
  batch_text::AddBatchTexts();
  m_settings.Load(m_store);
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  setWindowIcon(QIcon(ParvelLogo()));
  // Queued, so the code that emits the text carries on first and the status line changes when the
  // event loop next runs.
  connect(this, &CMainFrame::statusPosted, this, &CMainFrame::SetStatusText, Qt::QueuedConnection);
  m_operation.SetRunningChanged([this](bool running) {
    UpdateCommands();
    emit operationRunningChanged(running);
  });
}

// Child objects are deleted by the base class, after this class's own members are gone. The pane
// manager's signals are therefore cut first, so that a late panesChanged cannot call
// UpdateCommands on a half-destroyed frame. Clearing the map drops the pointers, not the actions.
CMainFrame::~CMainFrame() {
  if (m_panes) m_panes->disconnect(this);
  m_commands.clear();
  if (g_mainFrame == this) g_mainFrame = nullptr;
  m_dispatcher.reset();
  m_settings.Save(m_store);
}

bool CMainFrame::Create() {
  g_mainFrame = this;
  statusBar()->showMessage(QString());
  new parvel_ui::KeyLockPanes(statusBar(), parvel_ui::DisplayKeyboardLockReader());
  m_tabView = new CTabbedViewView(this);
  setCentralWidget(m_tabView);
  BuildMenus();
  BuildToolbar();
  BuildPanes();
  // False means that no stored layout was applied, as on a first start; only then are the window
  // size and the pane shares worked out here.
  if (!parvel_ui::RestoreWindowLayout(*this, m_store, kBatchProgramKeyPath, kLayoutName)) {
    // Most of the screen, and room in it for the search form and the operations log.
    resize(FirstWindowSize(*this, QSize(640, 480), QSize(1000, 680)));
    // The shares are computed from width() and height(), so the window must have its size by now.
    SharePanes(false);
  }
  // Needs the actions from BuildMenus and the toolbar from BuildToolbar. It follows the layout so
  // that the stored toolbar visibility has the last word.
  LoadCommandBars();
  // The search-notice option is held inverted (see BatchFrameSettings); the skin as stored.
  ReapplySkin();
  CreateDispatcher();
  UpdateCommands();
  return true;
}

// Sizes the docked, visible panes by the window's present size. With giveWayOnly, a pane at or
// below its share is left alone, while a larger one is cut down to it and noted in m_givenWay for
// RestoreGivenWay.
void CMainFrame::SharePanes(bool giveWayOnly, QSize before) {
  const BatchPaneExtents extents = BatchPaneExtentsFor(width(), height());
  QList<QDockWidget*> sides, rows;
  QList<int> sideExtents, rowExtents;
  for (const auto& [id, share] : {std::pair{kPaneFilesExplorer, extents.explorer},
                                  {kPaneSearch, extents.search},
                                  {kPaneZipOperation, extents.operations}}) {
    QDockWidget* pane = m_panes->Pane(id);
    if (!pane || pane->isHidden() || pane->isFloating()) continue;
    const Qt::DockWidgetArea area = dockWidgetArea(pane);
    const bool row = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    // A pane docked elsewhere than at first takes the share of a pane of that place.
    const int extent = row == (id == kPaneZipOperation) ? share : row ? extents.operations : extents.explorer;
    const int now = row ? pane->height() : pane->width();
    if (giveWayOnly && now <= extent) continue;
    if (giveWayOnly) {
      // The first entry keeps its extent and window; later steps change only what was given. A
      // pane of 300 in a window of 1000 that is cut to 240 and then to 210 still remembers 300 and
      // 1000. Without a valid earlier size the window is noted as 0, which counts as fully regrown
      // at the next growth.
      auto given = m_givenWay.find(id);
      if (given == m_givenWay.end())
        given = m_givenWay.insert(id, {now, before.isValid() ? (row ? before.height() : before.width()) : 0, extent});
      given->given = extent;
    }
    (row ? rows : sides).append(pane);
    (row ? rowExtents : sideExtents).append(extent);
  }
  // Widths and heights need separate calls, and each extent must stand at the same index as its
  // pane.
  if (!sides.isEmpty()) resizeDocks(sides, sideExtents, Qt::Horizontal);
  if (!rows.isEmpty()) resizeDocks(rows, rowExtents, Qt::Vertical);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A window made smaller leaves the lists their room: the panes that reach further than a first start
  // would lay them give way to that.
  if (!event->oldSize().isValid()) return;
  if (event->size().width() < event->oldSize().width() || event->size().height() < event->oldSize().height())
    SharePanes(true, event->oldSize());
  // Not an else: going from 1000x680 to 900x800 shrinks one side and grows the other, so panes
  // give way first and then the noted ones are looked at again.
  if (event->size().width() > event->oldSize().width() || event->size().height() > event->oldSize().height())
    RestoreGivenWay();
}

// Goes through the panes noted by SharePanes and enlarges them as far as the window allows. An
// entry is dropped once its pane is back at its old extent or is no longer eligible.
void CMainFrame::RestoreGivenWay() {
  const BatchPaneExtents extents = BatchPaneExtentsFor(width(), height());
  QList<QDockWidget*> sides, rows;
  QList<int> sideExtents, rowExtents;
  for (auto given = m_givenWay.begin(); given != m_givenWay.end();) {
    QDockWidget* pane = m_panes->Pane(given.key());
    const Qt::DockWidgetArea area = pane ? dockWidgetArea(pane) : Qt::NoDockWidgetArea;
    const bool row = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    const int now = pane ? (row ? pane->height() : pane->width()) : 0;
    // Hidden, floating or sized by the user since: nothing to give back.
    if (!pane || pane->isHidden() || pane->isFloating() || std::abs(now - given->given) > 8) {
      // erase returns the next entry, which is why the loop header has no step of its own.
      given = m_givenWay.erase(given);
      continue;
    }
    const int window = row ? height() : width();
    const int share = row ? extents.operations : given.key() == kPaneSearch ? extents.search : extents.explorer;
    const bool whole = window >= given->window;
    // Until the window is back at its noted extent, the pane gets the larger of its present size
    // and its share, capped at the old extent. With 300 noted, 210 now and a share of 255, it gets
    // 255; once the window is whole again it gets 300.
    const int extent = whole ? given->extent : std::min(given->extent, std::max(now, share));
    (row ? rows : sides).append(pane);
    (row ? rowExtents : sideExtents).append(extent);
    // The next size check compares with this value, so it must follow what is handed out now.
    given->given = extent;
    given = whole ? m_givenWay.erase(given) : std::next(given);
  }
  if (!sides.isEmpty()) resizeDocks(sides, sideExtents, Qt::Horizontal);
  if (!rows.isEmpty()) resizeDocks(rows, rowExtents, Qt::Vertical);
}

void CMainFrame::RestorePlacementAndShow() {
  // Done before show, so the window does not first appear in a default place and then jump.
  parvel_ui::RestoreWindowPlacement(*this, m_store, kBatchProgramKeyPath, kPlacementName);
  show();
}

// CreateCommands must have run, because Command looks the action up in m_commands and gives null
// for an id that is not there.
void CMainFrame::AddCommands(QWidget* into, std::initializer_list<BatchCommand> commands) {
  for (BatchCommand command : commands) {
    if (command != BatchCommand::None) {
      into->addAction(Command(command));
      continue;
    }
    // A menu and a toolbar both draw an action marked so as their separator.
    auto* separator = new QAction(into);
    separator->setSeparator(true);
    into->addAction(separator);
  }
}

void CMainFrame::BuildMenus() {
  using C = BatchCommand;
  // Must come first: the menus here, and later the toolbar, only place actions that already exist.
  CreateCommands();
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("Menu Bar"));

  AddCommands(bar->addMenu(QStringLiteral("&File")),
              {C::NewSearch, C::OpenSearch, C::SaveSearch, C::SaveSearchAs, C::None, C::RecentFile, C::None, C::Exit});
  AddCommands(bar->addMenu(QStringLiteral("&View")),
              {C::Toolbar, C::StatusBar, C::None, C::ExplorerPane, C::SearchPane, C::OperationPane});
  // F6 and Shift+F6 walk through the panes.
  auto* next = new QAction(this);
  next->setShortcut(QKeySequence(Qt::Key_F6));
  connect(next, &QAction::triggered, this, [this] { m_panes->FocusNextPane(true); });
  auto* previous = new QAction(this);
  previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
  connect(previous, &QAction::triggered, this, [this] { m_panes->FocusNextPane(false); });
  // Added to the window itself, since no menu holds these two and a shortcut works only when its
  // action belongs to a widget.
  addActions({next, previous});

  AddCommands(bar->addMenu(QStringLiteral("&Operations")),
              {C::SelectAll, C::DeselectAll, C::InvertSelection, C::None, C::UnZip, C::Test, C::Delete, C::None,
               C::UuEncode, C::XxEncode});
  AddCommands(bar->addMenu(QStringLiteral("&Action")), {C::StartSearch, C::StopSearch});
  BuildSkinsMenu(bar->addMenu(QStringLiteral("&Skins")));
  AddCommands(bar->addMenu(QStringLiteral("&Help")), {C::HelpTopics, C::TipOfTheDay, C::None, C::HomePage,
                                                      C::MoreDownloads, C::SupportPage, C::None, C::About});

  bar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& at) {
    QMenu* menu = createPopupMenu();
    // popup returns at once and the menu's parent is the frame, so without this attribute each
    // right click would leave another menu alive until the frame goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(bar->mapToGlobal(at));
  });
}

void CMainFrame::BuildToolbar() {
  using C = BatchCommand;
  m_toolbar = addToolBar(QStringLiteral("Standard"));
  // QMainWindow's saved state finds a toolbar by its object name; renaming it would cut it off
  // from stored layouts.
  m_toolbar->setObjectName(QStringLiteral("Standard"));
  m_toolbar->setIconSize(QSize(16, 16));
  AddCommands(m_toolbar,
              {C::NewSearch, C::OpenSearch, C::SaveSearch, C::None, C::StartSearch, C::StopSearch, C::None, C::About});
  connect(m_toolbar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommands);
}

// QMainWindow calls this for right clicks on its toolbars and dock widgets, and the menu bar's
// handler calls it too. A new menu is made for each call, and the caller sees to its deletion.
QMenu* CMainFrame::createPopupMenu() {
  auto* menu = new QMenu(this);
  AddCommands(menu, {BatchCommand::Toolbar, BatchCommand::StatusBar, BatchCommand::None, BatchCommand::Customize});
  return menu;
}

// The reverse lookup turns a menu's action into its command id and yields 0 for actions that are
// no commands, such as separators.
std::vector<CustomizeCategory> CMainFrame::CommandCategories() const {
  // The menus of the menu bar, then every command once.
  std::vector<CustomizeCategory> categories =
      MenuCommandCategories(*menuBar(), [this](QAction* action) { return m_commands.key(action, 0); });
  // Must stay the last step: LoadCommandBars takes the final category as the complete list of
  // commands.
  AppendAllCommands(categories);
  return categories;
}

void CMainFrame::LoadCommandBars() {
  const std::vector<CustomizeCategory> categories = CommandCategories();
  std::vector<KeyCommand> commands;
  for (const CustomizeCommand& command : categories.back().commands) {
    // The row is used unchecked, so every id in the last category needs one; a row without a key
    // gives an empty default.
    const char* key = CommandRow(static_cast<BatchCommand>(command.id))->key;
    commands.push_back({command.id, command.text.toStdString(), key ? key : ""});
  }
  m_keys = std::make_unique<CKeyboardAssignments>(std::move(commands));
  // Keys that work without a command of their own, or in the edit fields.
  const std::pair<const char*, const char*> reserved[] = {{"F6", "Next Pane"},  {"Shift+F6", "Previous Pane"},
                                                          {"Ctrl+C", "Copy"},   {"Ctrl+X", "Cut"},
                                                          {"Ctrl+V", "Paste"},  {"Ctrl+Z", "Undo"},
                                                          {"Ctrl+Ins", "Copy"}, {"Shift+Ins", "Paste"},
                                                          {"Shift+Del", "Cut"}, {"Alt+Backspace", "Undo"}};
  // Reserved before the stored keys are parsed, so that these keys are already known as taken by
  // then.
  for (const auto& [key, use] : reserved) m_keys->Reserve(key, use);

  BatchCommandBarState state;
  state.Load(m_store);
  m_keys->Parse(state.keys);
  // Only a command whose key differs from its default is touched; the others keep the shortcut
  // their action already has.
  for (const KeyCommand& command : m_keys->Commands())
    if (m_keys->Key(command.id) != command.defaultKey)
      ApplyShortcut(*m_commands[command.id], QString::fromStdString(m_keys->Key(command.id)));
  m_toolbar->setVisible(state.toolbarShown);
}

void CMainFrame::SaveCommandBars() {
  BatchCommandBarState state;
  // isHidden tells whether the toolbar itself was switched off. isVisible would also be false
  // while the whole window is hidden, and the toolbar would then be stored as off.
  state.toolbarShown = !m_toolbar->isHidden();
  state.keys = m_keys->Format();
  state.Save(m_store);
}

// Runs the sheet modally. A key it reports goes onto the action at once, and an id without an
// action is skipped; closeEvent stores the keys through SaveCommandBars.
void CMainFrame::ShowCustomizeSheet() {
  CBatchCustomizeSheet sheet(
      *m_keys, CommandCategories(),
      [this](int id, const QString& key) {
        if (QAction* command = m_commands.value(id)) ApplyShortcut(*command, key);
      },
      this);
  if (m_customizeHook) m_customizeHook(sheet);
  sheet.exec();
}

void CMainFrame::BuildSkinsMenu(QMenu* skins) {
  using C = BatchCommand;
  // One exclusive group spans both skin menus, so checking a skin under More Skins unchecks the
  // one in the main list.
  m_skinGroup = new QActionGroup(this);
  m_skinGroup->setExclusive(true);
  const auto add = [this](QMenu* menu, std::initializer_list<C> commands) {
    AddCommands(menu, commands);
    for (C command : commands) m_skinGroup->addAction(Command(command));
  };
  add(skins, {C::SkinDefault, C::SkinWindowsXP, C::SkinOfficeXP, C::SkinOffice2003, C::SkinCustomOffice});
  add(skins->addMenu(QStringLiteral("More Skins")),
      {C::SkinIcy, C::SkinMacintosh, C::SkinGray, C::SkinGradient, C::SkinBevel, C::SkinFancy});
  // Kept out of the group, so it can be switched without unchecking the chosen skin.
  AddCommands(skins, {C::None, C::VisioBars});
}

void CMainFrame::BuildPanes() {
  m_panes = new CBatchPaneManager(this);
  // This object stays a hidden child of the frame; what gets docked is the window its
  // CreatePaneWindow returns in the factory below.
  m_operationPane = new COperationPaneWnd(this);
  m_operationPane->setParent(this);
  m_operationPane->hide();
  m_panes->CreatePane(kPaneFilesExplorer, QStringLiteral("Files Explorer"), Qt::LeftDockWidgetArea, 250,
                      [this] { return new CLeftTreeAndComboFilterPanel(this); });
  // m_searchPane is set inside this factory and is null until the manager has run it, so code that
  // uses it has to test it first.
  m_panes->CreatePane(kPaneSearch, QStringLiteral("Search Dialog"), Qt::RightDockWidgetArea, 300, [this] {
    m_searchPane = new CQuorlixSearchZipsPane(this);
    connect(m_searchPane, &CQuorlixSearchZipsPane::runningChanged, this, &CMainFrame::UpdateCommands);
    return static_cast<QWidget*>(m_searchPane);
  });
  // m_operationPane is a QPointer, so if the object has been deleted the factory returns null
  // instead of using a dangling pointer.
  m_panes->CreatePane(
      kPaneZipOperation, QStringLiteral("ZIP Batch Operation"), Qt::BottomDockWidgetArea, 160,
      [this]() -> QWidget* { return m_operationPane ? m_operationPane->CreatePaneWindow(nullptr) : nullptr; });
  connect(m_panes, &CBatchPaneManager::aboutRequested, this, &CMainFrame::OnAppAbout);
  connect(m_panes, &CBatchPaneManager::panesChanged, this, &CMainFrame::UpdateCommands);
}

void CMainFrame::CreateDispatcher() {
  // A second call keeps the existing dispatcher.
  if (!m_dispatcher)
    m_dispatcher = std::make_unique<CArchiveDispatcher>(nullptr, this, BatchOperationCallback, nullptr);
}

void CMainFrame::OnAppAbout() {
  CAboutBoxGenericModule about(QStringLiteral("Parvel Ostrel Quendar Edition v10"),
                               QString::fromStdString(CUtilityKit::GetModulePath(nullptr, kHelpFileName)), this, true);
  about.DoModal();
}

// The help file's default topic, shown as the suite's other programs show theirs; a failure is told.
void CMainFrame::OnHelpTopics() {
  CUtilityKit::ShowHtmlHelp(CUtilityKit::GetModulePath(nullptr, kHelpFileName).c_str(), "", kMakerOnlineHelpBase, true);
}

void CMainFrame::ShowTipOfTheDay(bool atStartUp) {
  // The user's start-up choice counts only at start; when asked for otherwise, the tip is shown
  // regardless.
  if (atStartUp && !CParvelOstrelSpecialTipOfTheDay::ShowsAtStartUp()) return;
  // The program's folder is not writable here: the tips file lives in the user's data folder.
  const std::string folder = safefs::DataHome() + "/parvel";
  const std::string path = folder + "/" + kBatchTipsFileName;
  // An existing file is left as it is, so tips edited by the user survive.
  if (!CUtilityKit::FileExists(path)) {
    CUtilityKit::CreateFolderTree(folder);
    // Written whole, so a second copy starting at the same time never reads half a tips file.
    safefs::ReplaceFileContents(path,
                                "You can easily change the appearance of your application to look like Office XP "
                                "with a single click\n"
                                "Drop ZIP files from your file manager onto a list to add them to it\n"
                                "Press F6 to move from one pane to the next");
  }
  CParvelOstrelSpecialTipOfTheDay tip(QString::fromStdString(path), atStartUp ? nullptr : this);
  tip.DoModal();
}

// When an answer function is set, show is not called at all, so a caller must not rely on side
// effects of show.
int CMainFrame::Ask(const QString& valueName, const std::function<int()>& show) {
  return m_answer ? m_answer(valueName) : show();
}

void CMainFrame::SetStatusText(const QString& text) {
  // A null text leaves the line unchanged, while an empty but non-null one clears it.
  if (text.isNull()) return;
  statusBar()->showMessage(text);
}

// A given text takes precedence: the number is then passed as -1. With a null text and number 5,
// the format gets an empty text and 5. An id that loads no text leaves the status line as it was.
void CMainFrame::ShowStatusMessage(int textId, const QString* text, int number) {
  const QString format = CStringTable::Load(textId);
  if (format.isEmpty()) return;
  SetStatusText(FormatWarnMessage(format, text ? *text : QString(), text ? -1 : number));
}

void CMainFrame::SetTitleText(const QString& text) {
  if (text.isNull()) return;
  // Both values go into a single arg call, so a project name that itself contains %1 or %2 is not
  // substituted again.
  setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromLatin1(kWindowTitle), text));
}

// Null until BuildPanes' predecessor in Create, the tab view, exists; with activate its tab comes
// to the front before the list is returned.
CExplorerListViewReport* CMainFrame::GetExplorerListView(bool activate) {
  if (!m_tabView) return nullptr;
  if (activate) m_tabView->ActivateView(m_tabView->ExplorerList());
  return m_tabView->ExplorerList();
}

CQuorlixSearchListReportView* CMainFrame::GetSearchResultView(bool activate) {
  if (!m_tabView) return nullptr;
  if (activate) m_tabView->ActivateView(m_tabView->SearchResult());
  return m_tabView->SearchResult();
}

CAdvancedItemsListViewReport* CMainFrame::GetActiveListView() const {
  return m_tabView ? m_tabView->GetCurrentView() : nullptr;
}

void CMainFrame::AddExplorerListRow(const _ZIP_SEARCH_VECTOR_ITEM& record) {
  if (m_tabView) m_tabView->ExplorerList()->AddZipItemRow(record, QString(), false);
}

void CMainFrame::AddSearchResultRow(const _ZIP_SEARCH_VECTOR_ITEM& record) {
  if (m_tabView) m_tabView->SearchResult()->AddZipItemRow(record, QString(), false);
}

void CMainFrame::ShowListTab(int index) {
  if (m_tabView) m_tabView->setCurrentIndex(index);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Set once an exit is settled. The repeated close that follows a stopped search passes straight
  // through, without storing or asking again.
  if (m_closing) {
    QMainWindow::closeEvent(event);
    return;
  }
  if (m_operationPane) m_operationPane->StoreSplitterWidth();
  // The form goes into the project named in the pane's box; without a name nothing is asked at exit.
  if (m_searchPane && !m_searchPane->ProjectBox()->currentText().isEmpty()) m_searchPane->OnSaveSearchProject();
  // Stored before the question below, while the window is still shown; an exit the user then calls
  // off has stored them as well.
  parvel_ui::SaveWindowLayout(*this, m_store, kBatchProgramKeyPath, kLayoutName);
  parvel_ui::SaveWindowPlacement(*this, m_store, kBatchProgramKeyPath, kPlacementName);
  SaveCommandBars();
  if (m_searchPane && m_searchPane->Running()) {
    // The search runs inside a handler further down the stack: the window closes once it has returned.
    event->ignore();
    const int answer = Ask(QStringLiteral("StopAndeXit"), [this] {
      CWarnMessageBoxOnOff box(batch_text::StopAndExitHeadline, batch_text::StopAndExitMessage, "StopAndeXit", this,
                               QString(), -1, false, 0);
      return box.DoModal();
    });
    // Any answer but OK leaves the search running and the window open, since the event has already
    // been ignored.
    if (answer != IDOK) return;
    hide();
    m_closing = true;
    // The flag and this connection are in place before the stop is requested, so a searchFinished
    // raised during the request is not missed. The queued close comes after the search's handler
    // has returned, and then takes the early path above.
    connect(m_searchPane, &CQuorlixSearchZipsPane::searchFinished, this, &QWidget::close, Qt::QueuedConnection);
    m_searchPane->RequestStop();
    return;
  }
  m_closing = true;
  QMainWindow::closeEvent(event);
}
