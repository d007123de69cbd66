/*
 * Reads and writes single settings as numbers or texts. A program key and a section are joined
 * into one key path, which is either followed through a key tree the caller holds or passed to a
 * store. A missing key, a missing value and a value of another type all count as not stored, and
 * the Read methods of the settings then give their fallback. Those settings make a new default
 * store for each call and keep no value between calls.
 */
#include "common/settings/settings_binding.h"

#include <vector>

namespace settings_binding {

namespace {

bool SectionPath(std::string_view programKey, std::string_view section, std::vector<std::string>& path) {
  return registry::ParseUserKeyPath(SectionKey(programKey, section), path);
}

}  // namespace

// An empty section means the program key itself: "A" and "B" give A\B, while "A" and "" give A
// without a trailing backslash.
std::string SectionKey(std::string_view programKey, std::string_view section) {
  std::string key(programKey);
  if (!section.empty()) key.append("\\").append(section);
  return key;
}

// Creates nothing. Null stands for an unusable path as well as a missing key, and StoredNumber and
// StoredText accept it.
const registry::Key* FindSection(const registry::Key& root, std::string_view programKey, std::string_view section) {
  std::vector<std::string> path;
  return SectionPath(programKey, section, path) ? registry::FindKey(root, path) : nullptr;
}

// Adds missing keys on the way, so null means only that the path could not be parsed.
registry::Key* MakeSection(registry::Key& root, std::string_view programKey, std::string_view section) {
  std::vector<std::string> path;
  return SectionPath(programKey, section, path) ? &registry::MakeKey(root, path) : nullptr;
}

std::optional<std::uint32_t> StoredNumber(const registry::Key* key, std::string_view name) {
  const std::optional<registry::Value> value = key ? key->FindValue(name) : std::nullopt;
  if (!value || value->type != registry::kTypeDword) return std::nullopt;
  return value->number;
}

std::optional<std::string> StoredText(const registry::Key* key, std::string_view name) {
  std::optional<registry::Value> value = key ? key->FindValue(name) : std::nullopt;
  if (!value || value->type != registry::kTypeString) return std::nullopt;
  return std::move(value->text);
}

bool SetNumber(registry::Key& key, std::string_view name, std::uint32_t number) {
  // Tested before the change, so a refused name leaves the key as it was.
  if (!registry::ValidValueName(name)) return false;
  key.SetValue(name, registry::Value::Dword(number));
  return true;
}

bool SetText(registry::Key& key, std::string_view name, const std::string& text) {
  if (!registry::ValidValueName(name)) return false;
  key.SetValue(name, registry::Value::String(text));
  return true;
}

int ReadNumber(const registry::Store& store, const std::string& key, std::string_view name, int fallback) {
  std::optional<std::uint32_t> number;
  // The key already includes its section, hence the empty one here. The number stays empty unless
  // the callback finds a DWORD.
  store.Read([&](const registry::Key& root) { number = StoredNumber(FindSection(root, key, {}), name); });
  return number ? static_cast<int>(*number) : fallback;
}

std::optional<std::string> ReadText(const registry::Store& store, const std::string& key, std::string_view name) {
  std::optional<std::string> text;
  store.Read([&](const registry::Key& root) { text = StoredText(FindSection(root, key, {}), name); });
  return text;
}

}  // namespace settings_binding

int NumberSetting::Read(std::string_view programKey) const {
  return settings_binding::ReadNumber(registry::Store(), settings_binding::SectionKey(programKey, section), name,
                                      fallback);
}

bool NumberSetting::Write(std::string_view programKey, int number) const {
  // A negative number survives the round trip: -1 is stored as 4294967295, and ReadNumber casts it
  // back to -1.
  return registry::Store().SetDword(settings_binding::SectionKey(programKey, section), name,
                                    static_cast<std::uint32_t>(number)) == registry::kOk;
}

std::string TextSetting::Read(std::string_view programKey) const {
  // A stored empty text counts as present and is returned instead of the fallback.
  return settings_binding::ReadText(registry::Store(), settings_binding::SectionKey(programKey, section), name)
      .value_or(std::string(fallback));
}

bool TextSetting::Write(std::string_view programKey, std::string_view text) const {
  return registry::Store().SetString(settings_binding::SectionKey(programKey, section), name, text) == registry::kOk;
}
