#include "common/records/add_item_lists.h"

#include "common/records/archive_records.h"

namespace {

// One item in double quotes, unless it holds a double quote itself (the list grammar then takes it
// unquoted, as one exact name); a name with both a double quote and a blank fits no list.
bool AppendItem(std::string& list, const std::string& item) {
  if (item.find('"') != std::string::npos) {
    if (item.find_first_of(" \t") != std::string::npos) return false;
    list += item;
  } else {
    list += '"' + item + '"';
  }
  return true;
}

}  // namespace

AddItemLists RewriteAddItemLists(std::int32_t type, AddItemLists lists, int pathMode) {
  if (!lists.baseFolder.empty() && lists.baseFolder.back() != '/') lists.baseFolder += '/';
  if (type == ArchiveType::GZIP) return lists;
  if (!lists.includeList.empty() && !lists.baseFolder.empty() && lists.baseFolder != "/" && pathMode == 0) {
    lists.fileSpec.clear();
    AppendItem(lists.fileSpec, lists.baseFolder + "*.*");
    return lists;
  }
  lists.includeList.clear();
  lists.baseFolder.clear();
  return lists;
}
