// The member selection of an extract or test: a file specification or name list, blank-separated
// items; a double-quoted item is one exact name (blanks, commas, '*' and '?' included). The full
// grammar is in README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class UnzipFileSpec {
 public:
  // False (result 47) for an unterminated quote. A null or blank text selects every member.
  bool Parse(const char* text, bool recurse);
  bool Matches(std::string_view memberName) const;

 private:
  struct Item {
    std::string text;
    bool literal = false;
  };
  bool ItemMatches(const Item& item, std::string_view name) const;
  std::vector<Item> items_;
  bool all_ = false;
  bool recurse_ = false;
};

// Wildcard match of a whole name: '*' any run of characters, '?' one character; neither crosses
// '/' unless crossSlash.
bool UnzipWildcardMatch(std::string_view pattern, std::string_view name, bool crossSlash);
