#include "desk/archive/window/archive_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

#include "common/operation_callback.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/jobs/archive_view_jobs.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_window_job_host.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/window/main_frame_services.h"
#include "desk/commands/desk_commands.h"

namespace {

QString StatusText(int id, int number) {
  return QString::asprintf(CStringTable::Load(id).toUtf8().constData(), number);
}

void ShowStatus(IMainFrameServices* main, const QString& text) {
  if (main) main->ShowStatusText(text);
}

// Raises the main frame's busy flag for a scope and lowers it on every way out.
class BusyScope {
 public:
  BusyScope(IMainFrameServices* main, bool raise) : m_main(raise ? main : nullptr) {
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

// The wait cursor for a scope.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CParvelOstrelQenListView::CParvelOstrelQenListView(const ArchiveWindowServices& services, QWidget* parent)
    : CGroupingReportView(parent),
      m_services(services),
      m_archive(this, &operation_progress::Forward, services.engine),
      m_model(&m_archive.Browser()),
      m_host(std::make_unique<CArchiveWindowJobHost>(this)) {
  AddArchiveWindowTexts();
  SetReportModel(&m_model);
  // The rows' own order is by name, descending.
  SetOwnArrangement(list_column::Name, true);
  setAcceptDrops(true);
  setSortingEnabled(false);
  QHeaderView* head = header();
  head->setSectionsClickable(true);
  head->setSortIndicatorShown(true);
  head->setSortIndicator(-1, Qt::AscendingOrder);
  // Icon columns as narrow as their pictures; the others at least wide enough for their caption, and
  // those whose values have one form for the widest of them, in the bold of folder rows: a whole date,
  // a CRC.
  const QFontMetrics metrics = fontMetrics();
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold);
  const auto widestValue = [](int column) {
    switch (column) {
      case list_column::Modified:
        return QStringLiteral("00/00/0000  00:00:00");
      case list_column::Crc:
        return QStringLiteral("0x00000000");
      default:
        return QString();
    }
  };
  for (int column = 0; column < list_column::Count; ++column) {
    int width = metrics.horizontalAdvance(CArchiveListModel::Caption(column)) + 24;
    if (column == list_column::Name) width = std::max(width, 120);
    if (const QString widest = widestValue(column); !widest.isEmpty())
      width = std::max(width, boldMetrics.horizontalAdvance(widest) + kValueMargin);
    head->resizeSection(column, column <= list_column::Importance ? 26 : width);
  }
  // A click sorts by its column, ascending; a second click on the same column reverses. The header
  // has already moved its indicator by its own rule when the click arrives, so the order is decided
  // from the sort the list last applied.
  connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
    SortByColumn(
        column, column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  const auto text = [](int id) { return CStringTable::Load(id); };
  SetHeaderMenu({.columns = text(archive_text::Columns),
                 .arrangeBy = text(archive_text::ArrangeBy),
                 .showInGroups = text(archive_text::ShowInGroups),
                 .sortAscending = text(archive_text::SortAscending),
                 .sortDescending = text(archive_text::SortDescending),
                 .groupByField = text(archive_text::GroupByField),
                 .groupByBox = text(archive_text::GroupByBox),
                 .removeColumn = text(archive_text::RemoveColumn),
                 .fieldChooser = text(archive_text::FieldChooser),
                 .alignment = text(archive_text::Alignment),
                 .alignLeft = text(archive_text::AlignLeft),
                 .alignRight = text(archive_text::AlignRight),
                 .centre = text(archive_text::AlignCenter),
                 .bestFit = text(archive_text::BestFit),
                 .columnsFirst = true});
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { ActivateSelectedRow(); });
  connect(this, &CParvelOstrelQenListView::viewFileRequested, this, &CParvelOstrelQenListView::ViewFile);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateSelectionTotals();
    emit commandStatesChanged();
  });
}

CParvelOstrelQenListView::~CParvelOstrelQenListView() {
  if (m_operationRunning) EndOperation();
  RemoveViewFolders();
}

int CParvelOstrelQenListView::LoadArchive(const QString* path, const QString* folder) {
  const QString archive = path ? *path : m_archive.Path();
  const QString inside = folder ? *folder : m_archive.Browser().GetCurrentFolder();
  if (archive.isEmpty()) return 1;
  return ListArchive(archive, inside, true);
}

int CParvelOstrelQenListView::OpenAndListArchive(const QString& path, const QString& folder) {
  return ListArchive(path, folder, false);
}

