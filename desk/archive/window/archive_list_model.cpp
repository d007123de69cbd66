/*
 * Turns table rows into entries of the browser's current folder, and those into texts, pictures
 * and sort keys, by way of the permutation order_. A read goes from the view's row through order_
 * to an entry, and by MemberOf from there to the loaded record. Sorting rewrites only order_, and
 * status lines are kept by entry position, so a line stays with its entry when rows move.
 * ResetRows has to run after the browser's entries change and before the next read, because data
 * uses the stored positions without checking them against the entries.
 */
#include "desk/archive/window/archive_list_model.h"

#include <QFont>
#include <QMimeDatabase>

#include <algorithm>
#include <numeric>

#include "common/ui/lists/report_group_roles.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/logic/archive_texts.h"
#include "platform/ui/report_view.h"
#include "platform/ui/theme_icons.h"

namespace {

using namespace list_column;

// The numbers come from two callers. headerData passes the section itself, so 0, 1 and 2 are the
// header pictures of the three icon columns; IconIndex gives the cell pictures from 3 up. The
// ranges meet at 6, which is both a file and check-out mark 3 (3 + 3).
QIcon IconForIndex(int index) {
  switch (index) {
    case 0:
      return ThemeIcon("text-x-generic", QStyle::SP_FileIcon);
    case 1:
    case 4:
      return ThemeIcon("emblem-synchronizing", QStyle::SP_BrowserReload);
    case 2:
    case 10:
      return ThemeIcon("emblem-readonly", QStyle::SP_MessageBoxWarning);
    case 5:
      return ThemeIcon("document-open", QStyle::SP_DialogOpenButton);
    case 6:
      return ThemeIcon("text-x-generic", QStyle::SP_FileIcon);
    case 7:
      return ThemeIcon("folder", QStyle::SP_DirIcon);
    case 11:
      return ThemeIcon("application-certificate", QStyle::SP_DialogApplyButton);
    default:
      return {};  // 3 and 9: nothing to mark
  }
}

// Null icons are cached as well, so an index with nothing to show is looked up once. The reference
// points into the hash and a later insert may move it, so callers copy the icon before asking for
// another.
const QIcon& CachedIcon(int index) {
  static QHash<int, QIcon> icons;
  auto found = icons.find(index);
  if (found == icons.end()) found = icons.insert(index, IconForIndex(index));
  return *found;
}

int CompareText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

// Compares instead of subtracting, because the difference of two 64-bit keys could overflow or
// lose its sign when narrowed to int.
template <typename T>
int CompareNumber(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// The up flag is tested first, so an entry that is also marked as a folder still ranks 0.
int GroupOf(const FolderEntry& entry) { return entry.up ? 0 : entry.folder ? 1 : 2; }

}  // namespace

// The browser is kept as a plain pointer and not owned, so it must outlive the model. order_
// starts empty: there are no rows until ResetRows, even if the browser already has entries.
CArchiveListModel::CArchiveListModel(CArchiveBrowser* browser, QObject* parent)
    : QAbstractItemModel(parent), browser_(browser) {
  AddArchiveWindowTexts();
  for (int column = 0; column < Count; ++column)
    alignments_[column] =
        (column == Original || column == Compressed ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Status lines are dropped because their keys are positions in the old entries and would land on
// unrelated rows. The reset also ends all persistent indexes, so a selection does not survive it,
// unlike in sort.
void CArchiveListModel::ResetRows() {
  beginResetModel();
  statusTexts_.clear();
  order_.resize(browser_->Entries().size());
  std::iota(order_.begin(), order_.end(), 0);
  endResetModel();
}

// With order_ empty no stored position can reach into the browser's entries, so they may be
// replaced before the next ResetRows.
void CArchiveListModel::ClearRows() {
  beginResetModel();
  statusTexts_.clear();
  order_.clear();
  endResetModel();
}

// The ids stand in the order of the list_column constants and must move with them. The three
// leading zeros are placeholders: the switch answers those columns before the table is read.
QString CArchiveListModel::Caption(int column) {
  static const int ids[Count] = {0,
                                 0,
                                 0,
                                 archive_text::Name,
                                 archive_text::Original,
                                 archive_text::Compressed,
                                 archive_text::Modified,
                                 archive_text::Type,
                                 archive_text::Ratio,
                                 archive_text::Crc,
                                 archive_text::Method,
                                 archive_text::Encryption,
                                 archive_text::Attribute,
                                 archive_text::Path};
  switch (column) {
    case Icon:
      return QStringLiteral("Icon");
    case CheckOut:
      return QStringLiteral("Check Out");
    case Importance:
      return QStringLiteral("Importance");
    default:
      return column > 0 && column < Count ? CStringTable::Load(ids[column]) : QString();
  }
}

QString CArchiveListModel::PreviewText(int checkOutMark) {
  switch (checkOutMark) {
    case 1:
      return QStringLiteral("  Marked for Check Out! After CheckOut will prompt for (re)adding to ZIP if modified...");
    case 2:
      return QStringLiteral("  Item decompressed, awaiting Modifications for Check In operations...");
    case 3:
      return QStringLiteral("  Item recompressed! CheckIn Status - Ok!");
    default:
      return {};
  }
}

// No signal is sent from here; the view learns of the new line when RowStatesChanged is called. A
// second text for the same position replaces the first.
void CArchiveListModel::SetStatusText(int position, const QString& text) {
  if (!text.isEmpty()) statusTexts_.insert(position, text);
}

// Walks order_ rather than the entries, so marks do not count while the rows are cleared. The
// range 1 to 3 has to match the cases of PreviewText.
bool CArchiveListModel::HasPreviewTexts() const {
  if (!statusTexts_.isEmpty()) return true;
  const auto& entries = browser_->Entries();
  return std::any_of(order_.begin(), order_.end(), [&](int position) {
    const std::int32_t mark = entries[position].checkOutMark;
    return mark >= 1 && mark <= 3;
  });
}

// Without rows, rowCount() - 1 would be -1 and the signal would carry invalid indexes.
void CArchiveListModel::RowStatesChanged() {
  if (order_.empty()) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, Count - 1),
                   {Qt::DecorationRole, kIconIndexRole, kPreviewTextRole});
}

// sort uses these numbers as keys too, so changing one also changes the order of an icon column.
int CArchiveListModel::IconIndex(int column, const FolderEntry& entry) {
  switch (column) {
    case Icon:
      return 6 + (entry.folder ? 1 : 0);
    case CheckOut:
      return 3 + entry.checkOutMark;
    case Importance:
      return 9 + entry.encryptionClass;
    default:
      return -1;
  }
}

// A folder may have a record here as well, which is why callers test entry.folder where that
// record's value would mislead. The negative test must precede the cast, as -1 would become a huge
// size. The pointer leads into the browser's vector and holds only while the members stay
// unchanged.
const ArchiveItemRecord* CArchiveListModel::MemberOf(const FolderEntry& entry) const {
  const auto& members = browser_->Members();
  if (entry.up || entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) return nullptr;
  return &members[entry.index];
}

qint64 CArchiveListModel::DateKey(const FolderEntry& entry) const {
  const ArchiveItemRecord* member = MemberOf(entry);
  return member ? member->DateTimeKey() : -1;
}

// Folders are left out here but not in DateKey, so they all tie at -1 and keep their entry order
// when sorted by ratio.
int CArchiveListModel::RatioKey(const FolderEntry& entry) const {
  const ArchiveItemRecord* member = entry.folder ? nullptr : MemberOf(entry);
  return member ? member->RatioKey() : -1;
}

// The key is the last extension with its dot, in lower case: "A.TAR.GZ" gives ".gz", a name
// without a dot gives an empty key. "/" cannot clash with these, as a file's key is empty or
// starts with a dot.
QString CArchiveListModel::TypeText(const FolderEntry& entry) const {
  QString key;
  if (!entry.folder) {
    const qsizetype dot = entry.name.lastIndexOf(u'.');
    if (dot >= 0) key = entry.name.mid(dot).toLower();
  } else {
    key = QStringLiteral("/");
  }
  auto found = typeNames_.constFind(key);
  if (found != typeNames_.cend()) return *found;
  // MatchExtension decides by name alone; the other modes could try to read a file called "x.gz"
  // from the disk, while the entry exists only in the archive.
  static const QMimeDatabase mimes;
  const QMimeType type = entry.folder ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                      : mimes.mimeTypeForFile(QStringLiteral("x") + key, QMimeDatabase::MatchExtension);
  return *typeNames_.insert(key, type.comment());
}

// For folders the sizes, ratio and method are fixed texts, but date, CRC, encryption and
// attributes come from whatever record MemberOf finds. Without a record the sizes read 0 and the
// record texts are empty.
QString CArchiveListModel::CellText(const FolderEntry& entry, int column) const {
  const ArchiveItemRecord* member = MemberOf(entry);
  const auto text = [member](std::string (ArchiveItemRecord::*field)() const) {
    return member ? RecordText((member->*field)()) : QString();
  };
  switch (column) {
    case Name:
      return entry.up ? CStringTable::Load(archive_text::UpEntry) : entry.name;
    case Original:
      return entry.folder ? QStringLiteral("N/A") : QString::number(member ? member->uncompressedSize : 0);
    case Compressed:
      return entry.folder ? QStringLiteral("N/A") : QString::number(member ? member->compressedSize : 0);
    case Modified:
      return text(&ArchiveItemRecord::DateTimeText);
    case Type:
      return TypeText(entry);
    case Ratio:
      return entry.folder ? QStringLiteral("N/A") : text(&ArchiveItemRecord::RatioText);
    case Crc:
      return text(&ArchiveItemRecord::CrcText);
    case Method:
      return entry.folder ? CStringTable::Load(archive_text::Stored) : text(&ArchiveItemRecord::MethodText);
    case Encryption:
      return text(&ArchiveItemRecord::EncryptionText);
    case Attribute:
      return text(&ArchiveItemRecord::AttributesText);
    case Path:
      return browser_->PathText(entry);
    default:
      return {};
  }
}

// This bounds check is what lets data index order_ directly.
QModelIndex CArchiveListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= static_cast<int>(order_.size()) || column < 0 || column >= Count) return {};
  return createIndex(row, column);
}

