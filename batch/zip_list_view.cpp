/*
 * Shows the ZIP rows and runs the operations on a single ZIP. Rows pass from CZipListModel through
 * a sorting proxy to the grouping layer of the base class, so a position in the view must be
 * mapped back through both before it can address the model. Testing and extracting go through the
 * frame's services and share its session password, which a failure clears; encoding needs no
 * frame. The tab view holds two such lists and keeps track of the one that commands act on.
 */
#include "batch/zip_list_view.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSortFilterProxyModel>

#include "batch/batch_texts.h"
#include "batch/batch_frame_services.h"
#include "common/records/archive_records.h"
#include "common/settings/options_store.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "common/records/zip_result_text.h"
#include "platform/zipkit/zip_result.h"
#include "platform/ui/theme_icons.h"

namespace {

// Unquoted: the ZIP kit reads a quoted item as one literal name, and "*.*" as every member.
constexpr const char* kEveryMember = "*.*";

// Returns an owned string. Callers keep it in a local variable, so the c_str() pointers they hand
// on stay valid for the whole operation.
std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

CAdvancedItemsListViewReport::CAdvancedItemsListViewReport(IBatchFrameServices* frame, QWidget* parent)
    : CGroupingReportView(parent),
      m_model(new CZipListModel(this)),
      m_proxy(new QSortFilterProxyModel(this)),
      m_frame(frame) {
  m_proxy->setSourceModel(m_model);
  m_proxy->setSortRole(CZipListModel::kSortRole);
  // Keeps the chosen order when rows are added or changed later, without a new sort call.
  m_proxy->setDynamicSortFilter(true);
  SetReportModel(m_proxy);
  SetOwnArrangement(CZipListModel::kName, false);
  // A new list shows its group-by box.
  ToggleGroupByBox();
  setSortingEnabled(true);
  // Must follow setSortingEnabled(true), which sorts at once by the header's current column.
  // Column -1 puts the proxy back into the model's order, so new rows appear on top until a column
  // is chosen.
  sortByColumn(-1, Qt::AscendingOrder);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragDropMode(QAbstractItemView::DropOnly);
  // A dropped file goes to row 0 of the model wherever it is let go, so a marker between rows
  // would say nothing true.
  setDropIndicatorShown(false);
  setAcceptDrops(true);
  // Drag events arrive at the viewport, not at the outer widget, so it has to accept them too.
  viewport()->setAcceptDrops(true);
  QHeaderView* top = header();
  top->setStretchLastSection(true);
  top->setSectionsMovable(true);
  top->setSectionResizeMode(CZipListModel::kImage, QHeaderView::Fixed);
  // Indexed by Column. The section standing last is stretched, so its number here does not decide
  // its width.
  const int widths[CZipListModel::kColumnCount] = {24, 180, 90, 160, 200};
  for (int column = 0; column < CZipListModel::kColumnCount; ++column) setColumnWidth(column, widths[column]);
  SetHeaderMenu({.columns = QStringLiteral("Columns"),
                 .arrangeBy = QStringLiteral("Arrange By"),
                 .showInGroups = QStringLiteral("Show in groups"),
                 .sortAscending = QStringLiteral("Sort &Ascending"),
                 .sortDescending = QStringLiteral("Sort Des&cending"),
                 .groupByField = QStringLiteral("&Group by this field"),
                 .groupByBox = QStringLiteral("Group &by box"),
                 .removeColumn = QStringLiteral("&Remove column"),
                 .fieldChooser = QStringLiteral("Field &Chooser"),
                 .alignment = QStringLiteral("A&lignment"),
                 .alignLeft = QStringLiteral("Align Left"),
                 .alignRight = QStringLiteral("Align Right"),
                 .centre = QStringLiteral("Center"),
                 .bestFit = QStringLiteral("Best &Fit")});
  connect(this, &QAbstractItemView::doubleClicked, this, &CAdvancedItemsListViewReport::MarkRead);
}

void CAdvancedItemsListViewReport::AddZipItemRow(const _ZIP_SEARCH_VECTOR_ITEM& record, const QString&, bool dropped) {
  m_model->InsertAtTop(record, dropped);
}

void CAdvancedItemsListViewReport::ClearItems() { m_model->Clear(); }

// Takes an index of the view's own model. ReportRow() turns it into a row of the sorting proxy,
// and mapToSource() turns that into a row of the model; a negative report row is ignored.
void CAdvancedItemsListViewReport::MarkRead(const QModelIndex& index) {
  const int row = ReportRow(index);
  if (row >= 0) m_model->SetRead(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
}

void CAdvancedItemsListViewReport::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    MarkRead(currentIndex());
    // The key stops here and does not reach the base class.
    return;
  }
  CGroupingReportView::keyPressEvent(event);
}

