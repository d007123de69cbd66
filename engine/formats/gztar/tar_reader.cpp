#include "engine/formats/gztar/tar_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/utility_kit_files.h"
#include "common/utility_kit_paths.h"
#include "engine/formats/gztar/gztar_command.h"
#include "engine/formats/reader_support.h"
#include "platform/gztarkit/tar_format.h"

namespace {

using gtkit::TarEntry;
using gtkit::TarKind;

CFormatReader& Reader() {
  static CTarReader reader;
  return reader;
}

const FormatRegistration kRegistration{
    FormatEntry{ProbeOrder::TAR, {{".TAR", ArchiveType::TAR}}, &Reader, false, -1, false}};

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
    if (built == SafeTarget::kRefused && PlacedComponents(entry.name, true).empty()) return gtkit::kOk;
    return built == SafeTarget::kOk ? gtkit::kOk : Refuse(entry);
  }

  // The target for a non-folder entry, after the overwrite question; empty when it is not written.
  int Place(const TarEntry& entry, std::string& target) {
    if (BuildSafeTarget(request_.destination, entry.name, false, request_.recreateFolders, false,
                        target) != SafeTarget::kOk) {
      target.clear();
      return Refuse(entry);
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

// Writes a new archive beside the old one through fill, then puts it in place.
int RewriteArchive(const std::string& path, const std::function<int(gtkit::TarWriter&)>& fill) {
  const std::string folder = CUtilityKit::ExtractFolder(path, true);
  std::string temporary = CUtilityKit::JoinPath(folder.empty() ? "." : folder,
                                                "." + CUtilityKit::ExtractFileName(path, true) + ".XXXXXX");
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return gtkit::kCannotCreate;
  struct stat old {};
  const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  int result;
  {
    gtkit::TarWriter writer;
    result = writer.Open(fd);
    if (result == gtkit::kOk) result = fill(writer);
    const int closed = writer.Close();
    if (result == gtkit::kOk) result = closed;
  }
  if (result == gtkit::kOk && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) result = gtkit::kCannotCreate;
  if (close(fd) != 0 && result == gtkit::kOk) result = gtkit::kCannotCreate;
  if (result == gtkit::kOk && rename(temporary.c_str(), path.c_str()) != 0) result = gtkit::kCannotCreate;
  if (result != gtkit::kOk) unlink(temporary.c_str());
  return result;
}

// Copies every entry of an existing archive that keep() lets through; a missing archive copies nothing.
int CopyEntries(const std::string& path, gtkit::TarWriter& writer,
                const std::function<bool(const TarEntry&)>& keep) {
  if (access(path.c_str(), F_OK) != 0) return gtkit::kOk;
  gtkit::TarReader reader;
  int result = reader.Open(path);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) {
    if (!keep(entry)) continue;
    result = writer.CopyCurrent(reader);
    if (result != gtkit::kOk) return result;
  }
  return result == 1 ? gtkit::kOk : result;
}

struct AddSource {
  std::string diskPath;
  std::string storedName;
};

// A stored name without leading "/" or "." components; empty when it would climb with "..".
std::string CleanStoredName(const std::string& name) {
  std::string clean;
  for (const auto& part : PlacedComponents(name, true)) {
    if (part == "..") return {};
    clean += clean.empty() ? part : "/" + part;
  }
  return clean;
}

class SourceCollector {
 public:
  SourceCollector(const std::string& archivePath, bool recurse) : recurse_(recurse) {
    struct stat info {};
    if (stat(archivePath.c_str(), &info) == 0) archive_ = {info.st_dev, info.st_ino};
  }

  void Tree(const std::string& diskPath, const std::string& storedName) {
    const std::string stored = CleanStoredName(storedName);
    struct stat info {};
    if (stored.empty() || lstat(diskPath.c_str(), &info) != 0) {
      ++missing_;
      return;
    }
    // The archive is never added into itself.
    if (std::make_pair(info.st_dev, info.st_ino) == archive_) return;
    if (!seen_.insert(stored).second) return;
    sources_.push_back({diskPath, stored});
    if (!S_ISDIR(info.st_mode) || !recurse_) return;
    std::vector<std::string> children;
    std::error_code error;
    for (const auto& child : std::filesystem::directory_iterator(diskPath, error)) {
      children.push_back(child.path().filename().string());
    }
    std::sort(children.begin(), children.end());
    for (const auto& child : children) Tree(CUtilityKit::JoinPath(diskPath, child), stored + "/" + child);
  }

  void Matching(const std::string& folder, const std::string& pattern, bool relative) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& child : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
      const std::string name = child.path().filename().string();
      if (CUtilityKit::MatchWildcardName(name, pattern) == 1) names.push_back(name);
    }
    if (error) ++missing_;
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      const std::string disk = CUtilityKit::JoinPath(folder, name);
      Tree(disk, relative ? name : disk);
    }
  }

  const std::vector<AddSource>& sources() const { return sources_; }
  const std::set<std::string>& names() const { return seen_; }
  int missing() const { return missing_; }

 private:
  bool recurse_;
  std::pair<dev_t, ino_t> archive_{0, 0};
  std::vector<AddSource> sources_;
  std::set<std::string> seen_;
  int missing_ = 0;
};

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

