// The tips the tips pane scrolls, without widgets: a welcome text, then up to 38 tips of the tips file
// (or three texts of our own when the file is missing), shown in turn. The file is read as the tip of
// the day reads it, so its comment and empty lines are never shown.
#pragma once

#include <string>
#include <vector>

class CScrollingTipsList {
 public:
  static constexpr int kMaxEntries = 39;

  // Entry 0 is the welcome text; the others the file's tips, or the built-in texts when the file
  // cannot be opened.
  void Load(const std::string& tipsFile, const std::string& welcome, const std::vector<std::string>& builtIns);

  int Count() const { return static_cast<int>(m_entries.size()); }
  const std::string& Entry(int index) const { return m_entries.at(index); }
  // The next text to show: the cursor goes back to the start at an empty entry, and then on by one.
  std::string NextTip();

 private:
  std::vector<std::string> m_entries;
  int m_cursor = 0;
};
