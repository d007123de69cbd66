/*
 * Walks folders depth-first and passes the files that meet the criteria to the caller's hooks.
 * SearchFolderRecursive ends the start folder in "/" and starts the count; Walk calls itself with
 * that same counter, so the count given to entering covers the whole search. The cheap tests on
 * type, name and size come before ZipContainsMatchingEntry, which has to open the archive.
 * SizeLimitFromText turns typed text into a limit in bytes, the unit Walk compares.
 */
#include "batch/zip_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include "common/utility/utility_kit_files.h"
#include "common/records/archive_item_record.h"
#include "platform/zipkit/unzip_archive.h"
#include "platform/zipkit/zip_volume_commit.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool Stopped(const ZipSearchHooks& hooks) { return hooks.stop && hooks.stop(); }

// The folder has to end in "/", since paths are made by joining it and the name directly. -1
// stands for an unopenable folder as well as for a stop.
int Walk(const std::string& folder, const ZipSearchCriteria& criteria, const ZipSearchHooks& hooks, int& count) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return -1;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (Stopped(hooks)) return -1;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    struct stat status {};
    // lstat describes the link itself, so a link to a folder does not count as a directory and
    // cannot lead the walk in circles.
    if (::lstat(path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (!criteria.recurse) continue;
      const std::string child = path + "/";
      if (hooks.entering) hooks.entering(child, count);
      // An unreadable sub-folder also gives -1 and is passed over, so the hook is asked again; it
      // has to keep answering true for the stop to reach the top.
      if (Walk(child, criteria, hooks, count) == -1 && Stopped(hooks)) return -1;
      continue;
    }
    // stat replaces the link's data with the target's, so the size and time recorded below are
    // those of the file it leads to.
    if (S_ISLNK(status.st_mode) && (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))) continue;
    if (!S_ISREG(status.st_mode)) continue;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size == 0 || !CUtilityKit::MatchWildcardName(name, criteria.namePattern)) continue;
    if (criteria.minimum && size < criteria.minimum) continue;
    if (criteria.maximum && size > criteria.maximum) continue;
    if (!criteria.containing.empty() && !ZipContainsMatchingEntry(path, criteria.containing)) continue;
    ++count;
    _ZIP_SEARCH_VECTOR_ITEM record;
    record.m_szZipItemFileName = name;
    record.m_szZipItemFolderName = folder;
    record.m_szZipItemDescription = zip_rows::DescriptionOf(name);
    record.m_ulZipItemSize = size;
    record.m_ulZipItemModified = status.st_mtime;
    if (hooks.found) hooks.found(record);
  }
  return 1;
}

}  // namespace

std::uint64_t SizeLimitFromText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::uint64_t kilobytes = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // kilobytes is at most UINT64_MAX / 1024 here, so times ten plus a digit cannot overflow.
    const std::uint64_t next = kilobytes * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Beyond what 64 bits hold in bytes the limit is as large as it gets.
    if (next > (UINT64_MAX / 1024)) return UINT64_MAX;
    kilobytes = next;
  }
  return kilobytes * 1024;
}

int SearchFolderRecursive(const ZipSearchCriteria& criteria, const ZipSearchHooks& hooks) {
  if (criteria.folder.empty()) return -1;
  const std::string start = criteria.folder.back() == '/' ? criteria.folder : criteria.folder + "/";
  int count = 0;
  return Walk(start, criteria, hooks, count);
}

int ZipContainsMatchingEntry(const std::string& path, const std::string& pattern) {
  // The central directory is read here, not through a listing: a search opens thousands of archives
  // and needs only the names, as the listing would give them.
  zipkit::RecoverVolumeSetBeforeReading(path);
  std::unique_ptr<zipfmt::ZipSource> source;
  if (OpenArchiveSource(path, &source, nullptr, nullptr) != 0) return 0;
  zipfmt::CentralDirectoryReader reader;
  if (reader.Open(*source) != 0) return 0;
  zipfmt::CentralEntry entry;
  ArchiveItemRecord named;
  bool matched = false;
  // As in a listing: as many entries as the end record counts, and a broken one fails the archive.
  const std::uint64_t members = std::min<std::uint64_t>(reader.end().totalEntries, INT32_MAX);
  for (std::uint64_t i = 0; i < members; ++i) {
    if (reader.Next(&entry) != 0) return 0;
    // Reading goes on after a match, since a broken entry further on still turns the result into
    // 0.
    if (matched) continue;
    named.SetName(entry.name);
    matched = CUtilityKit::MatchWildcardName(named.Name(), pattern) != 0;
  }
  return matched ? 1 : 0;
}