QModelIndex CArchiveListModel::parent(const QModelIndex&) const { return {}; }

int CArchiveListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int CArchiveListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count; }

QVariant CArchiveListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int position = order_[index.row()];
  const FolderEntry& entry = browser_->Entries()[position];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return column <= Importance ? QVariant() : QVariant(CellText(entry, column));
    case Qt::DecorationRole: {
      const int icon = IconIndex(column, entry);
      if (icon < 0) return {};
      const QIcon& picture = CachedIcon(icon);
      return picture.isNull() ? QVariant() : QVariant(picture);
    }
    case Qt::FontRole:
      if (!entry.folder) return {};
      {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignments_[column]);
    case kIconIndexRole:
      return IconIndex(column, entry);
    case kEntryPositionRole:
      return position;
    // One line per row, so only column 0 answers. A command's line hides the mark's.
    case kPreviewTextRole:
      if (column != 0) return {};
      if (auto status = statusTexts_.constFind(position); status != statusTexts_.cend()) return *status;
      return PreviewText(entry.checkOutMark);
    case kGroupKeyRole:
    case kGroupCaptionRole:
    case kUngroupedRowRole:
      return GroupData(entry, column, role);
    default:
      return {};
  }
}

QVariant CArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= Count) return {};
  if (role == Qt::DisplayRole) return section <= Importance ? QVariant() : QVariant(Caption(section));
  if (role == Qt::ToolTipRole) return Caption(section);
  // The section number serves directly as the icon index, which works because the icon columns are
  // 0 to 2.
  if (role == Qt::DecorationRole && section <= Importance) return CachedIcon(section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignments_[section]);
  return {};
}

