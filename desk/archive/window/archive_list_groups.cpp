// What the archive list's rows are grouped by: the picture columns by the row's plain flag (files
// "Read", folders "Unread"), sizes and ratios by their numbers (a folder's "N/A" apart), the date by
// today, this month, this year or older; the other columns by their texts. The up row stays above
// the groups.
#include <QDateTime>

#include "common/utility/date_group.h"
#include "common/ui/lists/report_group_roles.h"
#include "common/ui/lists/report_grouping_rules.h"
#include "desk/archive/window/archive_list_model.h"

namespace {

// The record's local date as a time, 0 when it has none.
qint64 LocalSeconds(qint64 key) {
  if (key < 0) return 0;
  const QDate date(static_cast<int>(key / 10000000000), static_cast<int>(key / 100000000 % 100),
                   static_cast<int>(key / 1000000 % 100));
  const QTime time(static_cast<int>(key / 10000 % 100), static_cast<int>(key / 100 % 100), static_cast<int>(key % 100));
  const QDateTime local(date, time);
  return local.isValid() ? local.toSecsSinceEpoch() : 0;
}

}  // namespace

QVariant CArchiveListModel::GroupData(const FolderEntry& entry, int column, int role) const {
  using namespace list_column;
  if (role == kUngroupedRowRole) return entry.up;
  const bool key = role == kGroupKeyRole;
  switch (column) {
    case Icon:
    case CheckOut:
    case Importance:
      return key ? QVariant(entry.folder ? 0 : 1) : QVariant(report_grouping::ReadStatusCaption(!entry.folder));
    case Original:
    case Compressed:
      if (!key || entry.folder) return {};
      return static_cast<qint64>(column == Original ? entry.uncompressedTotal : entry.compressedTotal);
    case Ratio:
      if (!key || entry.folder) return {};
      return RatioKey(entry);
    case Modified: {
      const qint64 seconds = LocalSeconds(DateKey(entry));
      const int group =
          seconds > 0 ? date_groups::DateGroupOf(seconds, QDateTime::currentSecsSinceEpoch()) : date_groups::kOlder;
      return key ? QVariant(group) : QVariant(report_grouping::DateGroupCaption(group));
    }
    default:
      return {};
  }
}
