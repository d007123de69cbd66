// The choices of the extract-options dialog, kept as settings for its next use.
#pragma once

#include "platform/registry/registry_store.h"

struct ExtractOptions {
  int overwriteDetails = 0;  // kept unchanged
  int unzipDetails = 0;      // kept unchanged
  int overwrite = 0;         // 0 prompt, 3 always overwrite, 2 always skip
  int recurse = 1;
  int recreateFolders = 1;
  int openFolder = 1;

  void Load(const registry::Store& store);
  bool Save(registry::Store& store) const;
};

// The key of the destination box's history.
inline constexpr const char* kUnZipPathsKey = "Software\\Parvel\\Parvel Ostrel Common\\ComboBxsEx\\UnZipPaths";