Qt::ItemFlags CArchiveListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void CArchiveListModel::SetAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= Count) return;
  alignments_[column] = alignment | Qt::AlignVCenter;
  emit headerDataChanged(Qt::Horizontal, column, column);
  if (!order_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void CArchiveListModel::sort(int column, Qt::SortOrder order) {
  const auto& entries = browser_->Entries();
  // The signal goes out before the persistent indexes are read, since views may create theirs in
  // answer to it.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> oldOrder = order_;
  // Starting from entry order makes the result independent of the previous sort: ties fall back to
  // entry order, and a column out of range leaves just that order.
  std::iota(order_.begin(), order_.end(), 0);
  if (column >= 0 && column < Count) {
    // One key per entry, made once: numbers for the number columns, texts for the rest.
    std::vector<qint64> numbers(entries.size());
    std::vector<QString> texts;
    const bool numeric = column != Name && (column <= Compressed || column == Modified || column == Ratio);
    if (!numeric) texts.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const FolderEntry& entry = entries[i];
      switch (column) {
        case Icon:
        case CheckOut:
        case Importance:
          numbers[i] = IconIndex(column, entry);
          break;
        // Folders show "N/A" but are ordered by their totals.
        case Original:
          numbers[i] = static_cast<qint64>(entry.uncompressedTotal);
          break;
        case Compressed:
          numbers[i] = static_cast<qint64>(entry.compressedTotal);
          break;
        case Modified:
          numbers[i] = DateKey(entry);
          break;
        case Ratio:
          numbers[i] = RatioKey(entry);
          break;
        default:
          texts[i] = CellText(entry, column);
          break;
      }
    }
    const bool descending = order == Qt::DescendingOrder;
    // The groups are compared before the direction is applied, so descending order leaves the up
    // row and folders on top. Equal keys give false both ways, as the stable sort needs to keep
    // ties in entry order.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const int groupA = GroupOf(entries[a]);
      const int groupB = GroupOf(entries[b]);
      if (groupA != groupB) return groupA < groupB;
      const int c = numeric ? CompareNumber(numbers[a], numbers[b]) : CompareText(texts[a], texts[b]);
      return descending ? c > 0 : c < 0;
    });
  }
  // Keep selections and the current row on their entries.
  std::vector<int> rowOf(entries.size());
  // rowOf is the inverse of order_: with order_ {2, 0, 1} it becomes {1, 2, 0}. An index on old
  // row 1 of {0, 1, 2} means entry 1 and so moves to row 2.
  for (std::size_t row = 0; row < order_.size(); ++row) rowOf[order_[row]] = static_cast<int>(row);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) after.append(index(rowOf[oldOrder[old.row()]], old.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
