// The rows of an archive window: an item model over the browser's entries of the current folder (and
// through them over the loaded records), 14 columns. Nothing is copied out of the records; texts are
// made when the view asks for them. Sorting keeps the up row first and folders before files, and
// orders each group by the column's own key (sizes, dates and ratios as numbers).
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <vector>

#include "desk/archive/logic/archive_browser.h"

namespace list_column {
inline constexpr int Icon = 0;
inline constexpr int CheckOut = 1;
inline constexpr int Importance = 2;
inline constexpr int Name = 3;
inline constexpr int Original = 4;
inline constexpr int Compressed = 5;
inline constexpr int Modified = 6;
inline constexpr int Type = 7;
inline constexpr int Ratio = 8;
inline constexpr int Crc = 9;
inline constexpr int Method = 10;
inline constexpr int Encryption = 11;
inline constexpr int Attribute = 12;
inline constexpr int Path = 13;
inline constexpr int Count = 14;
}  // namespace list_column

// The image a cell shows, as the image-list index of the archive window: 6 file, 7 folder; check-out
// 3 + mark; encryption 9 + class.
inline constexpr int kIconIndexRole = Qt::UserRole + 1;
// The entry position behind a row.
inline constexpr int kEntryPositionRole = Qt::UserRole + 2;

class CArchiveListModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit CArchiveListModel(CArchiveBrowser* browser, QObject* parent = nullptr);

  // The browser's entries changed: every row is made again, in the fixed order.
  void ResetRows();
  // Shows no rows (and keeps none) until the next ResetRows.
  void ClearRows();

  int EntryPosition(int row) const { return row >= 0 && row < static_cast<int>(order_.size()) ? order_[row] : -1; }

  // The shell's type name of an entry, cached per extension.
  QString TypeText(const FolderEntry& entry) const;
  // The status line a row is made with, by its check-out mark (1 to 3), else empty.
  static QString PreviewText(int checkOutMark);
  // A command's status line for the row of an entry, shown in place of the mark's until the rows are
  // made again; an empty text changes nothing.
  void SetStatusText(int position, const QString& text);
  // Whether any row has a status line (a command's or its mark's).
  bool HasPreviewTexts() const;
  // The marks or status lines of rows changed: their icons and lines are drawn again.
  void RowStatesChanged();
  // The image-list index of an icon column.
  static int IconIndex(int column, const FolderEntry& entry);
  static QString Caption(int column);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column -1 gives the fixed insertion order back.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  void SetAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment Alignment(int column) const { return alignments_[column]; }

 private:
  QString CellText(const FolderEntry& entry, int column) const;
  // The group key, caption and ungrouped flag of an entry in a column (archive_list_groups.cpp).
  QVariant GroupData(const FolderEntry& entry, int column, int role) const;
  const ArchiveItemRecord* MemberOf(const FolderEntry& entry) const;
  // The record's date and ratio keys; -1 for a folder or a text of another form.
  qint64 DateKey(const FolderEntry& entry) const;
  int RatioKey(const FolderEntry& entry) const;

  CArchiveBrowser* browser_;
  std::vector<int> order_;  // row -> entry position
  Qt::Alignment alignments_[list_column::Count];
  mutable QHash<QString, QString> typeNames_;
  QHash<int, QString> statusTexts_;  // entry position -> line
};
