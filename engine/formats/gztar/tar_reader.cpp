#include "engine/formats/gztar/tar_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/formats/gztar/gztar_command.h"
#include "engine/formats/reader_support.h"
#include "platform/gztarkit/tar_format.h"

namespace {

using gtkit::TarEntry;
using gtkit::TarKind;

int CountEntries(const std::string& path, std::uint32_t& count) {
  count = 0;
  gtkit::TarReader reader;
  int result = reader.Open(path);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) ++count;
  return result == 1 ? gtkit::kOk : result;
}

// The components a stored name keeps at the destination, as the safe-target rules take them.
std::vector<std::string> PlacedComponents(const std::string& name, bool recreateFolders) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto slash = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  if (!recreateFolders && parts.size() > 1) parts.erase(parts.begin(), parts.end() - 1);
  return parts;
}

// A link may only point at something inside the destination: relative, and never climbing above it
// from the place the link itself takes.
bool LinkStaysInside(const std::string& entryName, const std::string& linkTarget,
                     bool recreateFolders) {
  if (linkTarget.empty() || linkTarget.front() == '/') return false;
  long depth = static_cast<long>(PlacedComponents(entryName, recreateFolders).size()) - 1;
  std::size_t start = 0;
  while (start <= linkTarget.size()) {
    const auto slash = std::min(linkTarget.find('/', start), linkTarget.size());
    const std::string part = linkTarget.substr(start, slash - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = slash + 1;
  }
  return true;
}

// Clears the place for a link: only a non-folder may stand there, and it is removed, not followed.
bool ClearForLink(const std::string& target) {
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) return true;
  return !S_ISDIR(info.st_mode) && unlink(target.c_str()) == 0;
}

class ExtractRun {
 public:
  ExtractRun(const FormatExtractRequest& request, CKitCommand& command)
      : request_(request), command_(command) {}

  // kOk, or kCancelled to end the run; failures of single entries are counted.
  int Entry(gtkit::TarReader& reader, const TarEntry& entry) {
    switch (entry.kind) {
      case TarKind::Folder: return Folder(entry);
      case TarKind::File: return File(reader, entry);
      case TarKind::SymbolicLink: return Link(entry, false);
      case TarKind::HardLink: return Link(entry, true);
      case TarKind::Other: return Refuse(entry);
    }
    return gtkit::kOk;
  }
  int failures() const { return failures_; }

 private:
  int Refuse(const TarEntry& entry) {
    ++failures_;
    const std::string message = std::string("Skipping '") + entry.name + "'...";
    return command_.Message(message, 0) ? gtkit::kOk : gtkit::kCancelled;
  }

  int Folder(const TarEntry& entry) {
    if (!request_.recreateFolders) return gtkit::kOk;
    std::string target;
    const int built = BuildSafeTarget(request_.destination, entry.name, false, true, true, target);
    return built == SafeTarget::kOk || built == SafeTarget::kNothingLeft ? gtkit::kOk : Refuse(entry);
  }

  // The target for a non-folder entry, after the overwrite question; empty when it is not written.
  int Place(const TarEntry& entry, std::string& target) {
    const int built = BuildSafeTarget(request_.destination, entry.name, false, request_.recreateFolders, false,
                                      target);
    if (built != SafeTarget::kOk) {
      target.clear();
      return built == SafeTarget::kNothingLeft ? gtkit::kOk : Refuse(entry);
    }
    switch (command_.ExistingTarget(entry.name, target)) {
      case CKitCommand::Answer::Keep: target.clear(); return gtkit::kOk;
      case CKitCommand::Answer::Stop: return gtkit::kCancelled;
      case CKitCommand::Answer::Write: return gtkit::kOk;
    }
    return gtkit::kOk;
  }

  int File(gtkit::TarReader& reader, const TarEntry& entry) {
    std::string target;
    const int placed = Place(entry, target);
    if (placed != gtkit::kOk || target.empty()) return placed;
    if (!command_.Status(entry.name, 0)) return gtkit::kCancelled;
    const int result = WriteTargetFile(target, entry.mode, entry.mtime,
                                       [&](const gtkit::ByteSink& sink) { return reader.ReadData(sink); });
    if (result == gtkit::kTruncated || result == gtkit::kDiskFull) return result;
    if (result != gtkit::kOk) ++failures_;
    return command_.Status(entry.name, 100) ? gtkit::kOk : gtkit::kCancelled;
  }

  int Link(const TarEntry& entry, bool hard) {
    std::string source;
    if (hard) {
      struct stat info {};
      if (BuildSafeTarget(request_.destination, entry.linkTarget, false, request_.recreateFolders,
                          false, source) != SafeTarget::kOk ||
          lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Refuse(entry);
      }
    } else if (!LinkStaysInside(entry.name, entry.linkTarget, request_.recreateFolders)) {
      return Refuse(entry);
    }
    std::string target;
    const int placed = Place(entry, target);
    if (placed != gtkit::kOk || target.empty()) return placed;
    if (!command_.Status(entry.name, 0)) return gtkit::kCancelled;
    if (hard && source == target) return gtkit::kOk;
    const bool made = ClearForLink(target) && (hard ? link(source.c_str(), target.c_str())
                                                    : symlink(entry.linkTarget.c_str(), target.c_str())) == 0;
    if (!made) ++failures_;
    else if (!hard) SetModificationTime(target, entry.mtime);
    return gtkit::kOk;
  }

