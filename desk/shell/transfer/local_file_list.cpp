/*
 * Builds the list of local files and folders that an upload works through. FindFiles reads one
 * folder level, sorts the names, turns each accepted one into an entry with EntryOf and hands it
 * to Add, which picks its place in m_entries. Recursion adds to the same list, so one call can
 * collect a whole tree. Nothing clears the list between calls, and a sorted order holds only while
 * every call passes the same order.
 */
#include "desk/shell/transfer/local_file_list.h"

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "desk/shell/transfer/ftp_paths.h"
#include "platform/winbase/wildcard.h"

namespace {

// A path that statx cannot read still yields an entry, with size and times left at 0. Flags of 0
// let statx follow a symbolic link, so a linked file reports the size of its target.
LocalFileEntry EntryOf(const std::string& path, bool folder) {
  LocalFileEntry entry;
  entry.fullPath = path;
  entry.attributes = folder ? kLocalFolderAttribute : 0;
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) == 0) {
    entry.size = folder ? 0 : info.stx_size;
    if (info.stx_mask & STATX_BTIME) entry.creationTime = info.stx_btime.tv_sec;
    entry.lastAccessTime = info.stx_atime.tv_sec;
    entry.lastWriteTime = info.stx_mtime.tv_sec;
  }
  return entry;
}

int ComparePaths(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}

}  // namespace

void CLocalFileList::Add(LocalFileEntry entry, int order) {
  auto position = m_entries.end();
  switch (order) {
    case kOrderSizeAscending:
      // Stops at the first entry that is not smaller, so an equal one goes in front of its peers:
      // adding sizes 5, 9 and 5 puts the second 5 before the first.
      position = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.size >= entry.size; });
      break;
    case kOrderSizeDescending:
      position = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.size <= entry.size; });
      break;
    case kOrderPathAscending:
      position = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const auto& e) { return ComparePaths(e.fullPath, entry.fullPath) >= 0; });
      break;
    case kOrderPathDescending:
      position = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const auto& e) { return ComparePaths(e.fullPath, entry.fullPath) <= 0; });
      break;
    default:
      break;
  }
  m_entries.insert(position, std::move(entry));
}

int CLocalFileList::FindFiles(const std::string& folder, const std::string& mask, bool recursive, int order,
                              bool includeFolders) {
  namespace fs = std::filesystem;
  const std::string base = ftp_path::EnsureTrailingSeparator(folder, '/');
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::error_code error;
  // A folder that cannot be opened sets error at once and contributes no names, so the call
  // returns 0 for it.
  for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code statusError;
    const fs::file_status status = it->symlink_status(statusError);
    if (statusError) continue;
    if (fs::is_directory(status)) {
      folders.push_back(name);
    } else if (fs::is_symlink(status)) {
      // The status call follows the link and must come first, because it sets the statusError that
      // the right operand reads. A link whose target cannot be examined is dropped.
      if (!fs::is_directory(it->status(statusError)) && !statusError) files.push_back(name);
    } else {
      files.push_back(name);
    }
  }
  // Each pass in name order, so that the list does not depend on the order the system keeps.
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  int added = 0;
  for (const std::string& name : folders) {
    if (includeFolders) {
      Add(EntryOf(base + name, true), order);
      ++added;
    }
    // The mask is not applied to folder names, so a search for *.zip still descends into each
    // subfolder.
    if (recursive) added += FindFiles(base + name, mask, recursive, order, includeFolders);
  }
  for (const std::string& name : files) {
    if (!MatchWildcard(name, mask)) continue;
    Add(EntryOf(base + name, false), order);
    ++added;
  }
  return added;
}
