/*
 * Builds section keys and reads or writes single values for the binding templates; a failed lookup
 * or a value of another type gives the caller's fallback.
 */
#include "common/settings_binding.h"

#include <utility>

namespace settings_binding {

std::string SectionKey(std::string_view programKey, std::string_view section) {
  std::string key(programKey);
  // Appending for an empty section would leave a trailing backslash on the program's key.
  if (!section.empty()) key.append("\\").append(section);
  return key;
}

int ReadNumber(const registry::Store& store, const std::string& key, const char* name, int fallback) {
  registry::Value value;
  if (store.GetValue(key, name, &value) != registry::kOk || value.type != registry::kTypeDword) return fallback;
  // Numbers above 0x7FFFFFFF turn negative: 0xFFFFFFFF reads as -1.
  return static_cast<int>(value.number);
}

void ReadText(const registry::Store& store, const std::string& key, const char* name, const char* fallback,
              std::string& text) {
  registry::Value value;
  if (store.GetValue(key, name, &value) != registry::kOk || value.type != registry::kTypeString)
    text = fallback;
  else
    text = std::move(value.text);
}

int WriteText(registry::Store& store, const std::string& key, const char* name, const std::string& text) {
  return store.SetString(key, name, text);
}

}  // namespace settings_binding
