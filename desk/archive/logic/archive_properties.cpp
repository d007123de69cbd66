/*
 * Turns an archive's record and the totals of a selection into finished display texts. Categories
 * and ArchiveRows both draw on ArchiveCategories, so a full build and a refresh give the archive's
 * rows in the same order and wording. Selection makes the status line and the pane's values for
 * the selected members, with its ratio from the same PerMille. Captions and sentence patterns come
 * from the string table, which has to be filled before a call; nothing is kept between calls.
 */
#include "desk/archive/logic/archive_properties.h"

#include <QFileInfo>

#include <algorithm>

#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "desk/archive/logic/archive_texts.h"

namespace archive_properties {

namespace {

using namespace archive_text;

QString Text(int id) { return CStringTable::Load(id); }

// The count passes through a signed 64-bit value, so it has to stay below 2^63.
QString Thousands(std::uint64_t count) {
  return QString::fromStdString(CUtilityKit::FormatThousands(static_cast<std::int64_t>(count)));
}

QString Bytes(std::uint64_t count) { return Thousands(count) + QStringLiteral(" bytes"); }

// Fills a text of the table whose arguments are all %s texts, then one %d number.
QString Format(int id, std::initializer_list<QString> texts, int number = 0) {
  // The pattern is walked once and the arguments go straight into the result, so a "%" inside an
  // argument is never taken for a placeholder.
  QString format = Text(id);
  QString result;
  auto next = texts.begin();
  for (qsizetype i = 0; i < format.size(); ++i) {
    // A "%" at the very end has no letter after it and is copied as it stands; the check also
    // keeps the ++i below inside the text.
    if (format[i] != u'%' || i + 1 >= format.size()) {
      result += format[i];
      continue;
    }
    const QChar kind = format[++i];
    // When the texts are used up, a further %s falls through to the last branch and leaves a plain
    // "s", so next never runs past the end.
    if (kind == u's' && next != texts.end())
      result += *next++;
    else if (kind == u'd')
      result += QString::number(number);
    else
      result += kind;  // "%%"
  }
  return result;
}

}  // namespace

std::uint32_t PerMille(std::uint64_t compressed, std::uint64_t uncompressed) {
  // Data that grew when packed would exceed the whole: 250 bytes from 100 give 1000 here, not
  // 2500.
  return std::min<std::uint32_t>(CUtilityKit::RatioPerMille(compressed, uncompressed), 1000);
}

QString RatioText(std::uint64_t compressed, std::uint64_t uncompressed) {
  const std::uint32_t ratio = PerMille(compressed, uncompressed);
  // The whole percent is padded to two digits: 333 gives "33.3%", 45 gives "04.5%".
  return QString::asprintf("%02d.%d%%", static_cast<int>(ratio / 10), static_cast<int>(ratio % 10));
}

// The last digit is padded to two places, so 45 reads "4.05" and 20 reads "2.00".
QString VersionText(std::int32_t version) { return QString::asprintf("%d.%02d", version / 10, version % 10); }

namespace {

// The "ZIP File" category: counts, both sizes and the ratio.
std::vector<PropertyRow> ZipFileRows(const ArchiveInfoRecord& info) {
  return {{Text(PropFiles), Thousands(info.fileCount)},
          {Text(PropFolders), Thousands(info.folderCount)},
          {Text(PropOriginalSize), Bytes(info.totalUncompressedSize)},
          {Text(PropCompressedSize), Bytes(info.totalCompressedSize)},
          {Text(PropRatio), RatioText(info.totalCompressedSize, info.totalUncompressedSize)}};
}

std::vector<PropertyCategory> ArchiveCategories(const ArchiveInfoRecord& info, const QString& archivePath,
                                                std::uint64_t fileSize, const QString& installPath) {
  const QString extension = QString::fromStdString(CUtilityKit::ExtractFileExt(archivePath.toStdString()));
  const QString comment = RecordText(info.comment);
  std::vector<PropertyCategory> categories;
  categories.push_back({Text(PropFile),
                        {{Text(PropType), extension},
                         {Text(PropPath), RecordText(info.path)},
                         {Text(PropSize), Bytes(fileSize)},
                         {Text(PropMinVer), VersionText(info.lowestVersionNeeded)}}});
  // The third value is the expanded flag: without an install path the row says "N/A" and the
  // category starts collapsed.
  categories.push_back({Text(PropInstallation),
                        {{Text(PropInstallPath), installPath.isEmpty() ? QStringLiteral("N/A") : installPath}},
                        !installPath.isEmpty()});
  PropertyCategory zip{Text(PropZipFile), ZipFileRows(info)};
  categories.push_back(zip);
  categories.push_back({Text(PropEncryption), {{Text(PropEncryptedFiles), Thousands(info.encryptedCount)}}});
  // The first row tells only whether there is a comment, the second carries its text and stays
  // empty without one.
  categories.push_back(
      {Text(PropCommentary),
       {{Text(PropComment), Text(comment.isEmpty() ? NotPresent : Present)}, {Text(PropContent), comment}}});
  return categories;
}

}  // namespace

std::vector<PropertyCategory> Categories(const ArchiveInfoRecord* info, const QString& archivePath,
                                         std::uint64_t fileSize, const QString& installPath) {
  // Has to come before the record is dereferenced below.
  if (!info) {
    return {{Text(PropInformation),
             {{QStringLiteral("Warning"), QStringLiteral("ZIP File Information N/A, Please Retry")}}}};
  }
  std::vector<PropertyCategory> categories = ArchiveCategories(*info, archivePath, fileSize, installPath);
  // Placeholders until something is selected. They come last, so the rows before them match those
  // of ArchiveRows one for one by position.
  categories.push_back({Text(PropSelection),
                        {{Text(PropFilesSelected), QStringLiteral("none"), false},
                         {Text(PropFoldersSelected), QStringLiteral("none"), false},
                         {Text(PropSelectionOriginal), QStringLiteral("N/A"), false},
                         {Text(PropSelectionCompressed), QStringLiteral("N/A"), false},
                         {Text(PropSelectionRatio), QStringLiteral("N/A"), false}}});
  return categories;
}

std::vector<PropertyRow> ArchiveRows(const ArchiveInfoRecord& info, const QString& archivePath, std::uint64_t fileSize,
                                     const QString& installPath) {
  std::vector<PropertyRow> rows;
  // The returned vector lives until the loop ends, so its rows can be moved out; the category
  // captions are dropped.
  for (PropertyCategory& category : ArchiveCategories(info, archivePath, fileSize, installPath))
    for (PropertyRow& row : category.rows) rows.push_back(std::move(row));
  return rows;
}

SelectionSummary Selection(const SelectionTotals& totals, bool archiveLoaded) {
  SelectionSummary summary;
  summary.files = Thousands(totals.files);
  summary.folders = Thousands(totals.folders);
  summary.original = Thousands(totals.uncompressed);
  summary.compressed = Thousands(totals.compressed);
  // The same ratio as the archive's own, also for folders and for members stored as they are (100%).
  const int ratio = static_cast<int>(PerMille(totals.compressed, totals.uncompressed));
  // The long sentence needs a file and both sizes above zero: 3 files with 10 bytes original and 0
  // compressed get only "3 files selected." The sentence shows whole percents, cut off, so 694
  // becomes 69.
  if (totals.files > 0 && totals.uncompressed > 0 && totals.compressed > 0) {
    summary.status = totals.folders > 0
                         ? Format(SelFilesFoldersRatio,
                                  {summary.files, summary.folders, summary.original, summary.compressed}, ratio / 10)
                         : Format(SelFilesRatio, {summary.files, summary.original, summary.compressed}, ratio / 10);
  } else if (totals.files > 0) {
    summary.status = totals.folders > 0 ? Format(SelFilesFolders, {summary.files, summary.folders})
                                        : Format(SelFiles, {summary.files});
  } else if (totals.folders > 0) {
    // Folders alone get no sizes in the status line, yet the pane's fields, the ratio included,
    // are still filled.
    summary.status = Format(SelFoldersOnly, {summary.folders});
  } else {
    summary.status = Text(archiveLoaded ? NoItemsSelected : NoZipLoaded);
  }
  // Unlike RatioText this does not pad: 45 gives "4.5%".
  summary.ratio = QString::asprintf("%d.%d%%", ratio / 10, ratio % 10);
  return summary;
}

}  // namespace archive_properties
