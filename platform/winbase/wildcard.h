// Wildcard patterns of file names: "*" stands for any run of characters (none included) and "?"
// for exactly one. Matching runs in time linear in practice and never backtracks exponentially.
#pragma once

#include <string_view>

struct WildcardRules {
  bool ignoreCase = false;        // ASCII letters compare without case
  bool bangMatchesOne = false;    // "!" stands for one character as "?" does
  bool crossesSlash = true;       // "*" and "?" also take "/"
  bool dotStarTakesBare = false;  // "name.*" also takes "name" (a name without any dot)
};

// The rules of DOS-style name patterns: case ignored, "!" as "?", and "*.*" taking every name.
inline constexpr WildcardRules kDosNameRules{true, true, true, true};

// An ASCII capital as its small letter; every other byte as it is.
inline char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool MatchWildcard(std::string_view name, std::string_view pattern, const WildcardRules& rules = {});

// True when the text holds "*" or "?".
inline bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }
