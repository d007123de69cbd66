/*
 * Shows the members of one archive as a report list, one folder at a time, and lets the user open
 * folders, view files, sort and arrange columns. A load runs in two steps: the dispatcher fills
 * the browser with member records, then the browser builds the entries of one folder and the model
 * shows them as rows. Opening and listing run inside an operation bracket, which owns the progress
 * window, the busy flag and the wait cursor and which only one window can hold at a time. Folder
 * changes go through ShowFolder, so that sort, preview lines and command states follow the new
 * rows.
 */
#include "desk/archive/archive_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

#include "common/operation_callback.h"
#include "common/ui/operation_progress_dlg.h"
#include "common/ui/string_table.h"
#include "desk/archive/archive_folder_tree.h"
#include "desk/archive/archive_texts.h"
#include "desk/archive/archive_window_job_host.h"
#include "desk/archive/child_frame.h"
#include "desk/archive/main_frame_services.h"
#include "desk/archive/operation_progress_adapter.h"
#include "desk/commands/desk_commands.h"

namespace {

IArchiveEngine* g_engine = nullptr;

// The text behind the id must be a printf format with a single %d: ItemsInList with 12 gives "12
// Items Currently in List!". The temporary UTF-8 bytes live until the whole expression is done, so
// the pointer stays valid during formatting.
QString StatusText(int id, int number) {
  return QString::asprintf(CStringTable::Load(id).toUtf8().constData(), number);
}

void ShowStatus(const QString& text) {
  if (IMainFrameServices* main = MainFrameServices()) main->ShowStatusText(text);
}

// Raises the main frame's busy flag for a scope and lowers it on every way out.
class BusyScope {
 public:
  // With raise false the pointer stays null and the destructor does nothing. Otherwise the frame
  // found here is also the one whose flag is lowered.
  explicit BusyScope(bool raise) : m_main(raise ? MainFrameServices() : nullptr) {
    if (m_main) m_main->SetOperationRunning(true);
  }
  ~BusyScope() {
    if (m_main) m_main->SetOperationRunning(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  IMainFrameServices* m_main;
};

// The operation bracket for a scope.
class OperationScope {
 public:
  // BeginOperation can refuse. The result is kept so that a refused scope does not end an
  // operation somebody else is running; test the scope before doing the work.
  explicit OperationScope(CParvelOstrelQenListView* view) : m_view(view), m_begun(view->BeginOperation()) {}
  ~OperationScope() {
    if (m_begun) m_view->EndOperation();
  }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
  explicit operator bool() const { return m_begun; }

 private:
  CParvelOstrelQenListView* m_view;
  bool m_begun;
};

// The wait cursor for a scope.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so every set needs exactly one restore. This scope can
  // therefore nest with the cursor that BeginOperation sets.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Each view hands the engine to its dispatcher while it is being constructed, so this has to be
// called before the first view is created.
void SetArchiveWindowEngine(IArchiveEngine* engine) { g_engine = engine; }

CParvelOstrelQenListView::CParvelOstrelQenListView(QWidget* parent)
    : CGroupingReportView(parent),
      m_model(&m_browser),
      m_dispatcher(std::make_unique<CArchiveDispatcher>(nullptr, this, &OperationProgressAdapter, g_engine)),
      m_host(std::make_unique<CArchiveWindowJobHost>(this)) {
  AddArchiveWindowTexts();
  SetReportModel(&m_model);
  // The rows' own order is by name, descending.
  SetOwnArrangement(list_column::Name, true);
  setAcceptDrops(true);
  // Qt's own sorting stays off, so a header click sorts only through the handler connected below
  // and m_sortColumn and m_sortOrder stay in step with the rows.
  setSortingEnabled(false);
  QHeaderView* head = header();
  head->setSectionsClickable(true);
  head->setSortIndicatorShown(true);
  head->setSortIndicator(-1, Qt::AscendingOrder);
  head->setContextMenuPolicy(Qt::CustomContextMenu);
  // Icon columns as narrow as their pictures; the others at least wide enough for their caption, and
  // the date column for a whole date.
  const QFontMetrics metrics = fontMetrics();
  for (int column = 0; column < list_column::Count; ++column) {
    // For a caption 40 pixels wide this gives 64. The Name column raises that to 120, and an icon
    // column ignores it and takes 26.
    int width = metrics.horizontalAdvance(CArchiveListModel::Caption(column)) + 24;
    if (column == list_column::Name) width = std::max(width, 120);
    if (column == list_column::Modified) width = metrics.horizontalAdvance(QStringLiteral("00/00/0000  00:00:00")) + 16;
    head->resizeSection(column, column <= list_column::Importance ? 26 : width);
  }
  // A click sorts by its column, ascending; a second click on the same column reverses. The header
  // has already moved its indicator by its own rule when the click arrives, so the order is decided
  // from the sort the list last applied.
  connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
    // Clicking column 5 three times sorts ascending, descending, ascending; a click on another
    // column starts again with ascending.
    SortByColumn(
        column, column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  connect(head, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& point) {
    const int column = header()->logicalIndexAt(point);
    // The column is -1 when the click lies past the last section. The menu owns its actions, so it
    // has to stay alive until the chosen action's data has been read; exec returns null when the
    // menu is dismissed.
    std::unique_ptr<QMenu> menu = BuildHeaderMenu(column);
    if (QAction* chosen = menu->exec(header()->mapToGlobal(point))) RunHeaderCommand(chosen->data().toInt(), column);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { ActivateSelectedRow(); });
  connect(this, &CParvelOstrelQenListView::viewFileRequested, this, &CParvelOstrelQenListView::ViewFile);
  // The connection belongs to the selection model in place now. If that model were replaced later,
  // the totals and command states would no longer follow the selection.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateSelectionTotals();
    emit commandStatesChanged();
  });
}

CParvelOstrelQenListView::~CParvelOstrelQenListView() {
  // Closes a bracket still open, since the progress window, busy flag and wait cursor live outside
  // this view and would otherwise stay behind.
  if (m_operationRunning) EndOperation();
  RemoveViewFolders();
}

// A null argument keeps the current value, so two nulls reload the same archive at the same
// folder. Both values are copied first because the listing resets the members they come from.
// Returns 0 on success, 1 when there is no path, -1 when no operation could begin, and otherwise
// the dispatcher's result.
int CParvelOstrelQenListView::LoadArchive(const QString* path, const QString* folder) {
  const QString archive = path ? *path : m_archivePath;
  const QString inside = folder ? *folder : m_browser.GetCurrentFolder();
  if (archive.isEmpty()) return 1;
  const int result = OpenAndListArchive(archive, inside);
  if (result == 0) ShowFolder(&inside);
  return result;
}

int CParvelOstrelQenListView::OpenAndListArchive(const QString& path, const QString& folder) {
  // A failed load leaves no rows of the previous archive behind the new path.
  m_archivePath = path;
  // The model reads from the browser, so its rows are cleared before the browser's data goes.
  m_browser.SetCurrentFolder(folder);
  m_model.ClearRows();
  m_browser.Clear();
  m_installerName.clear();
  emit commandStatesChanged();
  // The scope lasts to the end of the function, so the tree is rebuilt under the same bracket, and
  // the progress window still exists when its cancel flag is read below.
  OperationScope operation(this);
  if (!operation) return -1;
  const QByteArray nativePath = path.toUtf8();
  std::int32_t count = 0;
  std::int32_t type = 0;
  std::int32_t result = m_dispatcher->OpenArchive(nativePath.constData(), &count, &type, &OperationProgressAdapter);
  if (result == 0) {
    m_archiveType = type;
    ArchiveItemVector& members = m_browser.MutableMembers();
    // The size is held at 0 or above before the cast, as a negative value would turn into a huge
    // unsigned one.
    members.reserve(MemberReservation(count, static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(path).size(), 0))));
    result = m_dispatcher->ListItems(nativePath.constData(), &members, &count, &type, &OperationProgressAdapter);
  }
  // A listing stopped from the progress window ends without an error, with the members listed so far.
  m_partialListing = result == 0 && RunningProgressDialog() && RunningProgressDialog()->CancelFlag() != 0;
  // A failed listing may have left some members behind; they are dropped, and the tree goes back
  // to a bare root for the new path.
  if (result != 0) {
    m_browser.Clear();
    ResetTreeForArchive();
    return result;
  }
  if (m_tree) {
    ResetTreeForArchive();
    m_tree->BuildFolderTree(m_browser.Members());
  }
  // Set once more after the tree has been reset and rebuilt, so that the requested folder is the
  // current one whatever those steps did.
  m_browser.SetCurrentFolder(folder);
  FindInstaller();
  emit commandStatesChanged();
  return 0;
}

