/*
 * Keeps a most-recent-first list of texts in memory and copies it to and from numbered registry
 * values. LoadHistory sets the section, the prefix and the last-value rule that SaveHistory later
 * writes with, so it has to come first. AddEntry changes only the memory list; nothing reaches the
 * store until SaveHistory.
 */
#include "common/ui/dialogs/profile_history.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

CProfileHistory::CProfileHistory(std::string profileKey, registry::Store store)
    : profileKey_(std::move(profileKey)), store_(std::move(store)) {}

void CProfileHistory::SetMaxEntries(int maximum) {
  maximum_ = std::max(0, maximum);
  if (static_cast<int>(entries_.size()) > maximum_) entries_.resize(maximum_);
}

std::string CProfileHistory::Key() const { return profileKey_ + "\\" + section_; }

// Index 7 with the prefix "Folder" gives "Folder0007"; the last text sits beside it under plain
// "Folder" unless another name was given.
std::string CProfileHistory::ValueName(int index) const {
  char number[8];
  std::snprintf(number, sizeof number, "%04d", index);
  return prefix_ + number;
}

std::string CProfileHistory::LastName() const {
  if (!lastName_.empty()) return lastName_;
  return prefix_.empty() ? "Last" : prefix_;
}

std::string CProfileHistory::LoadHistory(const std::string& section, const std::string& prefix, bool keepLast,
                                         const std::string& lastName) {
  if (section.empty() || prefix.empty()) return {};
  section_ = section;
  prefix_ = prefix;
  keepLast_ = keepLast;
  lastName_ = lastName;
  entries_.clear();
  for (int index = 0; index < maximum_; ++index) {
    registry::Value value;
    // The numbers are expected without gaps: the first missing, empty or non-string value ends the
    // list.
    if (store_.GetValue(Key(), ValueName(index), &value) != registry::kOk) break;
    const std::string text = value.type == registry::kTypeString ? value.text : std::string();
    if (text.empty()) break;
    std::error_code error;
    // A skipped path still uses up its index, so the maximum limits the values read, not the
    // entries kept. An error during the check counts as not existing.
    if (existingOnly_ && !std::filesystem::exists(text, error)) continue;
    entries_.push_back(text);
  }
  if (!keepLast_) return {};
  registry::Value last;
  if (store_.GetValue(Key(), LastName(), &last) != registry::kOk) return {};
  return last.type == registry::kTypeString ? last.text : std::string();
}

int CProfileHistory::AddEntry(const std::string& text) {
  const std::string entry = Trimmed(text);
  if (entry.empty()) return -1;
  // Older copies go before the insert, so using "/Tmp" again as "/tmp" moves it to the top in its
  // new spelling.
  std::erase_if(entries_, [&](const std::string& old) { return SameText(old, entry); });
  entries_.insert(entries_.begin(), entry);
  if (static_cast<int>(entries_.size()) > maximum_) entries_.resize(maximum_);
  return 0;
}

void CProfileHistory::SaveHistory(const std::string& currentText, bool addCurrent) {
  if (section_.empty()) return;
  if (addCurrent) AddEntry(currentText);
  const int count = static_cast<int>(entries_.size());
  for (int index = 0; index < count; ++index) store_.SetString(Key(), ValueName(index), entries_[index]);
  // Clears what a longer list left behind: with three entries now and five stored, 0003 and 0004
  // are deleted. The first delete that does not succeed ends the loop.
  for (int index = count; index <= kLastIndex; ++index) {
    if (store_.DeleteValue(Key(), ValueName(index)) != registry::kOk) break;
  }
  // Written even when the text was not added to the list.
  if (keepLast_) store_.SetString(Key(), LastName(), Trimmed(currentText));
}
