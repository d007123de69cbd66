#include "desk/archive/window/archive_list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

#include "common/ui/widgets/string_table.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_folder_tree.h"

namespace {

QString StatusText(int id, int number) {
  return QString::asprintf(CStringTable::Load(id).toUtf8().constData(), number);
}

void ShowStatus(IMainFrameServices* main, const QString& text) {
  if (main) main->ShowStatusText(text);
}

// The wait cursor for a scope.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CParvelOstrelQenListView::CParvelOstrelQenListView(CArchiveWindowController& controller, CArchiveListModel& model,
                                                   QWidget* parent)
    : CGroupingReportView(parent), m_controller(controller), m_model(model) {
  AddArchiveWindowTexts();
  SetReportModel(&m_model);
  // The browser's order, for groups when no column is sorted.
  SetOwnArrangement(list_column::Name, true);
  setAcceptDrops(true);
  setSortingEnabled(false);
  QHeaderView* head = header();
  head->setSectionsClickable(true);
  head->setSortIndicatorShown(true);
  // A list opens by name, ascending, folders first, and its header says so: rows in an order the
  // header does not show read as the archive's own.
  m_sortColumn = list_column::Name;
  m_sortOrder = Qt::AscendingOrder;
  head->setSortIndicator(m_sortColumn, m_sortOrder);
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
  connect(this, &CParvelOstrelQenListView::viewFileRequested, this,
          [this](int member) { m_controller.ViewFile(member); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateSelectionTotals();
    emit commandStatesChanged();
  });
}

CParvelOstrelQenListView::~CParvelOstrelQenListView() = default;

void CParvelOstrelQenListView::ShowBuiltFolder() {
  FillListFromArchive();
  selectionModel()->clearCurrentIndex();
  ShowPreviewLines(!m_controller.CheckOutQueue().IsEmpty());
  // A fill drops the selection without telling the selection model's watchers.
  emit rowsRefilled(SelectedTotals());
  emit commandStatesChanged();
}

void CParvelOstrelQenListView::ShowPreviewLines(bool on) {
  SetPreviewTextsPresent(m_model.HasPreviewTexts());
  SetPreviewMode(on);
}

int CParvelOstrelQenListView::FillListFromArchive() {
  const int count = static_cast<int>(m_controller.Browser().Entries().size());
  if (count == 0) {
    m_model.ClearRows();
    return 1;
  }
  // Inside an operation the program is busy already, and the bracket stays as it is.
  const COperationScope busy = count > kBusyFillThreshold ? m_controller.Bracket().Busy() : COperationScope();
  m_memberCount = count;
  ShowStatus(m_controller.MainFrame(), StatusText(archive_text::InsertingItems, count));
  m_model.ResetRows();
  FitSizeColumns();
  ApplyHeaderSort();
  ShowStatus(m_controller.MainFrame(), StatusText(archive_text::ItemsInList, m_memberCount));
  return 0;
}

void CParvelOstrelQenListView::FitSizeColumns() {
  std::uint64_t original = 0;
  std::uint64_t compressed = 0;
  for (const FolderEntry& entry : m_controller.Browser().Entries()) {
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
  ShowPreviewLines(!m_controller.CheckOutQueue().IsEmpty());
}

void CParvelOstrelQenListView::ShowFolderAndSelect(const QString& folder, bool selectInTree) {
  m_controller.ShowFolder(&folder);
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
  const Activation activation = m_controller.Browser().Activate(position);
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

SelectionTotals CParvelOstrelQenListView::SelectedTotals() const {
  return m_controller.Browser().TotalsOf(SelectedPositions());
}

void CParvelOstrelQenListView::UpdateSelectionTotals() { emit selectionTotalsChanged(SelectedTotals()); }

void CParvelOstrelQenListView::ResetTreeForArchive() {
  if (!m_tree) return;
  if (!m_controller.ArchivePath().isEmpty()) m_tree->SetArchivePath(m_controller.ArchivePath());
  m_tree->ResetRoot();
}

void CParvelOstrelQenListView::keyPressEvent(QKeyEvent* event) {
  if (m_controller.DroppedForRunningOperation()) return;
  UpdateSelectionTotals();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ActivateSelectedRow();
    return;
  }
  CGroupingReportView::keyPressEvent(event);
}

void CParvelOstrelQenListView::mousePressEvent(QMouseEvent* event) {
  if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
      m_controller.DroppedForRunningOperation())
    return;
  CGroupingReportView::mousePressEvent(event);
}

void CParvelOstrelQenListView::contextMenuEvent(QContextMenuEvent* event) {
  if (m_controller.DroppedForRunningOperation()) return;
  emit membersMenuRequested(this);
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

void CParvelOstrelQenListView::HeaderColumnsChanged() { ShowPreviewLines(!m_controller.CheckOutQueue().IsEmpty()); }