// Carries the check-out marks over a fresh listing by member name, because listing replaces the
// records. If a.txt had mark 2 it gets 2 back, and a name not seen before gets 0. Members sharing
// a name all receive the last mark stored for it. When the listing fails, the list stays empty and
// no marks are restored.
void CParvelOstrelQenListView::RelistKeepingMarks() {
  QHash<QString, std::int32_t> marks;
  for (const ArchiveItemRecord& member : m_browser.Members())
    if (member.checkOutMark != 0) marks.insert(RecordText(member.Name()), member.checkOutMark);
  const QString folder = m_browser.GetCurrentFolder();
  if (OpenAndListArchive(m_archivePath, folder) != 0) return;
  for (ArchiveItemRecord& member : m_browser.MutableMembers())
    member.checkOutMark = marks.value(RecordText(member.Name()), 0);
  ShowFolder(&folder);
}

void CParvelOstrelQenListView::ShowFolder(const QString* folder) {
  const QString shown = folder ? *folder : m_browser.GetCurrentFolder();
  m_browser.BuildFolderEntries(shown);
  FillListFromArchive();
  selectionModel()->clearCurrentIndex();
  // Needed although the fill may already have done it: the fill reaches the preview lines only
  // through ApplyHeaderSort, which returns early when no sort column is chosen, and not at all for
  // an empty folder.
  ShowPreviewLines(!m_checkOut.IsEmpty());
  // A fill drops the selection without telling the selection model's watchers.
  emit commandStatesChanged();
}

