/*
 * Keeps recent archive paths as numbered registry values and copes with the gaps that deleted
 * values leave. A missing, non-string or empty value reads as a gap. AddEntry reorders the values
 * and sets walkLimit_, the bound up to which the walk and Compact look. walkIndex_ remembers where
 * the walk stands, so GetFirstEntry has to come before GetNextEntry.
 */
#include "common/settings/history_list.h"

#include <cstdio>

#include "common/utility/utility_kit_text.h"

CHistoryList::CHistoryList(std::string section, std::string prefix, std::string profileKey, registry::Store store)
    : section_(std::move(section)),
      prefix_(std::move(prefix)),
      profileKey_(std::move(profileKey)),
      store_(std::move(store)) {}

std::string CHistoryList::Key() const {
  return std::string(registry::kCurrentUser) + "\\" + profileKey_ + "\\" + section_;
}

std::string CHistoryList::NameOf(int index) const {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", index);
  return prefix_ + number;
}

std::string CHistoryList::Read(int index) const {
  registry::Value value;
  if (store_.GetValue(Key(), NameOf(index), &value) != registry::kOk || value.type != registry::kTypeString) {
    return std::string();
  }
  return value.text;
}

void CHistoryList::Write(int index, const std::string& path) { store_.SetString(Key(), NameOf(index), path); }

void CHistoryList::Delete(int index) { store_.DeleteValue(Key(), NameOf(index)); }

void CHistoryList::AddEntry(const char* path) {
  if (section_.empty() || !path) return;
  const std::string entry = path;
  // The walk leaves gaps where it deleted missing archives, so the scan looks past empty values:
  // stopping at the first one would keep a second copy of the path below it.
  int count = 0;
  int found = -1;
  for (int index = 0; index < kScanLimit; ++index) {
    const std::string stored = Read(index);
    if (stored.empty()) continue;
    count = index + 1;
    if (stored == entry) {
      if (index == 0) return;
      Delete(index);
      found = index;
    }
  }
  // The shift below may fill index count, so the walk has to reach one further.
  walkLimit_ = count + 1;
  if (found > 0) {
    // The old top fills the slot the path left, so the entries between stay put: e, d, c, b, a
    // with b reopened becomes b, d, c, e, a.
    Write(found, Read(0));
  } else {
    // Going from the bottom up copies each value before it is overwritten: c, gap, a becomes new,
    // c, gap, a.
    for (int index = count; index > 0; --index) {
      const std::string stored = Read(index - 1);
      if (stored.empty()) {
        Delete(index);  // a gap moves down too, or the value below it would stay twice
      } else {
        Write(index, stored);
      }
    }
  }
  Write(0, entry);
}

std::string CHistoryList::Walk() {
  if (section_.empty() || prefix_.empty()) return std::string();
  // walkIndex_ stays on the entry returned, and GetNextEntry steps past it before searching again.
  for (; walkIndex_ < walkLimit_; ++walkIndex_) {
    const std::string stored = Read(walkIndex_);
    if (stored.empty()) continue;
    if (CUtilityKit::FileExists(stored)) return stored;
    Delete(walkIndex_);
  }
  return std::string();
}

std::string CHistoryList::GetFirstEntry() {
  walkIndex_ = 0;
  return Walk();
}

std::string CHistoryList::GetNextEntry() {
  ++walkIndex_;
  return Walk();
}

std::vector<std::string> CHistoryList::MenuEntries() {
  std::vector<std::string> entries;
  // Calls after the end of the walk return empty and add nothing.
  for (int i = 0; i < kLimit; ++i) {
    const std::string entry = i == 0 ? GetFirstEntry() : GetNextEntry();
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

std::string CHistoryList::UseEntry(const std::string& path) {
  if (path.empty()) return std::string();
  AddEntry(path.c_str());
  return path;
}

void CHistoryList::Compact(const char* section, const char* prefix) {
  if (section) section_ = section;
  if (prefix) prefix_ = prefix;
  if (section_.empty() || prefix_.empty()) return;
  std::vector<std::string> kept;
  // The survivors are collected in order before any is written, then numbered from 0, so c, gap, a
  // becomes c, a.
  for (int index = 0; index < walkLimit_; ++index) {
    const std::string stored = Read(index);
    if (!stored.empty() && CUtilityKit::FileExists(stored)) kept.push_back(stored);
    Delete(index);
  }
  for (std::size_t index = 0; index < kept.size(); ++index) Write(static_cast<int>(index), kept[index]);
}