int CParvelOstrelQenListView::ListArchive(const QString& path, const QString& folder, bool showFolder) {
  // A failed load leaves no rows of the previous archive behind the new path.
  m_archive.SetPath(path);
  m_archive.Browser().SetCurrentFolder(folder);
  m_model.ClearRows();
  m_archive.ForgetMembers();
  emit commandStatesChanged();
  // The folder is shown inside the listing's bracket, so its progress window moves until the rows are
  // made and is gone as soon as they are there.
  const auto lastStep = [this, &folder, showFolder](const archive_jobs::ListStep& step) {
    if (m_tree) {
      ResetTreeForArchive();
      m_tree->BuildFolderTree(m_archive.Browser().Members());
    }
    step(40);
    m_archive.Browser().SetCurrentFolder(folder);
    if (!showFolder) return;
    m_archive.Browser().BuildFolderEntries(folder);
    step(70);
    ShowBuiltFolder();
  };
  const archive_jobs::ListOutcome listed = archive_jobs::CListJob(Services()).Run(m_archive, lastStep);
  if (!listed.begun) return -1;
  if (listed.result != 0) {
    ResetTreeForArchive();
    return listed.result;
  }
  emit commandStatesChanged();
  return 0;
}

void CParvelOstrelQenListView::RelistKeepingMarks() {
  QHash<QString, std::int32_t> marks;
  for (const ArchiveItemRecord& member : m_archive.Browser().Members())
    if (member.checkOutMark != 0) marks.insert(RecordText(member.Name()), member.checkOutMark);
  const QString folder = m_archive.Browser().GetCurrentFolder();
  if (OpenAndListArchive(QString(m_archive.Path()), folder) != 0) return;
  for (ArchiveItemRecord& member : m_archive.Browser().MutableMembers())
    member.checkOutMark = marks.value(RecordText(member.Name()), 0);
  ShowFolder(&folder);
}

void CParvelOstrelQenListView::ShowFolder(const QString* folder) {
  const QString shown = folder ? *folder : m_archive.Browser().GetCurrentFolder();
  m_archive.Browser().BuildFolderEntries(shown);
  ShowBuiltFolder();
}

void CParvelOstrelQenListView::ShowBuiltFolder() {
  FillListFromArchive();
  selectionModel()->clearCurrentIndex();
  ShowPreviewLines(!m_archive.CheckOutQueue().IsEmpty());
  // A fill drops the selection without telling the selection model's watchers.
  emit commandStatesChanged();
}

void CParvelOstrelQenListView::ShowPreviewLines(bool on) {
  SetPreviewTextsPresent(m_model.HasPreviewTexts());
  SetPreviewMode(on);
}

int CParvelOstrelQenListView::FillListFromArchive() {
  const int count = static_cast<int>(m_archive.Browser().Entries().size());
  if (count == 0) {
    m_model.ClearRows();
    return 1;
  }
  // Inside an operation the frame is busy already, and lowering its flag here would let waiting work in.
  BusyScope busy(MainFrame(), count > kBusyFillThreshold && !m_operationRunning);
  m_memberCount = count;
  ShowStatus(MainFrame(), StatusText(archive_text::InsertingItems, count));
  m_model.ResetRows();
  FitSizeColumns();
  ApplyHeaderSort();
  ShowStatus(MainFrame(), StatusText(archive_text::ItemsInList, m_memberCount));
  return 0;
}

void CParvelOstrelQenListView::FitSizeColumns() {
  std::uint64_t original = 0;
  std::uint64_t compressed = 0;
  for (const FolderEntry& entry : m_archive.Browser().Entries()) {
    if (entry.folder) continue;
    original = std::max(original, entry.uncompressedTotal);
    compressed = std::max(compressed, entry.compressedTotal);
  }
  const QFontMetrics metrics = fontMetrics();
  const std::pair<int, std::uint64_t> columns[] = {{list_column::Original, original},
                                                   {list_column::Compressed, compressed}};
  for (const auto& [column, largest] : columns) {
    const int needed = metrics.horizontalAdvance(QString::number(largest)) + kValueMargin;
    if (header()->sectionSize(column) < needed) header()->resizeSection(column, needed);
  }
}

void CParvelOstrelQenListView::SortByColumn(int column, Qt::SortOrder order) {
  m_sortColumn = column;
  m_sortOrder = order;
  header()->setSortIndicator(column, order);
  ApplyHeaderSort();
}

