// The main frame's archive windows: their tabs, what the frame does for them, and the open road's
// services that make and find them.
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/ui/widgets/path_elision.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/archive_window_link.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/tab_succession.h"

// Null when there is no area, no active window, or an active window of another kind, such as the
// start page. Callers have to test for it.
CChildFrame* CMainFrame::ActiveArchiveWindow() const {
  return m_area ? qobject_cast<CChildFrame*>(m_area->activeSubWindow()) : nullptr;
}

void CMainFrame::SetFullTabNames(bool full) {
  m_fullTabNames = full;
  LabelTabs();
}

// Tab i is paired with window i of the area's list, which is in creation order by default. An area
// without a tab bar has nothing to label.
void CMainFrame::LabelTabs() {
  QTabBar* tabs = m_area ? m_area->findChild<QTabBar*>() : nullptr;
  if (!tabs) return;
  constexpr int kFixedTabCharacters = 32;
  const QFontMetrics metrics(tabs->font());
  // The short label's width in pixels: with an average character of 7 pixels, 32 characters give
  // 224. Longer file names are elided to fit.
  const int fixed = metrics.averageCharWidth() * kFixedTabCharacters;
  const QList<QMdiSubWindow*> windows = m_area->subWindowList();
  // Both counts bound the loop, so a tab without a window yet, or a window without a tab, is
  // passed over.
  for (int i = 0; i < tabs->count() && i < windows.size(); ++i) {
    const QString title = windows[i]->windowTitle();
    // Short tabs name the archive alone; the tip holds its whole path.
    const QString label = m_fullTabNames ? title : ElidePathKeepingName(QFileInfo(title).fileName(), metrics, fixed);
    // This runs at each activation, so tabs that already read right are left alone.
    if (tabs->tabText(i) != label) tabs->setTabText(i, label);
    if (tabs->tabToolTip(i) != title) tabs->setTabToolTip(i, title);
  }
}

// QMdiArea passes null when no window is active. The title then falls back to the plain one and
// the status line stays as it is.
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

// Services of the archive windows.

int CMainFrame::OpenArchive(const QString& path, const QString* subFolder, bool addToHistory) {
  // Returns 0 when the archive opened, which callers test for. A null subFolder reaches the road
  // as an empty string.
  const int result =
      m_road.OpenArchive(path.toStdString(), subFolder ? subFolder->toStdString() : std::string(), addToHistory);
  // Opens put off by RetryWhenIdle get their turn once neither the road nor an operation is busy.
  // The zero timer lets this call unwind first, so they do not run inside it.
  if (!m_road.Busy() && !m_operation.Running() && !m_waiting.empty())
    QTimer::singleShot(0, this, &CMainFrame::RunWaitingOpens);
  UpdateCommands();
  return result;
}

// True when an archive was chosen and opened. A running operation, a cancelled dialog and a failed
// open all give false, and the upload command relies on this before it tries again.
bool CMainFrame::OpenArchiveWithDialog() {
  if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return false;
  ShowStatusString(desk_text::RetrievingOpenSettings);
  const COptionsValues::FolderSlot& slot = m_options.folder_slots[0];
  // The status line names the folder the dialog opens in, nothing else.
  QString folder = QString::fromStdString(slot.use_last ? slot.last_used : m_options.Last_OpenZip_Folder);
  // With no folder remembered the dialog starts in the user's home folder.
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
  // Remembered before the open, so the choice is kept even when the archive then fails to load.
  // The folder serves the next dialog when the slot does not ask for the last used one.
  m_options.Last_OpenZip_Folder = CUtilityKit::ExtractFolder(chosen.toStdString());
  m_options.SetLastOpenedArchive(chosen.toStdString().c_str());
  return OpenArchive(chosen, nullptr, true) == 0;
}

void CMainFrame::ShowStatusText(const QString& text) {
  // Each tab's last line comes back with the tab, whoever brings it forward (a click, a later start).
  if (QMdiSubWindow* active = m_area ? m_area->activeSubWindow() : nullptr) {
    // Connected on a window's first line alone; without the test each further line would add
    // another connection. Removing the entry on destruction keeps a later window at the same
    // address from inheriting an old line.
    if (!m_windowStatus.contains(active))
      connect(active, &QObject::destroyed, this, [this](QObject* gone) { m_windowStatus.remove(gone); });
    m_windowStatus.insert(active, text);
  }
  statusBar()->showMessage(text);
  // Painted at once rather than at the next turn of the event loop, so a line set just before long
  // work is seen while that work runs.
  statusBar()->repaint();
}

void CMainFrame::ShowStatusString(int textId) { ShowStatusText(CStringTable::Load(textId)); }

