// What the "ZIP Properties" pane and the status bar say about an archive and the current selection,
// without widgets.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "common/records/archive_records.h"
#include "desk/archive/logic/archive_browser.h"

struct PropertyRow {
  QString caption;
  QString value;
  bool describe = true;  // the description area repeats the value
};

struct PropertyCategory {
  QString caption;
  std::vector<PropertyRow> rows;
  bool expanded = true;
};

// The texts of the five selection rows and of the status bar.
struct SelectionSummary {
  QString status;
  QString files;
  QString folders;
  QString original;
  QString compressed;
  QString ratio;
};

namespace archive_properties {

// The categories and rows for an archive. A null record gives the one "Warning" row; installPath is
// empty when no setup program was found; fileSize is the archive file's length.
std::vector<PropertyCategory> Categories(const ArchiveInfoRecord* info, const QString& archivePath,
                                         std::uint64_t fileSize, const QString& installPath);
// Every row of the archive's own categories (all but the selection's), as a refresh after a change of
// the archive rewrites them.
std::vector<PropertyRow> ArchiveRows(const ArchiveInfoRecord& info, const QString& archivePath, std::uint64_t fileSize,
                                     const QString& installPath);
SelectionSummary Selection(const SelectionTotals& totals, bool archiveLoaded);

// The compressed size against the uncompressed one in thousandths, clamped to 1000.
std::uint32_t PerMille(std::uint64_t compressed, std::uint64_t uncompressed);
// "%02d.%d%%" of the per-mille ratio.
QString RatioText(std::uint64_t compressed, std::uint64_t uncompressed);
// "%d.%02d" of value / 10 and value % 10.
QString VersionText(std::int32_t lowestVersionNeeded);

}  // namespace archive_properties
