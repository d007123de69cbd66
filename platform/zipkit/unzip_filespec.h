// The member selection of an extract or test: a file specification or name list in the grammar of
// item lists (platform/winbase/item_list.h); a double-quoted item is one exact name (blanks, commas,
// '*' and '?' included). The full grammar is in README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/winbase/item_list.h"
#include "platform/winbase/name_selection.h"

class UnzipFileSpec {
 public:
  // False (result 47) for an unterminated quote. A null or blank text selects every member.
  bool Parse(const char* text, bool recurse);
  bool Matches(std::string_view memberName) const;
  // True when every member is taken, whatever its name.
  bool TakesEvery() const { return all_; }
  // Each name looked up and each pattern tried adds one to *counter.
  void CountComparisonsInto(std::size_t* counter) { selection_.CountComparisonsInto(counter); }

 private:
  bool Takes(std::string_view name, bool crossesSlash) const;
  NameSelection selection_;  // the exact names, and the items with wildcards apart
  bool all_ = false;
  bool recurse_ = false;
};
