// The rows of a ZIP list over the found-ZIP records: columns image, ZIP Name, Size, Modified and
// Location; sizes and times sort by their numbers (kSortRole), texts by their characters. Rows of this
// year but not this month or older are struck out, an unread row is bold and a cell that says
// "Undeliverable" is red.
#pragma once

#include <QAbstractTableModel>
#include <QFont>

#include <set>
#include <string>
#include <vector>

#include "batch/zip_search_record.h"

struct CMessageRecord {
  _ZIP_SEARCH_VECTOR_ITEM record;
  std::int64_t modified = 0;  // the date-time item's value
  bool read = true;
  int image = 2;
  QString preview;  // "Added using Drag & Drop" for dropped files
};

class CZipListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kImage, kName, kSize, kModified, kLocation, kColumnCount };
  static constexpr int kSortRole = Qt::UserRole + 1;

  explicit CZipListModel(QObject* parent = nullptr);

  // New rows go to the top. A record without a time takes the current one.
  void InsertAtTop(const _ZIP_SEARCH_VECTOR_ITEM& record, bool dropped);
  void Clear();
  // Removes the rows whose file is one of the paths.
  void RemoveRowsOf(const std::set<std::string>& paths);
  void SetRead(int row);
  const CMessageRecord& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
  int Count() const { return static_cast<int>(m_rows.size()); }
  // The moment the date groups are measured from; the clock's unless set (tests).
  void SetNow(std::int64_t now) { m_now = now; }
  Qt::Alignment Alignment(int column) const;
  void SetAlignment(int column, Qt::Alignment alignment);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  static QString ModifiedText(std::int64_t time);

 private:
  std::int64_t Now() const;
  QVariant GroupData(const CMessageRecord& row, int column, int role) const;
  QString Text(const CMessageRecord& row, int column) const;

  std::vector<CMessageRecord> m_rows;
  std::int64_t m_now = 0;
  QFont m_struckOut;
  Qt::Alignment m_alignment[kColumnCount] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
};
