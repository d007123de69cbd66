// The folder scan of the explorer list: the files of one folder (and of its sub-folders when asked)
// whose names match a pattern and whose size is not 0, as found-ZIP records. It is the ZIP search
// without size limits or member test.
#pragma once

#include <string>

#include "batch/zip_search.h"

using ZipScanHooks = ZipSearchHooks;

// 1 when the folder was listed (also when the scan was stopped), -1 when it could not be. The
// folder's path may end in "/".
int ScanFolderForZips(const std::string& folder, bool recurse, const std::string& pattern, const ZipScanHooks& hooks);