void CParvelOstrelQenListView::ApplyHeaderSort() {
  if (m_sortColumn < 0) return;
  m_model.sort(m_sortColumn, m_sortOrder);
  ShowPreviewLines(!m_archive.CheckOutQueue().IsEmpty());
}

void CParvelOstrelQenListView::ShowFolderAndSelect(const QString& folder, bool selectInTree) {
  ShowFolder(&folder);
  if (selectInTree && m_tree) m_tree->TreeCtrl()->SelectFolderPath(folder);
}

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
  const Activation activation = m_archive.Browser().Activate(position);
  switch (activation.kind) {
    case Activation::ShowFolder:
      ShowFolderAndSelect(activation.folder, selectInTree);
      break;
    case Activation::ViewFile:
      emit viewFileRequested(activation.member);
      break;
    case Activation::Nothing:
      break;
  }
}

bool CParvelOstrelQenListView::BeginOperation() {
  if (m_operationRunning) return false;
  if (operation_progress::RunningDialog()) return false;  // another window's operation: one at a time per process
  m_failures = {};
  IMainFrameServices* main = MainFrame();
  auto* dialog = new COperationProgressDlg(main && main->Window() ? main->Window() : window());
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  if (main) {
    dialog->SetStatusSink([main](const std::string& text) { main->ShowStatusText(QString::fromStdString(text)); });
    if (main->Options()) dialog->UseEncryptionDialog(main->Options());
  }
  dialog->ResetProgress();
  dialog->ShowWhenLong();
  operation_progress::SetRunningDialog(dialog, [this](std::uint32_t code, const char* text) {
    archive_commands::NoteMemberFailure(m_failures, code, text);
  });
  if (main) main->SetOperationRunning(true);
  m_operationRunning = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_waitCursor = true;
  return true;
}

void CParvelOstrelQenListView::EndOperation() {
  if (COperationProgressDlg* dialog = operation_progress::RunningDialog()) {
    operation_progress::SetRunningDialog(nullptr);
    dialog->hide();
    delete dialog;
  }
  if (IMainFrameServices* main = MainFrame()) main->SetOperationRunning(false);
  m_operationRunning = false;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (m_waitCursor) QApplication::restoreOverrideCursor();
  m_waitCursor = false;
}

SelectionTotals CParvelOstrelQenListView::SelectedTotals() const {
  std::vector<int> positions;
  for (int row : SelectedReportRows()) positions.push_back(m_model.EntryPosition(row));
  return m_archive.Browser().TotalsOf(positions);
}

void CParvelOstrelQenListView::UpdateSelectionTotals() {
  if (m_frame) m_frame->UpdateSelectionProperties(SelectedTotals());
}

void CParvelOstrelQenListView::ResetTreeForArchive() {
  if (!m_tree) return;
  if (!m_archive.Path().isEmpty()) m_tree->SetArchivePath(m_archive.Path());
  m_tree->ResetRoot();
}

void CParvelOstrelQenListView::keyPressEvent(QKeyEvent* event) {
  if (DroppedForRunningOperation(MainFrame())) return;
  UpdateSelectionTotals();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ActivateSelectedRow();
    return;
  }
  CGroupingReportView::keyPressEvent(event);
}

void CParvelOstrelQenListView::mousePressEvent(QMouseEvent* event) {
  if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
      DroppedForRunningOperation(MainFrame()))
    return;
  CGroupingReportView::mousePressEvent(event);
}

void CParvelOstrelQenListView::contextMenuEvent(QContextMenuEvent* event) {
  if (DroppedForRunningOperation(MainFrame())) return;
  if (IMainFrameServices* main = MainFrame())
    main->ShowContextMenu(this, IMainFrameServices::kArchiveListMenu, CommandId(DeskCommand::ExtractFiles));
  event->accept();
}

// Files dropped on the list are taken (so the desktop shows no refusal) and have no effect.
void CParvelOstrelQenListView::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }
void CParvelOstrelQenListView::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }
void CParvelOstrelQenListView::dropEvent(QDropEvent* event) { event->accept(); }

void CParvelOstrelQenListView::SortColumn(int column, Qt::SortOrder order) { SortByColumn(column, order); }

Qt::Alignment CParvelOstrelQenListView::ColumnAlignment(int column) const { return m_model.Alignment(column); }

void CParvelOstrelQenListView::SetColumnAlignment(int column, Qt::Alignment alignment) {
  m_model.SetAlignment(column, alignment);
}

void CParvelOstrelQenListView::HeaderColumnsChanged() { ShowPreviewLines(!m_archive.CheckOutQueue().IsEmpty()); }