// Callers here turn the lines on while any file is checked out. Whether the rows have preview
// texts is refreshed first, because the rows may have changed since the last call.
void CParvelOstrelQenListView::ShowPreviewLines(bool on) {
  SetPreviewTextsPresent(m_model.HasPreviewTexts());
  SetPreviewMode(on);
}

// Returns 1 when the folder has no entries and 0 when rows were filled in.
int CParvelOstrelQenListView::FillListFromArchive() {
  const int count = static_cast<int>(m_browser.Entries().size());
  if (count == 0) {
    m_model.ClearRows();
    return 1;
  }
  // Exactly kBusyFillThreshold entries leave the flag down; one more raises it until the function
  // returns.
  BusyScope busy(count > kBusyFillThreshold);
  m_memberCount = count;
  ShowStatus(StatusText(archive_text::InsertingItems, count));
  m_model.ResetRows();
  // Has to follow the reset, so that the chosen sort is applied to the new rows and not to the old
  // ones.
  ApplyHeaderSort();
  ShowStatus(StatusText(archive_text::ItemsInList, m_memberCount));
  return 0;
}

// The column and order are stored first because ApplyHeaderSort reads them. Setting the indicator
// overrides the direction the header picked for itself on the click.
void CParvelOstrelQenListView::SortByColumn(int column, Qt::SortOrder order) {
  m_sortColumn = column;
  m_sortOrder = order;
  header()->setSortIndicator(column, order);
  ApplyHeaderSort();
}

void CParvelOstrelQenListView::ApplyHeaderSort() {
  if (m_sortColumn < 0) return;
  m_model.sort(m_sortColumn, m_sortOrder);
  ShowPreviewLines(!m_checkOut.IsEmpty());
}

void CParvelOstrelQenListView::ShowFolderAndSelect(const QString& folder, bool selectInTree) {
  ShowFolder(&folder);
  if (selectInTree && m_tree) m_tree->TreeCtrl()->SelectFolderPath(folder);
}

// Acts on the first selected row only. False means there was no selection or the row has no entry
// behind it; true does not promise that anything opened, since an activation can also be Nothing.
bool CParvelOstrelQenListView::ActivateSelectedRow() {
  const std::vector<int> rows = SelectedReportRows();
  if (rows.empty()) return false;
  const int position = m_model.EntryPosition(rows.front());
  if (position < 0) return false;
  WaitCursor wait;
  ActivateEntry(position, true);
  return true;
}

