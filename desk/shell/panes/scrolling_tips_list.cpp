/*
 * Fills the list with the welcome and one source of tips, then deals the entries out through a
 * cursor that wraps.
 */
#include "desk/shell/panes/scrolling_tips_list.h"

#include "common/ui/dialogs/tips_reader.h"

void CScrollingTipsList::Load(const std::string& tipsFile, const std::string& welcome,
                              const std::vector<std::string>& builtIns) {
  m_entries.assign(1, welcome);
  bool opened = false;
  const std::vector<std::string> tips = ReadTips(tipsFile, kMaxEntries - 1, &opened);
  // A file that opens but holds no tips leaves the welcome alone; the built-in texts do not step
  // in.
  const std::vector<std::string>& shown = opened ? tips : builtIns;
  m_entries.insert(m_entries.end(), shown.begin(), shown.end());
}

std::string CScrollingTipsList::NextTip() {
  const int count = Count() > 0 ? Count() : 1;
  if (m_entries.empty()) return std::string();
  // Load keeps the cursor, so the remainder brings it back into range after a shorter list.
  if (m_entries[m_cursor % count].empty()) m_cursor = 0;
  const std::string text = m_entries[m_cursor % count];
  m_cursor = (m_cursor + 1) % count;
  return text;
}
