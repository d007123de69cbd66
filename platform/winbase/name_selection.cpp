/*
 * Hashes and compares the names of the set. Both fold ASCII case alike, since names that are equal
 * must hash equal or a lookup would miss them.
 */
#include "platform/winbase/name_selection.h"

#include <functional>

#include "platform/winbase/wildcard.h"

std::size_t NameSelection::Hash::operator()(std::string_view text) const {
  if (!ignoreCase) return std::hash<std::string_view>{}(text);
  std::size_t hash = 14695981039346656037ull;  // FNV-1a over the folded bytes
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
  return hash;
}

bool NameSelection::Equal::operator()(std::string_view a, std::string_view b) const {
  // Folding replaces byte for byte, so names of different length cannot match.
  if (a.size() != b.size()) return false;
  if (!ignoreCase) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}