void CParvelOstrelQenListView::ActivateEntry(int position, bool selectInTree) {
  const Activation activation = m_browser.Activate(position);
  switch (activation.kind) {
    case Activation::ShowFolder:
      ShowFolderAndSelect(activation.folder, selectInTree);
      break;
    case Activation::ViewFile:
      // The constructor connects this signal to ViewFile, so emitting it is what starts the
      // viewing.
      emit viewFileRequested(activation.member);
      break;
    case Activation::Nothing:
      break;
  }
}

// Returns false, with nothing changed, when this view or another window already runs an operation.
// After true, EndOperation must follow; OperationScope sees to that.
bool CParvelOstrelQenListView::BeginOperation() {
  if (m_operationRunning) return false;
  if (RunningProgressDialog()) return false;  // another window's operation: one at a time per process
  // Comes after both refusals, so a refused start does not wipe the failures of the operation
  // still running.
  ClearOperationMemberFailures();
  IMainFrameServices* main = MainFrameServices();
  auto* dialog = new COperationProgressDlg(main && main->Window() ? main->Window() : window());
  // EndOperation deletes the dialog. If closing it did so too, RunningProgressDialog would be left
  // pointing at a destroyed window.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  if (main) {
    dialog->SetStatusSink([main](const std::string& text) { main->ShowStatusText(QString::fromStdString(text)); });
    if (main->Options()) dialog->UseEncryptionDialog(main->Options());
  }
  dialog->ResetProgress();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  // From here until EndOperation, the registered dialog makes BeginOperation refuse in every
  // window of the process.
  SetRunningProgressDialog(dialog);
  if (main) main->SetOperationRunning(true);
  m_operationRunning = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_waitCursor = true;
  return true;
}

void CParvelOstrelQenListView::EndOperation() {
  if (COperationProgressDlg* dialog = RunningProgressDialog()) {
    // Unregistered before it is deleted, so that nothing can reach the dialog while it goes away.
    SetRunningProgressDialog(nullptr);
    dialog->hide();
    delete dialog;
  }
  if (IMainFrameServices* main = MainFrameServices()) main->SetOperationRunning(false);
  m_operationRunning = false;
  // The grabber is looked up across the whole application, so the grab released here may belong to
  // a widget outside this list.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (m_waitCursor) QApplication::restoreOverrideCursor();
  m_waitCursor = false;
}

// The browser is addressed by entry position rather than by report row, so each selected row is
// translated first.
SelectionTotals CParvelOstrelQenListView::SelectedTotals() const {
  std::vector<int> positions;
  for (int row : SelectedReportRows()) positions.push_back(m_model.EntryPosition(row));
  return m_browser.TotalsOf(positions);
}

void CParvelOstrelQenListView::UpdateSelectionTotals() {
  if (m_frame) m_frame->UpdateSelectionProperties(SelectedTotals());
}

void CParvelOstrelQenListView::ResetTreeForArchive() {
  if (!m_tree) return;
  if (!m_archivePath.isEmpty()) m_tree->SetArchivePath(m_archivePath);
  m_tree->ResetRoot();
}

void CParvelOstrelQenListView::keyPressEvent(QKeyEvent* event) {
  if (DroppedForRunningOperation()) return;
  // Counts the selection as it was before the key; if the key changes it, the selectionChanged
  // handler counts again.
  UpdateSelectionTotals();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ActivateSelectedRow();
    return;
  }
  CGroupingReportView::keyPressEvent(event);
}

void CParvelOstrelQenListView::mousePressEvent(QMouseEvent* event) {
  // Other buttons skip the check altogether and reach the base class even during an operation.
  if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) && DroppedForRunningOperation()) return;
  CGroupingReportView::mousePressEvent(event);
}

void CParvelOstrelQenListView::contextMenuEvent(QContextMenuEvent* event) {
  if (DroppedForRunningOperation()) return;
  if (IMainFrameServices* main = MainFrameServices())
    main->ShowContextMenu(this, IMainFrameServices::kArchiveListMenu, CommandId(DeskCommand::ExtractFiles));
  event->accept();
}

// Files dropped on the list are taken (so the desktop shows no refusal) and have no effect.
void CParvelOstrelQenListView::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }
void CParvelOstrelQenListView::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }
void CParvelOstrelQenListView::dropEvent(QDropEvent* event) { event->accept(); }