  const FormatExtractRequest& request_;
  CKitCommand& command_;
  int failures_ = 0;
};

}  // namespace

std::string TarModeText(std::uint32_t mode) {
  static const char* const kParts[] = {"R", "W", "X", "r", "w", "x", "oR", "oW", "oX"};
  std::string text;
  for (int i = 0; i < 9; ++i) text += (mode & (0x100u >> i)) ? kParts[i] : "-";
  return text;
}

std::int32_t CTarReader::OpenArchive(const std::string& path, std::uint32_t& count) {
  const int result = CountEntries(path, count);
  if (result != gtkit::kOk) count = static_cast<std::uint32_t>(-1);
  return result;
}

std::int32_t CTarReader::Walk(const std::string& path, ArchiveItemVector* items,
                              ArchiveInfoRecord& statistics, std::uint32_t& count) {
  statistics.fileCount = statistics.folderCount = 0;
  statistics.totalUncompressedSize = statistics.totalCompressedSize = 0;
  statistics.lowestVersionMadeBy = statistics.lowestVersionNeeded = 10;
  std::uint32_t total = 0;
  int result = CountEntries(path, total);
  if (result != gtkit::kOk) return result;
  count = total;
  if (total == 0) return gtkit::kOk;
  gtkit::TarReader reader;
  result = reader.Open(path);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  int lastPercent = -1;
  for (std::uint32_t i = 0; (result = reader.Next(entry)) == gtkit::kOk; ++i) {
    const bool folder = entry.kind == TarKind::Folder;
    if (folder) ++statistics.folderCount;
    else ++statistics.fileCount;
    statistics.totalUncompressedSize += entry.size;
    statistics.totalCompressedSize += entry.size;
    if (items == nullptr) continue;
    const int percent = static_cast<int>(100ull * i / total);
    if (callback_ != nullptr && percent != lastPercent) {
      lastPercent = percent;
      std::int32_t answer = 0;
      if (callback_(OperationCode::FoundItem, FoundItemText(entry.name).c_str(), percent, this,
                    nullptr, 0, 0, nullptr, nullptr, &answer) != 0) {
        return gtkit::kOk;
      }
    }
    ArchiveItemRecord record;
    record.name = BStr::FromUtf8(entry.name);
    record.crcText = BStr::FromUtf8(CrcText(entry.headerChecksum));
    record.methodText = BStr::FromUtf8("Stored");
    record.ratioText = BStr::FromUtf8(RatioText(1000));
    record.attributesText = BStr::FromUtf8(TarModeText(entry.mode));
    record.dateTimeText = BStr::FromUtf8(FormatUnixDateTime(entry.mtime));
    record.encryptionText = BStr::FromUtf8("");
    record.folderFlag = folder ? 0x10 : 0;
    record.attributes = entry.mode;
    record.uncompressedSize = record.compressedSize = entry.size;
    record.index = static_cast<std::int32_t>(i);
    items->push_back(std::move(record));
  }
  return result == 1 ? gtkit::kOk : result;
}

std::int32_t CTarReader::ListItems(const std::string& path, ArchiveItemVector& items,
                                   std::uint32_t& count) {
  ArchiveInfoRecord statistics;
  return Walk(path, &items, statistics, count);
}

std::int32_t CTarReader::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics,
                                        std::string& comment) {
  comment.clear();
  std::uint32_t count = 0;
  return Walk(path, nullptr, statistics, count);
}

std::int32_t CTarReader::TestArchive(const std::string& path) {
  std::lock_guard<std::mutex> lock(KitLock());
  CKitCommand command(CKitCommand::Kind::Test, callback_, this, 0);
  gtkit::TarReader reader;
  int result = reader.Open(path);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) {
    if (!command.Status(entry.name, 0)) return gtkit::kCancelled;
    result = reader.ReadData(nullptr);
    if (result != gtkit::kOk) return result;
  }
  return result == 1 ? gtkit::kOk : result;
}

std::int32_t CTarReader::ExtractItems(const FormatExtractRequest& request) {
  std::lock_guard<std::mutex> lock(KitLock());
  const auto patterns = ExtractPatterns(request.fileSpec, request.nameList);
  CKitCommand command(CKitCommand::Kind::Extract, callback_, this, request.overwriteMode);
  gtkit::TarReader reader;
  int result = reader.Open(request.path);
  if (result != gtkit::kOk) return result;
  ExtractRun run(request, command);
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) {
    if (!PatternsTake(patterns, entry.name, request.recurse)) continue;
    result = run.Entry(reader, entry);
    if (result != gtkit::kOk) return result;
  }
  if (result != 1) return result;
  return run.failures() > 0 ? gtkit::kCannotCreate : gtkit::kOk;
}

namespace {

const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::TAR,
                                                   .extensions = {{".TAR", ArchiveType::TAR}},
                                                   .reader = &ProcessWideReader<CTarReader>}};

}  // namespace
