#include "platform/zipkit/unzip_filespec.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimSlash(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

}  // namespace

bool UnzipWildcardMatch(std::string_view pattern, std::string_view name, bool crossSlash) {
  // Greedy match with one backtrack point per star: linear in practice, never exponential.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == name[n] || (pattern[p] == '?' && (crossSlash || name[n] != '/')))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos && (crossSlash || name[starN] != '/')) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool UnzipFileSpec::Parse(const char* text, bool recurse) {
  items_.clear();
  recurse_ = recurse;
  all_ = false;
  std::string_view s = text ? text : "";
  std::size_t i = 0;
  while (i < s.size()) {
    if (IsBlank(s[i])) {
      ++i;
      continue;
    }
    Item item;
    if (s[i] == '"') {
      std::size_t close = s.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      item.text = std::string(s.substr(i + 1, close - i - 1));
      item.literal = true;
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < s.size() && !IsBlank(s[end])) ++end;
      item.text = std::string(s.substr(i, end - i));
      i = end;
    }
    if (!item.literal && item.text == "*.*") all_ = true;
    if (!item.text.empty()) items_.push_back(std::move(item));
  }
  if (items_.empty()) all_ = true;
  return true;
}

bool UnzipFileSpec::ItemMatches(const Item& item, std::string_view name) const {
  std::string_view bare = TrimSlash(name);
  std::string_view want = TrimSlash(item.text);
  bool hit = item.literal || want.find_first_of("*?") == std::string_view::npos
                 ? bare == want
                 : UnzipWildcardMatch(want, bare, recurse_);
  if (hit) return true;
  // With recurse, an item that names a folder also takes everything below it.
  if (recurse_) {
    for (std::size_t slash = bare.find('/'); slash != std::string_view::npos; slash = bare.find('/', slash + 1)) {
      std::string_view folder = bare.substr(0, slash);
      bool folderHit = item.literal || want.find_first_of("*?") == std::string_view::npos
                           ? folder == want
                           : UnzipWildcardMatch(want, folder, false);
      if (folderHit) return true;
    }
  }
  return false;
}

bool UnzipFileSpec::Matches(std::string_view memberName) const {
  if (all_) return true;
  for (const Item& item : items_)
    if (ItemMatches(item, memberName)) return true;
  return false;
}