void CAdvancedItemsListViewReport::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  // Validity is checked first, as a click below the last row has no row to ask about. Ordinary
  // rows and empty space get the base class's menu.
  if (!index.isValid() || !GroupingProxy()->IsGroupRow(index.row()))
    return CGroupingReportView::contextMenuEvent(event);
  BuildGroupRowMenu()->exec(event->globalPos());
}

// Returns copies, so the caller may add or remove rows while working through them.
std::vector<_ZIP_SEARCH_VECTOR_ITEM> CAdvancedItemsListViewReport::SelectedRecords() const {
  std::vector<_ZIP_SEARCH_VECTOR_ITEM> records;
  for (int row : SelectedReportRows())
    records.push_back(m_model->Row(m_proxy->mapToSource(m_proxy->index(row, 0)).row()).record);
  return records;
}

void CAdvancedItemsListViewReport::SelectAllRows() { selectAll(); }
void CAdvancedItemsListViewReport::SelectNoRows() { clearSelection(); }

void CAdvancedItemsListViewReport::InvertSelection() {
  const QAbstractItemModel* rows = model();
  // With no rows the last row would be -1, and no valid range could be built.
  if (rows->rowCount() == 0) return;
  const QItemSelection all(rows->index(0, 0), rows->index(rows->rowCount() - 1, CZipListModel::kColumnCount - 1));
  selectionModel()->select(all, QItemSelectionModel::Toggle);
}

// Tests the ZIP and reports the outcome in the status bar. A null path repeats the test on the
// path given last, whereas an empty but non-null one replaces it. 0 means passed and a positive
// result failed; -1 comes back without a message from here when there is no frame or the password
// question was declined.
int CAdvancedItemsListViewReport::TestZip(const QString& path) {
  IBatchFrameServices* frame = m_frame;
  if (!path.isNull()) m_zipPath = path;
  if (!frame) return -1;
  const std::string zip = Utf8(m_zipPath);
  // A return of 1 means there is still no password to go on with. IDOK in the box leads to another
  // prompt, and any other answer gives up on this archive.
  while (frame->EnsureSessionPassword(zip.c_str()) == 1) {
    const int answer = frame->Ask(QStringLiteral("AreYouSureToCancelPasswrd"), [this] {
      CWarnMessageBoxOnOff box(batch_text::WarningHeadline, batch_text::SkipPassword, "AreYouSureToCancelPasswrd", this,
                               QString(), -1, true, 0);
      return box.DoModal();
    });
    if (answer != IDOK) return -1;
  }
  const int result = frame->TestArchive(ArchiveType::ZIP, zip.c_str(), frame->Options().SessionPassword().c_str());
  // The next archive then starts without the password that was in use here. Negative results leave
  // it in place, though they too are shown as failed below.
  if (result > 0) frame->Options().SetSessionPassword("");
  if (result == 0) {
    const QString name = QString::fromStdString(CUtilityKit::ExtractFileName(zip));
    frame->ShowStatusMessage(batch_text::TestedOk, &name, -1);
  } else {
    frame->ShowStatusMessage(batch_text::TestFailed, nullptr, -1);
  }
  return result;
}

// Unpacks every member into the target folder. It asks for no password but uses the session's as
// it stands. Unlike TestZip(), an empty path is refused here rather than replaced by the last one.
int CAdvancedItemsListViewReport::ExtractZipTo(const QString& path, const QString& target, int recurse,
                                               int recreateFolders, int overwriteMode) {
  IBatchFrameServices* frame = m_frame;
  if (!frame) return -1;
  if (path.isEmpty()) {
    frame->ShowStatusMessage(batch_text::EmptyFileName, nullptr, -1);
    return -1;
  }
  const std::string zip = Utf8(path);
  const std::string destination = Utf8(target);
  COperationScope operation = frame->OpenOperation();
  const int result =
      frame->ExtractArchive(ArchiveType::ZIP, zip.c_str(), kEveryMember, destination.c_str(), nullptr,
                            frame->Options().SessionPassword().c_str(), recurse, recreateFolders, overwriteMode);
  // Closed before the result is looked at, so the operation is over by the time a warning box can
  // open.
  operation.Close();
  // The person's Cancel in a question, or Stop, is their own choice: no warning box for it.
  if (result > 0 && result != zipkit::kStopped && result != 48) {
    // The result is known to be positive here, so only the upper end needs a check: a code beyond
    // the table shows the text of code 1.
    const QString reason = QString::fromLatin1(ZipResultTextTable(result < kZipResultTextCount ? result : 1));
    frame->Ask(QStringLiteral("ExtractionError"), [&] {
      CWarnMessageBoxOnOff box(batch_text::WarningHeadline, batch_text::ExtractionErrorMessage, "ExtractionError", this,
                               reason, -1, true, 0);
      return box.DoModal();
    });
    frame->Options().SetSessionPassword("");
  }
  return result;
}