// Each entry carries a command number for RunHeaderCommand: 500 plus the column shows or hides it,
// 100 plus the column sorts by it, 201 to 203 align, and 1, 2, 3 and 7 act on the clicked column.
// Column 3 thus gives 503 and 103. The ranges must stay apart, so new numbers have to avoid them.
std::unique_ptr<QMenu> CParvelOstrelQenListView::BuildHeaderMenu(int column) {
  auto menu = std::make_unique<QMenu>(this);
  const auto add = [](QMenu* into, const QString& text, int command) {
    QAction* action = into->addAction(text);
    action->setData(command);
    return action;
  };
  const auto text = [](int id) { return CStringTable::Load(id); };
  QMenu* columns = menu->addMenu(text(archive_text::Columns));
  for (int i = 0; i < list_column::Count; ++i) {
    QAction* action = add(columns, CArchiveListModel::Caption(i), 500 + i);
    action->setCheckable(true);
    action->setChecked(!header()->isSectionHidden(i));
  }
  QMenu* arrange = menu->addMenu(text(archive_text::ArrangeBy));
  for (int i = 0; i < list_column::Count; ++i)
    if (!header()->isSectionHidden(i) && !CArchiveListModel::Caption(i).isEmpty())
      add(arrange, CArchiveListModel::Caption(i), 100 + i);
  AddShowInGroupsEntry(arrange, text(archive_text::ShowInGroups), kShowInGroupsCommand);
  add(menu.get(), text(archive_text::SortAscending), 2);
  add(menu.get(), text(archive_text::SortDescending), 3);
  menu->addSeparator();
  AddGroupByFieldEntry(menu.get(), text(archive_text::GroupByField));
  AddGroupByBoxEntry(menu.get(), text(archive_text::GroupByBox));
  menu->addSeparator();
  add(menu.get(), text(archive_text::RemoveColumn), 1);
  AddFieldChooserEntry(menu.get(), text(archive_text::FieldChooser));
  menu->addSeparator();
  QMenu* alignment = menu->addMenu(text(archive_text::Alignment));
  // The mask strips the vertical part, so right aligned and vertically centred still matches Align
  // Right. Without a column, Align Left is ticked.
  const Qt::Alignment current = column >= 0 ? m_model.Alignment(column) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
  const struct {
    int text;
    int command;
    Qt::Alignment alignment;
  } alignments[] = {{archive_text::AlignLeft, 201, Qt::AlignLeft},
                    {archive_text::AlignRight, 202, Qt::AlignRight},
                    {archive_text::AlignCenter, 203, Qt::AlignHCenter}};
  for (const auto& choice : alignments) {
    QAction* action = add(alignment, text(choice.text), choice.command);
    action->setCheckable(true);
    action->setChecked(current == choice.alignment);
  }
  add(menu.get(), text(archive_text::BestFit), 7);
  return menu;
}

void CParvelOstrelQenListView::RunHeaderCommand(int command, int column) {
  if (command >= 500 && command < 500 + list_column::Count) {
    // A visible column is hidden and a hidden one shown.
    SetColumnHidden(command - 500, !header()->isSectionHidden(command - 500));
    return;
  }
  if (command >= 100 && command < 100 + list_column::Count) {
    // Command 103 becomes command 2 on column 3. This sorts ascending even if the column is
    // already sorted, unlike a header click.
    RunHeaderCommand(2, command - 100);
    return;
  }
  if (command == 4) ShowPreviewLines(!m_checkOut.IsEmpty());
  // Grouping commands are tried before the range check, so they also run when the click hit no
  // column; the commands below need a real one.
  if (RunGroupingCommand(command, column, kShowInGroupsCommand)) return;
  if (column < 0 || column >= list_column::Count) return;
  switch (command) {
    case 2:
    case 3:
      SortByColumn(column, command == 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
      break;
    case 1:
      SetColumnHidden(column, true);
      ShowPreviewLines(!m_checkOut.IsEmpty());
      break;
    case 7:
      resizeColumnToContents(column);
      break;
    case 201:
      m_model.SetAlignment(column, Qt::AlignLeft);
      break;
    case 202:
      m_model.SetAlignment(column, Qt::AlignRight);
      break;
    case 203:
      m_model.SetAlignment(column, Qt::AlignHCenter);
      break;
    default:
      break;
  }
}
