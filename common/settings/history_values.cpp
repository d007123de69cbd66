/*
 * Keeps a combo box's list as numbered text values under one registry key of the current user.
 * Load collects the texts from number 0 up, Save rewrites the numbers and clears those no longer
 * used, and IsStored searches what Load returns. The caller must pass the same key path, prefix
 * and maximum to each, as nothing is remembered between calls.
 */
#include "common/settings/history_values.h"

#include <algorithm>

namespace ComboHistory {
namespace {

std::string FullKey(std::string_view keyPath) {
  return std::string(registry::kCurrentUser) + "\\" + std::string(keyPath);
}

std::string NameOf(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }

}  // namespace

std::string GroupKey(std::string_view group) { return std::string(kBaseKey) + std::string(group); }

bool Load(const registry::Store& store, std::string_view keyPath, std::string_view prefix, int maximum,
          std::vector<std::string>* entries) {
  if (keyPath.empty() || !store.KeyExists(FullKey(keyPath))) return false;
  for (int index = 0; index < maximum; ++index) {
    registry::Value value;
    // A missing number is skipped instead of ending the loop, because Save by index leaves gaps
    // where entries were empty.
    if (store.GetValue(FullKey(keyPath), NameOf(prefix, index), &value) != registry::kOk) continue;
    if (value.type != registry::kTypeString || value.text.empty()) continue;
    if (std::find(entries->begin(), entries->end(), value.text) == entries->end()) entries->push_back(value.text);
  }
  return true;
}

bool Save(registry::Store& store, std::string_view keyPath, std::string_view prefix, int maximum,
          const std::vector<std::string>& entries, const std::string& editText, bool byIndex) {
  if (keyPath.empty() || store.CreateKey(FullKey(keyPath)) != registry::kOk) return false;
  // The edit text usually shows one of the entries; stored twice it would only take a place.
  const std::string edit =
      std::find(entries.begin(), entries.end(), editText) == entries.end() ? editText : std::string();
  int written = 0;
  for (int index = 0; index < maximum; ++index) {
    // One step past the last entry is the edit text's turn. With entries "a", "", "b", edit text
    // "c" and maximum 5, saving by index fills 0, 2 and 3, and saving by count fills 0, 1 and 2.
    const bool last = index >= static_cast<int>(entries.size());
    const std::string& text = last ? edit : entries[static_cast<std::size_t>(index)];
    if (!text.empty()) {
      if (store.SetString(FullKey(keyPath), NameOf(prefix, byIndex ? index : written), text) != registry::kOk) break;
      ++written;
    }
    if (last) break;
  }
  for (int index = byIndex ? 0 : written; index < maximum; ++index) {
    // By index, a number is stale when its entry no longer exists (or was empty).
    if (byIndex && index < static_cast<int>(entries.size()) && !entries[static_cast<std::size_t>(index)].empty())
      continue;
    if (byIndex && index == static_cast<int>(entries.size()) && !edit.empty()) continue;
    store.DeleteValue(FullKey(keyPath), NameOf(prefix, index));
  }
  return true;
}

bool IsStored(const registry::Store& store, std::string_view keyPath, std::string_view prefix, int maximum,
              const std::string& text) {
  std::vector<std::string> stored;
  // A key that cannot be read leaves the list empty, so the answer is false; so it is for an empty
  // text, which Load leaves out.
  Load(store, keyPath, prefix, maximum, &stored);
  return std::find(stored.begin(), stored.end(), text) != stored.end();
}

}  // namespace ComboHistory