// Shared by both encodings; uu picks the encoder, and the extension counts only when no output is
// given. For "plain.zip" the first UU output is "plain.zip.uue" and the next "plain.zip(1).uue".
// An output named by the caller is used without looking whether it exists.
int CAdvancedItemsListViewReport::Encode(const QString& path, const QString& output, const char* extension, bool uu,
                                         EncoderCallback callback, void* context, QString* written) {
  if (path.isEmpty()) return -1;
  const std::string zip = Utf8(path);
  std::string target = Utf8(output);
  if (target.empty())
    target =
        zip_rows::EncodedOutputPath(zip, extension, [](const std::string& p) { return CUtilityKit::FileExists(p); });
  // Set before the encoder runs, so the caller knows the path even when encoding fails.
  if (written) *written = QString::fromStdString(target);
  return uu ? UUEncodeFile(zip.c_str(), target.c_str(), context, callback)
            : XXEncodeFile(zip.c_str(), target.c_str(), context, callback);
}

int CAdvancedItemsListViewReport::EncodeZipUU(const QString& path, const QString& output, EncoderCallback callback,
                                              void* context, QString* written) {
  return Encode(path, output, ".uue", true, callback, context, written);
}

int CAdvancedItemsListViewReport::EncodeZipXX(const QString& path, const QString& output, EncoderCallback callback,
                                              void* context, QString* written) {
  return Encode(path, output, ".xxe", false, callback, context, written);
}

void CAdvancedItemsListViewReport::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Qt asks again on each move. The base class would go by the model's item flags, which allow no
// drops, so it is not called.
void CAdvancedItemsListViewReport::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CAdvancedItemsListViewReport::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  // Each file goes on top of the one before: a, b and c dropped together stand as c, b, a in the
  // model.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QString file = url.toLocalFile();
    // Folders and paths that no longer exist are passed over; the other files still join.
    if (!QFileInfo(file).isFile()) continue;
    // Any file is taken, with the time it was last written.
    AddZipItemRow(zip_rows::RecordOfFile(Utf8(file)), QStringLiteral("Drag and Dropped"), true);
  }
  event->acceptProposedAction();
}

// The alignment is kept in the model, because cells receive it through data().
Qt::Alignment CAdvancedItemsListViewReport::ColumnAlignment(int column) const { return m_model->Alignment(column); }

void CAdvancedItemsListViewReport::SetColumnAlignment(int column, Qt::Alignment alignment) {
  m_model->SetAlignment(column, alignment);
}

// The lists are made without a parent; addTab() hands them to the tab widget, which then deletes
// them.
CTabbedViewView::CTabbedViewView(IBatchFrameServices* frame, QWidget* parent)
    : QTabWidget(parent),
      m_explorer(new CExplorerListViewReport(frame)),
      m_search(new CQuorlixSearchListReportView(frame)) {
  addTab(m_explorer, ThemeIcon("folder", QStyle::SP_DirIcon), QStringLiteral("Explorer List"));
  addTab(m_search, ThemeIcon("system-search", QStyle::SP_FileDialogContentsView), QStringLiteral("Search Result"));
  // Set by hand, since the first addTab() already made this tab current before the signal below
  // was connected.
  m_active = m_explorer;
  // A change of tab overrides whatever ActivateView() had chosen.
  connect(this, &QTabWidget::currentChanged, this, [this] { m_active = GetCurrentView(); });
}

CAdvancedItemsListViewReport* CTabbedViewView::GetCurrentView() const {
  return qobject_cast<CAdvancedItemsListViewReport*>(currentWidget());
}