std::string WithoutTrailingSlash(std::string name) {
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

}  // namespace

std::string TarModeText(std::uint32_t mode) {
  static const char* const kParts[] = {"R", "W", "X", "r", "w", "x", "oR", "oW", "oX"};
  std::string text;
  for (int i = 0; i < 9; ++i) text += (mode & (0x100u >> i)) ? kParts[i] : "-";
  return text;
}

std::int32_t CTarReader::Open(const std::string& path, std::uint32_t& count) {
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

std::int32_t CTarReader::List(const std::string& path, ArchiveItemVector& items,
                              std::uint32_t& count) {
  ArchiveInfoRecord statistics;
  return Walk(path, &items, statistics, count);
}

std::int32_t CTarReader::GetInfo(const std::string& path, ArchiveInfoRecord& statistics,
                                 std::string& comment) {
  comment.clear();
  std::uint32_t count = 0;
  return Walk(path, nullptr, statistics, count);
}

std::int32_t CTarReader::Test(const std::string& path) {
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

std::int32_t CTarReader::Extract(const FormatExtractRequest& request) {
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

std::int32_t CTarReader::Add(const FormatAddRequest& request) {
  std::lock_guard<std::mutex> lock(KitLock());
  const bool relative = request.pathMode == 0;
  const auto items = ParseFileSpec(request.fileSpec);
  const auto includes = relative ? ParseFileSpec(request.includeList) : std::vector<std::string>{};
  SourceCollector collector(request.path, request.recurse);
  for (const auto& item : items) {
    const auto parts = CUtilityKit::SplitPath(item);
    const std::string name = parts.name + parts.extension;
    if (!HasWildcard(name)) {
      const std::string disk = WithoutTrailingSlash(item);
      collector.Tree(disk, relative ? CUtilityKit::ExtractFileName(disk, true) : disk);
    } else if (!includes.empty()) {
      for (const auto& include : includes) {
        const std::string disk = WithoutTrailingSlash(CUtilityKit::JoinPath(parts.folder, include));
        collector.Tree(disk, include);
      }
    } else {
      collector.Matching(parts.folder, name, relative);
    }
  }
  if (collector.sources().empty()) return gtkit::kNotFound;
  CKitCommand command(CKitCommand::Kind::Add, callback_, this, 0);
  const auto& names = collector.names();
  const int result = RewriteArchive(request.path, [&](gtkit::TarWriter& writer) {
    // Members the add replaces are left out of the copy, so each name stays once in the archive.
    int copied = CopyEntries(request.path, writer, [&](const TarEntry& entry) {
      return names.count(WithoutTrailingSlash(entry.name)) == 0;
    });
    if (copied != gtkit::kOk) return copied;
    for (const auto& source : collector.sources()) {
      if (!command.Status(source.storedName, 0)) return gtkit::kCancelled;
      const int added = writer.AddFromDisk(source.diskPath, source.storedName, [&](int percent) {
        return command.Status(source.storedName, percent);
      });
      if (added != gtkit::kOk) return added;
    }
    return gtkit::kOk;
  });
  if (result != gtkit::kOk) return result;
  return collector.missing() > 0 ? gtkit::kNotFound : gtkit::kOk;
}

std::int32_t CTarReader::Delete(const std::string& path, const std::string& nameList,
                                std::int32_t extra) {
  std::lock_guard<std::mutex> lock(KitLock());
  const auto patterns = ParseFileSpec(nameList);
  if (patterns.empty()) return gtkit::kNotFound;
  CKitCommand command(CKitCommand::Kind::Delete, callback_, this, 0);
  const auto doomed = [&](const TarEntry& entry) {
    for (const auto& raw : patterns) {
      std::string pattern = raw;
      std::replace(pattern.begin(), pattern.end(), '\\', '/');
      // "folder/*.*" stands for the folder with everything in it.
      if (pattern.size() > 4 && pattern.compare(pattern.size() - 4, 4, "/*.*") == 0) {
        const std::string folder = pattern.substr(0, pattern.size() - 3);
        if (entry.name.compare(0, folder.size(), folder) == 0 || entry.name + "/" == folder) return true;
      }
    }
    return PatternsTake(patterns, entry.name, extra != 0);
  };
  bool any = false;
  {
    gtkit::TarReader reader;
    const int result = reader.Open(path);
    if (result != gtkit::kOk) return result;
    TarEntry entry;
    while (!any && reader.Next(entry) == gtkit::kOk) any = doomed(entry);
  }
  if (!any) return gtkit::kOk;
  return RewriteArchive(path, [&](gtkit::TarWriter& writer) {
    bool stopped = false;
    const int copied = CopyEntries(path, writer, [&](const TarEntry& entry) {
      if (!doomed(entry)) return true;
      if (!stopped && !command.Status(entry.name, 100)) stopped = true;
      return false;
    });
    return stopped ? gtkit::kCancelled : copied;
  });
}
