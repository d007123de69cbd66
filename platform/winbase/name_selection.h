// A selection of names matched at the cost of the names tried, not of the names selected: exact
// names sit in a hash set built once (compared with or without ASCII case), and only wildcard
// patterns are tried one by one. What a name or a pattern means (folders, recursion, which
// characters are wildcards) is the caller's business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class NameSelection {
 public:
  explicit NameSelection(bool ignoreCase = false) : names_(0, Hash{ignoreCase}, Equal{ignoreCase}) {}

  void Clear() {
    names_.clear();
    patterns_.clear();
  }
  void AddName(std::string_view name) { names_.emplace(name); }
  void AddPattern(std::string_view pattern) { patterns_.emplace_back(pattern); }

  bool HasName(std::string_view name) const {
    Count();
    return names_.find(name) != names_.end();
  }
  // True when match(pattern) holds for one of the patterns.
  template <class Match>
  bool AnyPattern(const Match& match) const {
    for (const std::string& pattern : patterns_) {
      Count();
      if (match(std::string_view(pattern))) return true;
    }
    return false;
  }

  // Each lookup and each pattern tried adds one to *counter: tests read how the work grows.
  void CountComparisonsInto(std::size_t* counter) { counter_ = counter; }

 private:
  struct Hash {
    using is_transparent = void;
    bool ignoreCase;
    std::size_t operator()(std::string_view text) const;
  };
  struct Equal {
    using is_transparent = void;
    bool ignoreCase;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  void Count() const {
    if (counter_) ++*counter_;
  }

  std::unordered_set<std::string, Hash, Equal> names_;
  std::vector<std::string> patterns_;
  std::size_t* counter_ = nullptr;
};
