// What an add hands the ZIP side for a choice of files: relative adding (path mode 0 from a folder other
// than "/" with an include list) sends "<base>*.*" with the include list of the chosen names relative to
// that folder; every other add sends the full paths without base folder and include list. A GZIP archive
// takes the lists as they are. Shared by every program that adds from the add-files dialog.
#pragma once

#include <cstdint>
#include <string>

struct AddItemLists {
  std::string baseFolder;  // ends in "/" when not empty
  std::string fileSpec;    // quoted items, blank-separated
  std::string includeList;
};

AddItemLists RewriteAddItemLists(std::int32_t type, AddItemLists lists, int pathMode);
