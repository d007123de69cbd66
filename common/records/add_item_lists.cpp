#include "common/records/add_item_lists.h"

#include "common/records/archive_records.h"
#include "platform/winbase/item_list.h"

AddItemLists RewriteAddItemLists(std::int32_t type, AddItemLists lists, int pathMode) {
  if (!lists.baseFolder.empty() && lists.baseFolder.back() != '/') lists.baseFolder += '/';
  if (type == ArchiveType::GZIP) return lists;
  if (!lists.includeList.empty() && !lists.baseFolder.empty() && lists.baseFolder != "/" && pathMode == 0) {
    lists.fileSpec = QuoteItem(lists.baseFolder + "*.*");
    return lists;
  }
  lists.includeList.clear();
  lists.baseFolder.clear();
  return lists;
}
