// Which files an add request takes: the item list (and include-only list) turned into files on disk
// with the names they are stored under.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/winbase/left_out.h"

namespace zipkit {

// True when `name` matches `pattern` (* any run, ? one character; "*.*" matches every name).
bool MatchesWildcard(const std::string& pattern, const std::string& name);

struct SourceFile {
  std::string path;  // on disk
  std::string name;  // as stored: '/' separated, a trailing '/' for a folder entry
  struct stat info {};
  bool directory = false;
};

struct ItemOptions {
  bool recurse = false;
  bool namesOnly = false;  // noDirectoryNamesFlag
  bool relative = false;   // names relative to the item's folder
  bool directoryEntries = false;
  // Without directoryEntries: an entry for a folder whose every name is taken ("*.*", "*", or the folder
  // named itself) when nothing below it is stored; a folder holding files stays implicit in their names.
  bool emptyDirectoryEntries = false;
  std::vector<std::string> includeOnly;  // relative to the item's folder; empty: no filter
  // Called for every folder walked (a large tree takes a while); true stops the scan.
  std::function<bool(const std::string& folder)> onFolder;
};

struct ItemScan {
  std::vector<SourceFile> files;        // in a stable order (items in order, folders sorted by name)
  std::vector<std::string> missing;     // items (or include entries) that name nothing
  std::vector<std::string> unreadable;  // folders that could not be listed
  // Met and not stored: linked folders (not walked), links to nothing, sockets, pipes, devices.
  std::vector<LeftOutItem> leftOut;
  bool stopped = false;  // onFolder asked to stop
};

ItemScan ScanItems(const std::vector<std::string>& items, const ItemOptions& options);

}  // namespace zipkit
