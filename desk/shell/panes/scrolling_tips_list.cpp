#include "desk/shell/panes/scrolling_tips_list.h"

#include <fstream>

namespace {

// The longest prefix of at most max bytes that does not cut a UTF-8 sequence.
std::size_t PieceEnd(const std::string& text, std::size_t start, std::size_t max) {
  std::size_t end = std::min(text.size(), start + max);
  if (end == text.size()) return end;
  std::size_t back = end;
  while (back > start && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
  return back > start ? back : end;
}

}  // namespace

void CScrollingTipsList::Load(const std::string& tipsFile, const std::string& welcome,
                              const std::vector<std::string>& builtIns) {
  m_entries.assign(1, welcome);
  std::ifstream file(tipsFile, std::ios::binary);
  if (!file) {
    m_entries.insert(m_entries.end(), builtIns.begin(), builtIns.end());
    return;
  }
  std::string line;
  while (Count() < kMaxEntries && std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool ended = !file.eof();
    // The line end stays with the line's last piece, as a reader of fixed-size pieces leaves it.
    const std::string full = ended ? line + "\n" : line;
    std::size_t start = 0;
    do {
      const std::size_t end = PieceEnd(full, start, kPieceLength);
      m_entries.push_back(full.substr(start, end - start));
      start = end;
    } while (start < full.size() && Count() < kMaxEntries);
  }
}

std::string CScrollingTipsList::NextTip() {
  const int count = Count() > 0 ? Count() : 1;
  if (m_entries.empty()) return std::string();
  if (m_entries[m_cursor % count].empty()) m_cursor = 0;
  const std::string text = m_entries[m_cursor % count];
  m_cursor = (m_cursor + 1) % count;
  return text;
}

std::string CScrollingTipsList::Shown(const std::string& entry) {
  std::string text = entry;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
