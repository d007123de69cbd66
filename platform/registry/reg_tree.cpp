#include "platform/registry/reg_tree.h"

#include <cstddef>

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

// The index entry of name, or nullptr.
const std::size_t* Place(const auto& index, std::string_view name) {
  auto found = index.find(name);
  return found == index.end() ? nullptr : &found->second;
}

// Removes the item at the place the index gives for name, and moves the places of the items after it.
template <typename Items, typename Index>
bool RemoveIndexed(Items& items, Index& index, std::string_view name) {
  auto found = index.find(name);
  if (found == index.end()) return false;
  const std::size_t place = found->second;
  index.erase(found);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(place));
  for (auto& [_, at] : index)
    if (at > place) --at;
  return true;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

std::size_t NameHash::operator()(std::string_view name) const {
  // FNV-1a over the folded bytes.
  std::size_t hash = 1469598103934665603ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 1099511628211ull;
  return hash;
}

const Key* Key::FindSubKey(std::string_view name) const {
  const std::size_t* place = Place(sub_key_index_, name);
  return place ? sub_keys_[*place].get() : nullptr;
}

Key* Key::FindSubKey(std::string_view name) {
  return const_cast<Key*>(static_cast<const Key*>(this)->FindSubKey(name));
}

Key& Key::SubKey(std::string_view name) {
  if (Key* existing = FindSubKey(name)) return *existing;
  sub_key_index_.emplace(std::string(name), sub_keys_.size());
  sub_keys_.push_back(std::make_unique<Key>(std::string(name)));
  return *sub_keys_.back();
}

bool Key::RemoveSubKey(std::string_view name) { return RemoveIndexed(sub_keys_, sub_key_index_, name); }

const Value* Key::FindValue(std::string_view name) const {
  const std::size_t* place = Place(value_index_, name);
  return place ? &values_[*place].value : nullptr;
}

void Key::SetValue(std::string_view name, Value value) {
  if (const std::size_t* place = Place(value_index_, name)) {
    values_[*place].value = std::move(value);
    return;
  }
  value_index_.emplace(std::string(name), values_.size());
  values_.push_back({std::string(name), std::move(value)});
}

bool Key::RemoveValue(std::string_view name) { return RemoveIndexed(values_, value_index_, name); }

void Key::Clear() {
  sub_keys_.clear();
  values_.clear();
  sub_key_index_.clear();
  value_index_.clear();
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
