// The writing side of the TAR format: add and delete write a new archive beside the old one, copy the
// entries they keep, and put it in place only when it is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/utility/utility_kit_files.h"
#include "common/utility/utility_kit_paths.h"
#include "engine/formats/add_sources.h"
#include "engine/formats/gztar/gztar_command.h"
#include "engine/formats/gztar/tar_reader.h"
#include "platform/gztarkit/tar_format.h"
#include "platform/safefs/atomic_file.h"
#include "platform/winbase/archive_lock.h"
#include "platform/winbase/left_out.h"

namespace {

using gtkit::TarEntry;

// Writes a new archive beside the old one through fill, then puts it in place.
int RewriteArchive(const std::string& path, const std::function<int(gtkit::TarWriter&)>& fill) {
  ArchiveLock lock;  // fill reads the old archive: held until the new one is in its place
  if (lock.Acquire(path) != ArchiveLockResult::Held) return gtkit::kBusy;
  safefs::RemoveStaleTemporaries(path);
  safefs::AtomicFile file;
  if (!file.Open(path)) return gtkit::WriteFailureCode(file.Error());
  int result;
  {
    gtkit::TarWriter writer;
    result = writer.Open(file.Descriptor());
    if (result == gtkit::kOk) result = fill(writer);
    const int closed = writer.Close();
    if (result == gtkit::kOk) result = closed;
  }
  if (result != gtkit::kOk) return result;
  return file.Commit() ? gtkit::kOk : gtkit::WriteFailureCode(file.Error());
}

// Copies every entry of an existing archive that keep() lets through; a missing archive copies nothing,
// and so does an empty file: an archive without entries.
int CopyEntries(const std::string& path, gtkit::TarWriter& writer, const std::function<bool(const TarEntry&)>& keep) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || (S_ISREG(info.st_mode) && info.st_size == 0)) return gtkit::kOk;
  gtkit::TarReader reader;
  int result = reader.Open(path);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) {
    if (!keep(entry)) continue;
    result = writer.CopyCurrent(reader);
    if (result != gtkit::kOk) return result;
  }
  // A damaged archive is not rewritten: what the walk passed over would be lost.
  if (result != 1) return result;
  return reader.Damaged() ? gtkit::kInvalid : gtkit::kOk;
}

class SourceCollector {
 public:
  SourceCollector(const std::string& archivePath, bool recurse, int missing) : recurse_(recurse), missing_(missing) {
    struct stat info {};
    if (stat(archivePath.c_str(), &info) == 0) archive_ = {info.st_dev, info.st_ino};
  }

  // A source and what lies below it; its stored name is clean already (add_sources.h). Only files,
  // folders and links are stored: anything else is left out and noted, and the rest goes on.
  void Tree(const std::string& diskPath, const std::string& stored) {
    struct stat info {};
    if (lstat(diskPath.c_str(), &info) != 0) {
      ++missing_;
      return;
    }
    // The archive is never added into itself.
    if (std::make_pair(info.st_dev, info.st_ino) == archive_) return;
    if (const char* reason = NotArchivedReason(info.st_mode)) {
      leftOut_.push_back({diskPath, reason});
      return;
    }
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

  const std::vector<AddSource>& sources() const { return sources_; }
  const std::vector<LeftOutItem>& leftOut() const { return leftOut_; }
  const std::set<std::string>& names() const { return seen_; }
  int missing() const { return missing_; }

 private:
  bool recurse_;
  std::pair<dev_t, ino_t> archive_{0, 0};
  std::vector<AddSource> sources_;
  std::vector<LeftOutItem> leftOut_;
  std::set<std::string> seen_;
  int missing_ = 0;
};

std::string WithoutTrailingSlash(std::string name) {
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

}  // namespace

std::int32_t CTarReader::AddItems(const FormatAddRequest& request) {
  std::lock_guard<std::mutex> lock(KitLock());
  const AddSources named = CollectAddSources(request.fileSpec, request.includeList, request.pathMode == 0);
  SourceCollector collector(request.path, request.recurse, named.missing);
  for (const AddSource& source : named.sources) collector.Tree(source.diskPath, source.storedName);
  CKitCommand command(CKitCommand::Kind::Add, callback_, this, OverwriteMode::Ask);
  for (const LeftOutItem& left : collector.leftOut())
    if (ReportMemberFailure(callback_, this, left.path, left.reason) != 0) return gtkit::kCancelled;
  if (collector.sources().empty()) return collector.leftOut().empty() ? gtkit::kNotFound : gtkit::kCannotOpen;
  const auto& names = collector.names();
  const int result = RewriteArchive(request.path, [&](gtkit::TarWriter& writer) {
    // Members the add replaces are left out of the copy, so each name stays once in the archive; a new
    // archive copies none.
    int copied = request.newArchive ? gtkit::kOk : CopyEntries(request.path, writer, [&](const TarEntry& entry) {
      return names.count(WithoutTrailingSlash(entry.name)) == 0;
    });
    if (copied != gtkit::kOk) return copied;
    for (const auto& source : collector.sources()) {
      if (!command.Status(source.storedName, 0)) return gtkit::kCancelled;
      const int added = writer.AddFromDisk(source.diskPath, source.storedName,
                                           [&](int percent) { return command.Status(source.storedName, percent); });
      if (added != gtkit::kOk) return added;
    }
    return gtkit::kOk;
  });
  if (result != gtkit::kOk) return result;
  return collector.missing() > 0 ? gtkit::kNotFound : gtkit::kOk;
}

std::int32_t CTarReader::DeleteItems(const std::string& path, const std::string& nameList, std::int32_t extra) {
  std::lock_guard<std::mutex> lock(KitLock());
  const auto patterns = ListedSelection(nameList);
  if (patterns.empty()) return gtkit::kNotFound;
  CKitCommand command(CKitCommand::Kind::Delete, callback_, this, OverwriteMode::Ask);
  // "folder/*.*" stands for the folder with everything in it: the folders are looked up, each
  // entry at every "/" of its name.
  std::set<std::string, std::less<>> folders;
  for (const auto& entry : patterns) {
    if (entry.exact) continue;
    std::string pattern = entry.name.ToUtf8();
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    if (pattern.size() > 4 && pattern.ends_with("/*.*")) folders.insert(pattern.substr(0, pattern.size() - 3));
  }
  const CPatternFilter selected(patterns, extra != 0);
  const auto doomed = [&](const TarEntry& entry) {
    const std::string_view name = entry.name;
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1))
      if (folders.contains(name.substr(0, slash + 1))) return true;
    return (!folders.empty() && folders.contains(entry.name + "/")) || selected.Takes(entry.name);
  };
  bool any = false;
  {
    gtkit::TarReader reader;
    const int result = reader.Open(path, gtkit::TarReader::Use::Headers);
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
