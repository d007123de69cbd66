// What an add of a writable format takes from disk, named as the ZIP add names it: the item list (and,
// adding relative to a folder, the include list below it) in the add-files dialog's grammar, a folder
// as "folder/*.*". Full paths store the path without its leading "/"; relative adding stores the path
// below the items' folder; a chosen folder keeps its own name either way. Wildcards are resolved here
// one level deep; the writer walks the folders below a source itself. A chosen folder that holds
// nothing is a source itself, so that the archive keeps it.
#pragma once

#include <string>
#include <vector>

struct AddSource {
  std::string diskPath;
  std::string storedName;  // clean: no leading "/", no "." or ".." components
};

struct AddSources {
  std::vector<AddSource> sources;  // in the order named, each folder's matches sorted by name
  int missing = 0;                 // items that named nothing, folders that could not be listed
};

AddSources CollectAddSources(const std::string& fileSpec, const std::string& includeList, bool relative);
