/*
 * Matches a whole name against a wildcard pattern in one forward walk that falls back to the last
 * star on a mismatch, without recursion. A second walk with a shortened pattern may follow for
 * names without a dot.
 */
#include "platform/winbase/wildcard.h"

namespace {

char Folded(char c, bool ignoreCase) { return ignoreCase ? FoldAscii(c) : c; }

// One backtracking point: the last "*" seen absorbs one more character each time the rest fails,
// which is enough because "*" matches any run.
bool Glob(std::string_view name, std::string_view pattern, const WildcardRules& rules) {
  std::size_t n = 0, p = 0;
  std::size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    // Keeps a one-character wildcard off a slash; a literal slash in the pattern still matches it.
    const bool slashHeld = !rules.crossesSlash && name[n] == '/';
    const bool anyOne = p < pattern.size() && (pattern[p] == '?' || (rules.bangMatchesOne && pattern[p] == '!'));
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() &&
               ((anyOne && !slashHeld) || Folded(pattern[p], rules.ignoreCase) == Folded(name[n], rules.ignoreCase))) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos && (rules.crossesSlash || name[starName] != '/')) {
      // With "*ab" on "aab", the b fails at the second a, so the star takes the first a and "ab"
      // then fits.
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchWildcard(std::string_view name, std::string_view pattern, const WildcardRules& rules) {
  if (Glob(name, pattern, rules)) return true;
  // "*.*" is retried as "*" and so takes "README".
  return rules.dotStarTakesBare && pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
         Glob(name, pattern.substr(0, pattern.size() - 2), rules);
}
