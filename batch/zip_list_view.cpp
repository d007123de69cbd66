#include "batch/zip_list_view.h"

#include <QActionGroup>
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
#include "common/archive_records.h"
#include "common/options_store.h"
#include "common/ui/string_table.h"
#include "common/ui/warn_message_box.h"
#include "common/ui/warn_message_box_rules.h"
#include "common/utility_kit_paths.h"
#include "common/utility_kit_text.h"
#include "common/zip_result_text.h"
#include "platform/ui/theme_icons.h"

namespace {

// Unquoted: the ZIP kit reads a quoted item as one literal name, and "*.*" as every member.
constexpr const char* kEveryMember = "*.*";

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

CAdvancedItemsListViewReport::CAdvancedItemsListViewReport(IBatchFrameServices* frame, QWidget* parent)
    : CGroupingReportView(parent),
      m_model(new CZipListModel(this)),
      m_proxy(new QSortFilterProxyModel(this)),
      m_frame(frame) {
  m_proxy->setSourceModel(m_model);
  m_proxy->setSortRole(CZipListModel::kSortRole);
  m_proxy->setDynamicSortFilter(true);
  SetReportModel(m_proxy);
  SetOwnArrangement(CZipListModel::kName, false);
  // A new list shows its group-by box.
  ToggleGroupByBox();
  setSortingEnabled(true);
  sortByColumn(-1, Qt::AscendingOrder);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  QHeaderView* top = header();
  top->setStretchLastSection(true);
  top->setSectionsMovable(true);
  top->setContextMenuPolicy(Qt::CustomContextMenu);
  top->setSectionResizeMode(CZipListModel::kImage, QHeaderView::Fixed);
  const int widths[CZipListModel::kColumnCount] = {24, 180, 90, 160, 200};
  for (int column = 0; column < CZipListModel::kColumnCount; ++column) setColumnWidth(column, widths[column]);
  connect(top, &QHeaderView::customContextMenuRequested, this, &CAdvancedItemsListViewReport::ShowHeaderMenu);
  connect(this, &QAbstractItemView::doubleClicked, this, &CAdvancedItemsListViewReport::MarkRead);
}

void CAdvancedItemsListViewReport::AddZipItemRow(const _ZIP_SEARCH_VECTOR_ITEM& record, const QString&, bool dropped) {
  m_model->InsertAtTop(record, dropped);
}

void CAdvancedItemsListViewReport::ClearItems() { m_model->Clear(); }

void CAdvancedItemsListViewReport::MarkRead(const QModelIndex& index) {
  const int row = ReportRow(index);
  if (row >= 0) m_model->SetRead(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
}

void CAdvancedItemsListViewReport::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    MarkRead(currentIndex());
    return;
  }
  CGroupingReportView::keyPressEvent(event);
}

void CAdvancedItemsListViewReport::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid() || !GroupingProxy()->IsGroupRow(index.row()))
    return CGroupingReportView::contextMenuEvent(event);
  BuildGroupRowMenu()->exec(event->globalPos());
}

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
  if (rows->rowCount() == 0) return;
  const QItemSelection all(rows->index(0, 0), rows->index(rows->rowCount() - 1, CZipListModel::kColumnCount - 1));
  selectionModel()->select(all, QItemSelectionModel::Toggle);
}

int CAdvancedItemsListViewReport::TestZip(const QString& path) {
  IBatchFrameServices* frame = m_frame;
  if (!path.isNull()) m_zipPath = path;
  if (!frame) return -1;
  const std::string zip = Utf8(m_zipPath);
  while (frame->EnsureSessionPassword(zip.c_str()) == 1) {
    const int answer = frame->Ask(QStringLiteral("AreYouSureToCancelPasswrd"), [this] {
      CWarnMessageBoxOnOff box(batch_text::WarningHeadline, batch_text::SkipPassword, "AreYouSureToCancelPasswrd", this,
                               QString(), -1, true, 0);
      return box.DoModal();
    });
    if (answer != IDOK) return -1;
  }
  const int result = frame->TestArchive(ArchiveType::ZIP, zip.c_str(), frame->Options().SessionPassword().c_str());
  if (result > 0) frame->Options().SetSessionPassword("");
  if (result == 0) {
    const QString name = QString::fromStdString(CUtilityKit::ExtractFileName(zip));
    frame->ShowStatusMessage(batch_text::TestedOk, &name, -1);
  } else {
    frame->ShowStatusMessage(batch_text::TestFailed, nullptr, -1);
  }
  return result;
}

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
  frame->BeginProgress();
  const int result =
      frame->ExtractArchive(ArchiveType::ZIP, zip.c_str(), kEveryMember, destination.c_str(), nullptr,
                            frame->Options().SessionPassword().c_str(), recurse, recreateFolders, overwriteMode);
  frame->EndProgress();
  if (result > 0) {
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

int CAdvancedItemsListViewReport::Encode(const QString& path, const QString& output, const char* extension, bool uu,
                                         EncoderCallback callback, void* context, QString* written) {
  if (path.isEmpty()) return -1;
  const std::string zip = Utf8(path);
  std::string target = Utf8(output);
  if (target.empty())
    target =
        zip_rows::EncodedOutputPath(zip, extension, [](const std::string& p) { return CUtilityKit::FileExists(p); });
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

void CAdvancedItemsListViewReport::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CAdvancedItemsListViewReport::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QString file = url.toLocalFile();
    if (!QFileInfo(file).isFile()) continue;
    // Any file is taken, with the time it was last written.
    AddZipItemRow(zip_rows::RecordOfFile(Utf8(file)), QStringLiteral("Drag and Dropped"), true);
  }
  event->acceptProposedAction();
}

