// The folder scan of the explorer list: the files of one folder (and of its sub-folders when asked)
// whose names match a pattern and whose size is not 0, as found-ZIP records. Symbolic links to
// folders are not entered, so a link that points back up cannot make the scan go round for ever.
#pragma once

#include <functional>
#include <string>

#include "batch/zip_search_record.h"

struct ZipScanHooks {
  std::function<void(const _ZIP_SEARCH_VECTOR_ITEM&)> found;
  // Before a sub-folder is entered: its path and the count of files found so far.
  std::function<void(const std::string& folder, int foundCount)> entering;
  // Between entries: true ends the scan (a newer scan has begun, the window is closing).
  std::function<bool()> stop;
};

// 1 when the folder was listed, -1 when it could not be. The folder's path may end in "/".
int ScanFolderForZips(const std::string& folder, bool recurse, const std::string& pattern, const ZipScanHooks& hooks);