// A text takes precedence over a number, and -1 stands for no number, so -1 itself cannot be
// shown. With neither, the string is shown as loaded.
void CMainFrame::ShowStatusMessage(int textId, const QString* text, int number) {
  const QString format = CStringTable::Load(textId);
  if (text)
    ShowStatusText(FormatWarnMessage(format, *text, -1));
  else if (number != -1)
    ShowStatusText(FormatWarnMessage(format, QString(), number));
  else
    ShowStatusText(format);
}

void CMainFrame::RunWaitingOpens() {
  // Tested again because an open or an operation may have started between the timer being set and
  // this call. The requests then stay in the queue.
  if (m_operation.Running() || m_road.Busy() || m_waiting.empty()) return;
  std::vector<std::function<void()>> waiting;
  // The queue is emptied before the requests run. One that calls RetryWhenIdle again lands in the
  // fresh queue for a later round and does not disturb the loop.
  waiting.swap(m_waiting);
  for (auto& request : waiting) request();
}

int CMainFrame::AskStopCurrentOperation() {
  CChildFrame* frame = ActiveArchiveWindow();
  // Without an archive window the answer is IDNO.
  return frame ? frame->AskStopCurrentOperation() : IDNO;
}

void CMainFrame::CloseActiveArchive() {
  if (QMdiSubWindow* window = m_area->activeSubWindow()) window->close();
}

// The open road's services.

void CMainFrame::RetryWhenIdle(std::function<void()> request) { m_waiting.push_back(std::move(request)); }

void CMainFrame::BringMainWindowForward() {
  // A minimized or hidden window has to be shown again first; raising alone would not bring it
  // back.
  if (isMinimized() || isHidden()) showNormal();
  raise();
  activateWindow();
}

// Collects the links of the archive windows still open. The links are owned by m_links and last
// until their window is destroyed, so callers must not delete or keep them.
std::vector<OpenRoadWindow*> CMainFrame::OpenWindows() {
  // Only a window the tabs still show: a closed one may linger until its deletion comes round.
  const QList<QMdiSubWindow*> shown = m_area->subWindowList();
  std::vector<OpenRoadWindow*> open;
  for (CChildFrame* frame : CChildFrame::ArchiveWindows()) {
    // A window without its list view is left out as well.
    if (!shown.contains(frame) || !frame->ListView()) continue;
    auto& link = m_links[frame];
    // Made on first need and kept, so later calls give the same link for the same window.
    if (!link) link = std::make_unique<ArchiveWindowLink>(frame, m_area);
    open.push_back(link.get());
  }
  return open;
}

int CMainFrame::Recognise(const std::string& path, std::string* reason) {
  // Made at the first call and reused after that.
  if (!m_dispatcher) m_dispatcher = std::make_unique<CArchiveDispatcher>(nullptr, this, nullptr, m_engine);
  std::int32_t count = 0;
  std::int32_t type = 0;
  const int result = m_dispatcher->OpenArchive(path.c_str(), &count, &type, nullptr);
  // The reason is worked out on failure alone, and only if the caller asked for it. It depends on
  // whether the file exists, on the dispatcher's last count result and on there being an engine.
  if (result != 0 && reason)
    *reason = NotRecognisedReason(QFileInfo::exists(QString::fromStdString(path)), m_dispatcher->LastZipCountResult(),
                                  m_engine != nullptr);
  return result;
}

// Makes the window, wires it to the frame, shows it and returns its link, which m_links owns. The
// connections are in place before the window is shown, so state changes during showing already
// reach the frame.
OpenRoadWindow* CMainFrame::CreateWindow(const std::string& path) {
  // Every archive window made enters the program's recent-file list, as a document opened does.
  m_recentFiles.Add(path);
  auto* frame = new CChildFrame(
      {.frame = this, .engine = m_engine, .skinsFolder = {}, .onReadOnlyFileSystem = m_readOnlyCheck}, this);
  // Closing deletes the window, and its destroyed signal then clears the link below.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(QString::fromStdString(path));
  m_tabs->Adopt(frame, [frame] { return frame->IsArchiveReady(); });
  m_area->addSubWindow(frame);
  // By now the window is partly torn down, so the pointer serves as a map key and nothing more.
  // The command update waits for the next turn of the event loop, when the window is gone.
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
  // Assigned without a test, unlike in OpenWindows: a link made there while the window was being
  // shown is replaced by this one.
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

// The entry is stored before the start pages are refreshed, so the refresh can take it in.
void CMainFrame::AddToHistory(const std::string& path) {
  m_history.AddEntry(path.c_str());
  RefreshStartPages();
}
