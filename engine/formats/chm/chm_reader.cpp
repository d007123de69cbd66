#include "engine/formats/chm/chm_reader.h"

#include <cerrno>
#include <vector>

#include "common/utility/utility_kit_text.h"
#include "platform/chmkit/chm_container.h"
#include "engine/formats/reader_support.h"
#include "platform/safefs/member_writer.h"

namespace {

bool IsInternalStorage(const std::string& name) {
  return name.find("::Transform/") != std::string::npos || name.find("::DataSpace/") != std::string::npos;
}

// Topics, images and the help format's own "/#" and "/$" files; never folders or "::" storage.
bool IsExtractable(const std::string& name) { return name.size() > 1 && name.front() == '/' && name.back() != '/'; }

// A name off the root (damaged or hostile) is shown whole, so that it is listed and refused as it is.
bool IsOffRoot(const std::string& name) { return !name.empty() && name.front() != '/' && !IsInternalStorage(name); }

std::string ShownName(const std::string& name) { return IsOffRoot(name) ? name : name.substr(1); }

}  // namespace

std::int32_t CChmReader::OpenArchive(const std::string& path, std::uint32_t& count) {
  CChmContainer container;
  if (container.Open(path) == ChmOpen::kCannotOpen) return -1;
  // Any readable file is taken; one without a directory lists nothing.
  itemCount_ = static_cast<std::uint32_t>(container.Entries().size());
  count = itemCount_;
  return 0;
}

std::uint32_t CChmReader::RatioFor(std::uint64_t length) {
  if (length <= 100) return 1000;
  return 130 + static_cast<std::uint32_t>(ratioSource_() % 870);
}

std::int32_t CChmReader::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) {
  NoteListed(path);
  statistics_ = ArchiveInfoRecord{};
  statistics_.lowestVersionMadeBy = 16;
  statistics_.lowestVersionNeeded = 16;
  CChmContainer container;
  if (container.Open(path) == ChmOpen::kCannotOpen) return -1;
  const auto& entries = container.Entries();
  count = static_cast<std::uint32_t>(entries.size());
  const std::uint64_t base = entries.empty() ? 1 : entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ChmDirectoryEntry& entry = entries[i];
    const std::uint32_t ratio = RatioFor(entry.length);
    const std::uint64_t compressed = entry.length * (ratio / 10) / 100;
    statistics_.fileCount += 1;
    statistics_.totalUncompressedSize += entry.length;
    statistics_.totalCompressedSize += compressed;
    statistics_.folderCount = 2;
    if (IsInternalStorage(entry.name)) continue;
    if (callback_ != nullptr) {
      const std::string text = FoundItemText(entry.name);
      std::int32_t answer = 0;
      if (callback_(OperationCode::FoundItem, text.c_str(), static_cast<std::int32_t>(100 * i / base), nullptr, nullptr,
                    0, 0, nullptr, nullptr, &answer) != 0) {
        break;
      }
    }
    ArchiveItemRecord record;
    record.SetName(ShownName(entry.name));
    record.SetMethodText("-lzx-");
    record.SetRatioText(RatioText(ratio));
    record.SetAttributesText("a------");
    record.uncompressedSize = entry.length;
    record.compressedSize = compressed;
    record.index = static_cast<std::int32_t>(i);
    items.push_back(std::move(record));
  }
  return 0;
}

std::int32_t CChmReader::TestArchive(const std::string& path) {
  FormatExtractRequest request;
  request.path = path;
  request.recurse = true;
  return ExtractItems(request, true);
}

std::int32_t CChmReader::ExtractItems(const FormatExtractRequest& request) { return ExtractItems(request, false); }

std::int32_t CChmReader::ExtractItems(const FormatExtractRequest& request, bool test) {
  CChmContainer container;
  if (container.Open(request.path) != ChmOpen::kOk) return 1;
  COverwriteDecision overwrite(request.overwriteMode, OperationCode::EngineOverwrite,
                               OverwriteNotice::TargetPathAtTotal, callback_, nullptr);
  safefs::MemberWriter writer(request.destination, safefs::Backslash::NameCharacter, request.recreateFolders);
  std::int32_t result = -1;  // -1 until an entry is taken
  std::int32_t failure = 0;  // the first entry that could not be read or written
  bool refused = false;
  bool leaving = false;
  std::vector<std::uint8_t> bytes;
  const CSelectionFilter selected(request.selection, request.recurse);
  // Every entry that is not written is named, and the rest go on. Entries are taken in the order
  // their bytes are stored, so the compressed section is decoded once.
  for (const ChmDirectoryEntry* stored : container.InStoredOrder()) {
    const ChmDirectoryEntry& entry = *stored;
    if (IsOffRoot(entry.name) && (test || selected.Takes(entry.name))) {
      ReportMemberFailure(callback_, nullptr, entry.name, "its name does not start at the help file's root");
      if (failure == 0) failure = 1;
      continue;
    }
    if (!IsExtractable(entry.name)) continue;
    const std::string itemPath = entry.name.substr(1);
    // A test reads every entry and touches no folder; an extraction looks at the selected ones
    // only.
    if (!test && !selected.Takes(itemPath)) {
      continue;
    }
    if (const std::int32_t read = container.ReadEntry(entry, bytes); read != 0) {
      ReportMemberFailure(callback_, nullptr, itemPath, "its data is damaged");
      if (failure == 0) failure = read;
      continue;
    }
    result = 0;
    if (test) continue;

    std::string target;
    const safefs::Placement placed = writer.Place(itemPath, safefs::MemberKind::File, target);
    if (placed != safefs::Placement::Placed) {
      leaving = leaving || placed == safefs::Placement::Refused;
      refused = refused || placed != safefs::Placement::Refused;
      ReportMemberFailure(callback_, nullptr, itemPath, PlaceFailureReason(placed, writer.Placer().Error()));
      continue;
    }
    const auto verdict = overwrite.Decide(target, {}, &writer.Placer());
    if (verdict == COverwriteDecision::Verdict::Fail) return -1;
    if (verdict == COverwriteDecision::Verdict::Skip) continue;
    if (!writer.WriteWhole(target, bytes.data(), bytes.size(), {.mode = 0644})) {
      ReportMemberFailure(callback_, nullptr, itemPath, WriteFailureReason(errno));
      if (failure == 0) failure = 1;
    }
  }
  if (leaving) return safefs::kResultLeavesDestination;
  if (failure != 0) return failure;
  return refused ? 1 : result;
}

std::int32_t CChmReader::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  ListUnlessCurrent(path);
  ArchiveInfoRecord shown = statistics_;
  shown.totalCompressedSize = CUtilityKit::GetFileSizeByName(path) * 97 / 100;
  CopyListingFigures(shown, statistics);
  comment.clear();
  return 0;
}

namespace {

// Made on the first open that gets past the other formats; the engine hands it the callback then.
const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::CHM,
                                                   .extensions = {{".CHM", ArchiveType::CHM}},
                                                   .reader = &ProcessWideReader<CChmReader>,
                                                   .madeOnFirstReach = true}};

}  // namespace