void CAdvancedItemsListViewReport::RunHeaderCommand(int command, int column) {
  QHeaderView* top = header();
  if (command >= kToggleColumn && command < kToggleColumn + CZipListModel::kColumnCount) {
    const int which = command - kToggleColumn;
    SetColumnHidden(which, !top->isSectionHidden(which));
  } else if (command >= kArrangeBy && command < kArrangeBy + CZipListModel::kColumnCount) {
    sortByColumn(command - kArrangeBy, Qt::AscendingOrder);
  } else if (!RunGroupingCommand(command, column, kShowInGroupsCommand)) {
    switch (command) {
      case kRemoveColumn:
        SetColumnHidden(column, true);
        break;
      case kSortAscending:
        sortByColumn(column, Qt::AscendingOrder);
        break;
      case kSortDescending:
        sortByColumn(column, Qt::DescendingOrder);
        break;
      case kBestFit:
        resizeColumnToContents(column);
        break;
      case kAlignLeft:
        m_model->SetAlignment(column, Qt::AlignLeft);
        break;
      case kAlignRight:
        m_model->SetAlignment(column, Qt::AlignRight);
        break;
      case kAlignCentre:
        m_model->SetAlignment(column, Qt::AlignHCenter);
        break;
      default:
        break;
    }
  }
}

std::unique_ptr<QMenu> CAdvancedItemsListViewReport::BuildHeaderMenu(int column) {
  auto menu = std::make_unique<QMenu>(this);
  const auto add = [](QMenu* into, const QString& text, int command) {
    QAction* action = into->addAction(text);
    action->setData(command);
    return action;
  };
  QMenu* arrange = menu->addMenu(QStringLiteral("Arrange By"));
  QMenu* columns = menu->addMenu(QStringLiteral("Columns"));
  for (int i = 0; i < CZipListModel::kColumnCount; ++i) {
    const QString caption = m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!header()->isSectionHidden(i) && !caption.isEmpty()) add(arrange, caption, kArrangeBy + i);
    QAction* toggle = add(columns, ColumnCaption(i), kToggleColumn + i);
    toggle->setCheckable(true);
    toggle->setChecked(!header()->isSectionHidden(i));
  }
  AddShowInGroupsEntry(arrange, QStringLiteral("Show in groups"), kShowInGroupsCommand);
  add(menu.get(), QStringLiteral("Sort &Ascending"), kSortAscending);
  add(menu.get(), QStringLiteral("Sort Des&cending"), kSortDescending);
  menu->addSeparator();
  AddGroupByFieldEntry(menu.get(), QStringLiteral("&Group by this field"));
  AddGroupByBoxEntry(menu.get(), QStringLiteral("Group &by box"));
  menu->addSeparator();
  add(menu.get(), QStringLiteral("&Remove column"), kRemoveColumn);
  AddFieldChooserEntry(menu.get(), QStringLiteral("Field &Chooser"));
  menu->addSeparator();
  QMenu* alignment = menu->addMenu(QStringLiteral("A&lignment"));
  auto* group = new QActionGroup(alignment);
  const Qt::Alignment current = m_model->Alignment(column);
  for (const auto& [text, command, flag] :
       {std::tuple{"Align Left", kAlignLeft, Qt::AlignLeft}, std::tuple{"Align Right", kAlignRight, Qt::AlignRight},
        std::tuple{"Center", kAlignCentre, Qt::AlignHCenter}}) {
    QAction* action = add(alignment, QString::fromLatin1(text), command);
    action->setCheckable(true);
    action->setChecked(current == flag);
    group->addAction(action);
  }
  add(menu.get(), QStringLiteral("Best &Fit"), kBestFit);
  if (column < 0) {
    // Off the columns only what needs no column is offered.
    for (QAction* action : menu->actions()) {
      const int command = action->data().toInt();
      if (!action->menu() && command != kGroupByBoxCommand && command != kFieldChooserCommand && !action->isSeparator())
        action->setEnabled(false);
    }
    alignment->setEnabled(false);
  }
  return menu;
}

void CAdvancedItemsListViewReport::ShowHeaderMenu(const QPoint& headerPoint) {
  const int column = header()->logicalIndexAt(headerPoint);
  std::unique_ptr<QMenu> menu = BuildHeaderMenu(column);
  QAction* chosen = menu->exec(header()->mapToGlobal(headerPoint));
  if (chosen) RunHeaderCommand(chosen->data().toInt(), column);
}

CTabbedViewView::CTabbedViewView(IBatchFrameServices* frame, QWidget* parent)
    : QTabWidget(parent),
      m_explorer(new CExplorerListViewReport(frame)),
      m_search(new CQuorlixSearchListReportView(frame)) {
  addTab(m_explorer, ThemeIcon("folder", QStyle::SP_DirIcon), QStringLiteral("Explorer List"));
  addTab(m_search, ThemeIcon("system-search", QStyle::SP_FileDialogContentsView), QStringLiteral("Search Result"));
  m_active = m_explorer;
  connect(this, &QTabWidget::currentChanged, this, [this] { m_active = GetCurrentView(); });
}

CAdvancedItemsListViewReport* CTabbedViewView::GetCurrentView() const {
  return qobject_cast<CAdvancedItemsListViewReport*>(currentWidget());
}
