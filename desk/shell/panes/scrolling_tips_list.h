// The tips the tips pane scrolls, without widgets: a welcome text, then up to 38 lines of the tips
// file (or three texts of our own when the file is missing), shown in turn. Every line is one entry,
// empty lines too; a line longer than 259 bytes goes on in the next entry. The file is UTF-8; CRLF line
// ends are taken as LF.
#pragma once

#include <string>
#include <vector>

class CScrollingTipsList {
 public:
  static constexpr int kMaxEntries = 39;
  static constexpr int kPieceLength = 259;

  // Entry 0 is the welcome text; the others the file's lines, or the built-in texts when the file
  // cannot be opened.
  void Load(const std::string& tipsFile, const std::string& welcome, const std::vector<std::string>& builtIns);

  int Count() const { return static_cast<int>(m_entries.size()); }
  // The entry as stored (a line keeps its line end).
  const std::string& Entry(int index) const { return m_entries.at(index); }
  // The next text to show: the cursor goes back to the start at an empty entry, and then on by one.
  std::string NextTip();
  // The text of an entry without its line end.
  static std::string Shown(const std::string& entry);

 private:
  std::vector<std::string> m_entries;
  int m_cursor = 0;
};
