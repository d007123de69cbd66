// The member selection of an extract or test: a file specification or name list in the grammar of
// item lists (platform/winbase/item_list.h); a double-quoted item is one exact name (blanks, commas,
// '*' and '?' included). The full grammar is in README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/winbase/item_list.h"

class UnzipFileSpec {
 public:
  // False (result 47) for an unterminated quote. A null or blank text selects every member.
  bool Parse(const char* text, bool recurse);
  bool Matches(std::string_view memberName) const;

 private:
  bool ItemMatches(const ListItem& item, std::string_view name) const;
  std::vector<ListItem> items_;  // a quoted item is one exact name
  bool all_ = false;
  bool recurse_ = false;
};
