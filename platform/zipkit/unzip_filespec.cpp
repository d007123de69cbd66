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
  selection_.Clear();
  recurse_ = recurse;
  all_ = false;
  ItemList list = ParseItemList(text ? text : "");
  if (list.unterminatedQuote) return false;
  for (const ListItem& item : list.items) {
    if (!item.quoted && item.text == "*.*") all_ = true;
    // A quoted item, or one without a wildcard, is one exact name: looked up, never tried in turn.
    const std::string_view want = TrimSlash(item.text);
    if (item.quoted || !HasWildcard(want))
      selection_.AddName(want);
    else
      selection_.AddPattern(want);
  }
  if (list.items.empty()) all_ = true;
  return true;
}

bool UnzipFileSpec::Takes(std::string_view name, bool crossesSlash) const {
  return selection_.HasName(name) ||
         selection_.AnyPattern([&](std::string_view want) { return MatchWildcard(name, want, Rules(crossesSlash)); });
}

bool UnzipFileSpec::Matches(std::string_view memberName) const {
  if (all_) return true;
  const std::string_view bare = TrimSlash(memberName);
  if (Takes(bare, recurse_)) return true;
  // With recurse, an item that names a folder also takes everything below it.
  if (recurse_) {
    for (std::size_t slash = bare.find('/'); slash != std::string_view::npos; slash = bare.find('/', slash + 1))
      if (Takes(bare.substr(0, slash), false)) return true;
  }
  return false;
}
