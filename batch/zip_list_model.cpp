/*
 * Keeps the rows of a ZIP list, newest on top, and answers Qt's requests for them. A record enters
 * at row 0 with a time of its own, and data() derives the shown text, sort value, font, colour and
 * group from that one row. Text() serves display, the sorting of text columns and the red mark
 * alike. Changes to the row vector sit between Qt's begin and end calls, because attached proxies
 * and views follow the rows through those signals.
 */
#include "batch/zip_list_model.h"

#include <QApplication>
#include <QBrush>
#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QStyle>

#include <ctime>

#include "common/utility/date_group.h"
#include "common/ui/lists/report_group_roles.h"
#include "common/ui/lists/report_grouping_rules.h"
#include "platform/ui/report_view.h"
#include "platform/ui/theme_icons.h"

CZipListModel::CZipListModel(QObject* parent) : QAbstractTableModel(parent) {
  m_struckOut = QApplication::font();
  m_struckOut.setStrikeOut(true);
}

// Zero means that no moment was set, so SetNow(0) goes back to the clock.
std::int64_t CZipListModel::Now() const { return m_now ? m_now : static_cast<std::int64_t>(std::time(nullptr)); }

void CZipListModel::InsertAtTop(const _ZIP_SEARCH_VECTOR_ITEM& record, bool dropped) {
  CMessageRecord row;
  row.record = record;
  // Only the row's copy of the time gets the fallback; the record keeps its 0. Sorting, date
  // groups and the strike-out read the row's copy.
  row.modified = record.m_ulZipItemModified ? record.m_ulZipItemModified : Now();
  if (dropped) row.preview = QStringLiteral("Added using Drag & Drop");
  beginInsertRows(QModelIndex(), 0, 0);
  m_rows.insert(m_rows.begin(), std::move(row));
  endInsertRows();
}

void CZipListModel::Clear() {
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

void CZipListModel::RemoveRowsOf(const std::set<std::string>& paths) {
  // Runs from the last row up, since an erase shifts the rows below it: with matches at 1 and 2,
  // row 2 goes first and row 1 keeps its number. Matches need not be adjacent, so each is
  // announced singly.
  for (int row = Count() - 1; row >= 0; --row) {
    if (!paths.count(Row(row).record.Path())) continue;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
  }
}

void CZipListModel::SetRead(int row) {
  if (row < 0 || row >= Count()) return;
  m_rows[static_cast<std::size_t>(row)].read = true;
  // Covers the whole row, as the bold font applies to each cell and the picture column sorts by
  // the flag.
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

Qt::Alignment CZipListModel::Alignment(int column) const {
  return column >= 0 && column < kColumnCount ? m_alignment[column] : Qt::AlignLeft;
}

void CZipListModel::SetAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= kColumnCount) return;
  m_alignment[column] = alignment;
  // An empty list has no cells to name as the changed range; the stored value applies once rows
  // arrive.
  if (Count() > 0) emit dataChanged(index(0, column), index(Count() - 1, column));
}

int CZipListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }
int CZipListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString CZipListModel::ModifiedText(std::int64_t time) {
  return QLocale().toString(QDateTime::fromSecsSinceEpoch(time), QLocale::ShortFormat);
}

QString CZipListModel::Text(const CMessageRecord& row, int column) const {
  switch (column) {
    case kName:
      return QString::fromStdString(row.record.m_szZipItemFileName);
    case kSize:
      return QString::fromStdString(zip_rows::SizeText(row.record.m_ulZipItemSize));
    case kModified:
      // The record's own wording wins when it has one. Sorting still uses row.modified, so the
      // wording has no effect on the order.
      return row.record.m_szZipItemModified.empty() ? ModifiedText(row.modified)
                                                    : QString::fromStdString(row.record.m_szZipItemModified);
    case kLocation:
      return QString::fromStdString(row.record.m_szZipItemFolderName);
    default:
      return QString();
  }
}

QVariant CZipListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const CMessageRecord& row = Row(index.row());
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return Text(row, column);
    case kSortRole:
      switch (column) {
        case kImage:
          return row.read ? 1 : 0;
        case kSize:
          // Bytes, not the shown text: as text "1,500KB" would come before "20KB".
          return QVariant::fromValue<qulonglong>(row.record.m_ulZipItemSize);
        case kModified:
          return QVariant::fromValue<qlonglong>(row.modified);
        default:
          return Text(row, column);
      }
    case Qt::DecorationRole:
      if (column == kImage) return ThemeIcon("package-x-generic", QStyle::SP_FileIcon);
      return {};
    case Qt::FontRole: {
      // Unread is checked first, so an old unread row is bold and not struck out.
      if (!row.read) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        return bold;
      }
      // The comparison takes in this year's group and the older ones, which have lower numbers.
      if (date_groups::DateGroupOf(row.modified, Now()) <= date_groups::kThisYear) return m_struckOut;
      return {};
    }
    case Qt::ForegroundRole:
      if (Text(row, column).contains(QStringLiteral("Undeliverable"))) return QBrush(Qt::red);
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Alignment(column) | Qt::AlignVCenter);
    case kPreviewTextRole:
      return row.preview.isEmpty() ? QVariant() : QVariant(row.preview);
    case kGroupKeyRole:
    case kGroupCaptionRole:
      return GroupData(row, column, role);
    default:
      return {};
  }
}

// The picture groups by the read flag, the size by KiB as shown, the date by today, this month,
// this year or older; the texts group by themselves.
QVariant CZipListModel::GroupData(const CMessageRecord& row, int column, int role) const {
  const bool key = role == kGroupKeyRole;
  switch (column) {
    case kImage:
      return key ? QVariant(row.read ? 1 : 0) : QVariant(report_grouping::ReadStatusCaption(row.read));
    case kSize:
      // Files with the same KiB figure share a group, while kSortRole still tells them apart by
      // bytes. There is a key but no caption here.
      return key ? QVariant::fromValue<qulonglong>(zip_rows::SizeInKb(row.record.m_ulZipItemSize)) : QVariant();
    case kModified: {
      const int group = date_groups::DateGroupOf(row.modified, Now());
      return key ? QVariant(group) : QVariant(report_grouping::DateGroupCaption(group));
    }
    default:
      return {};
  }
}

QVariant CZipListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Indexed by Column, so the order must match that enum.
  static const char* const captions[kColumnCount] = {"", "ZIP Name", "Size", "Modified", "Location"};
  return section >= 0 && section < kColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

Qt::ItemFlags CZipListModel::flags(const QModelIndex& index) const {
  // No drop flag is given: the list view handles dropped files itself.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
