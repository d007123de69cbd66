#include "platform/zipkit/unzip_filespec.h"

#include "platform/winbase/wildcard.h"

namespace {

// Case counts; "*" and "?" cross "/" only when asked to.
WildcardRules Rules(bool crossesSlash) { return {false, false, crossesSlash, false}; }

std::string_view TrimSlash(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

}  // namespace

bool UnzipFileSpec::Parse(const char* text, bool recurse) {
  items_.clear();
  recurse_ = recurse;
  all_ = false;
  ItemList list = ParseItemList(text ? text : "");
  if (list.unterminatedQuote) return false;
  for (ListItem& item : list.items) {
    if (!item.quoted && item.text == "*.*") all_ = true;
    items_.push_back(std::move(item));
  }
  if (items_.empty()) all_ = true;
  return true;
}

bool UnzipFileSpec::ItemMatches(const ListItem& item, std::string_view name) const {
  std::string_view bare = TrimSlash(name);
  std::string_view want = TrimSlash(item.text);
  bool hit = item.quoted || !HasWildcard(want) ? bare == want : MatchWildcard(bare, want, Rules(recurse_));
  if (hit) return true;
  // With recurse, an item that names a folder also takes everything below it.
  if (recurse_) {
    for (std::size_t slash = bare.find('/'); slash != std::string_view::npos; slash = bare.find('/', slash + 1)) {
      std::string_view folder = bare.substr(0, slash);
      bool folderHit = item.quoted || !HasWildcard(want) ? folder == want : MatchWildcard(folder, want, Rules(false));
      if (folderHit) return true;
    }
  }
  return false;
}

bool UnzipFileSpec::Matches(std::string_view memberName) const {
  if (all_) return true;
  for (const ListItem& item : items_)
    if (ItemMatches(item, memberName)) return true;
  return false;
}
