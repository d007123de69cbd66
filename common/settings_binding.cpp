#include "common/settings_binding.h"

namespace settings_binding {

std::string SectionKey(std::string_view programKey, std::string_view section) {
  std::string key(programKey);
  if (!section.empty()) key.append("\\").append(section);
  return key;
}

int ReadNumber(const registry::Store& store, const std::string& key, const char* name, int fallback) {
  registry::Value value;
  if (store.GetValue(key, name, &value) != registry::kOk || value.type != registry::kTypeDword) return fallback;
  return static_cast<int>(value.number);
}

std::string ReadText(const registry::Store& store, const std::string& key, const char* name, const char* fallback) {
  registry::Value value;
  if (store.GetValue(key, name, &value) != registry::kOk || value.type != registry::kTypeString) return fallback;
  return value.text;
}

}  // namespace settings_binding
