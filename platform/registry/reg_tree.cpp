#include "platform/registry/reg_tree.h"

#include <algorithm>

namespace registry {

Value Value::String(std::string text) {
  Value value;
  value.type = kTypeString;
  value.text = std::move(text);
  return value;
}

Value Value::Dword(std::uint32_t number) {
  Value value;
  value.type = kTypeDword;
  value.number = number;
  return value;
}

Value Value::Binary(std::vector<std::uint8_t> bytes) {
  Value value;
  value.type = kTypeBinary;
  value.bytes = std::move(bytes);
  return value;
}

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename Items, typename NameOf>
auto FindByName(Items& items, std::string_view name, NameOf name_of) {
  return std::find_if(items.begin(), items.end(), [&](const auto& item) { return SameName(name_of(item), name); });
}

const std::string& KeyName(const std::unique_ptr<Key>& key) { return key->name(); }
const std::string& ValueName(const NamedValue& value) { return value.name; }

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

const Key* Key::FindSubKey(std::string_view name) const {
  auto found = FindByName(sub_keys_, name, KeyName);
  return found == sub_keys_.end() ? nullptr : found->get();
}

Key* Key::FindSubKey(std::string_view name) {
  auto found = FindByName(sub_keys_, name, KeyName);
  return found == sub_keys_.end() ? nullptr : found->get();
}

Key& Key::SubKey(std::string_view name) {
  if (Key* existing = FindSubKey(name)) return *existing;
  sub_keys_.push_back(std::make_unique<Key>(std::string(name)));
  return *sub_keys_.back();
}

bool Key::RemoveSubKey(std::string_view name) {
  auto found = FindByName(sub_keys_, name, KeyName);
  if (found == sub_keys_.end()) return false;
  sub_keys_.erase(found);
  return true;
}

const Value* Key::FindValue(std::string_view name) const {
  auto found = FindByName(values_, name, ValueName);
  return found == values_.end() ? nullptr : &found->value;
}

void Key::SetValue(std::string_view name, Value value) {
  auto found = FindByName(values_, name, ValueName);
  if (found != values_.end()) {
    found->value = std::move(value);
  } else {
    values_.push_back({std::string(name), std::move(value)});
  }
}

bool Key::RemoveValue(std::string_view name) {
  auto found = FindByName(values_, name, ValueName);
  if (found == values_.end()) return false;
  values_.erase(found);
  return true;
}

bool SplitKeyPath(std::string_view path, std::vector<std::string>& components) {
  components.clear();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (!part.empty()) components.emplace_back(part);
    start = end + 1;
  }
  return true;
}

const Key* FindKey(const Key& root, const std::vector<std::string>& components) {
  const Key* key = &root;
  for (const std::string& name : components) {
    key = key->FindSubKey(name);
    if (!key) return nullptr;
  }
  return key;
}

Key* FindKey(Key& root, const std::vector<std::string>& components) {
  return const_cast<Key*>(FindKey(static_cast<const Key&>(root), components));
}

Key& MakeKey(Key& root, const std::vector<std::string>& components) {
  Key* key = &root;
  for (const std::string& name : components) key = &key->SubKey(name);
  return *key;
}

}  // namespace registry
