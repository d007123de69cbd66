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

// Takes the item of that name out of its list; the places after it move, so the index is made anew.
template <typename Items, typename NameAt>
bool RemoveNamed(Items& items, NameIndex& index, std::string_view name, const NameAt& nameAt) {
  const std::size_t place = index.Find(name, nameAt);
  if (place == NameIndex::npos) return false;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(place));
  index.Rebuild(items.size(), nameAt);
  return true;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

std::uint64_t FoldedNameHash(std::string_view name) {
  // FNV-1a over the folded bytes, mixed at the end so that the low bits, which pick the slot, and the
  // high bits, kept as the slot's tag, both depend on every byte.
  std::uint64_t hash = 1469598103934665603ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(Folded(c))) * 1099511628211ull;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ull;
  return hash ^ (hash >> 32);
}

const Key* Key::FindSubKey(std::string_view name) const {
  const std::size_t place = sub_key_index_.Find(name, [this](std::size_t at) { return SubKeyNameAt(at); });
  return place == NameIndex::npos ? nullptr : sub_keys_[place].get();
}

Key* Key::FindSubKey(std::string_view name) {
  return const_cast<Key*>(static_cast<const Key*>(this)->FindSubKey(name));
}

Key& Key::SubKey(std::string_view name) {
  if (Key* existing = FindSubKey(name)) return *existing;
  sub_keys_.push_back(std::make_unique<Key>(std::string(name)));
  sub_key_index_.Append([this](std::size_t at) { return SubKeyNameAt(at); });
  return *sub_keys_.back();
}

bool Key::RemoveSubKey(std::string_view name) {
  return RemoveNamed(sub_keys_, sub_key_index_, name, [this](std::size_t at) { return SubKeyNameAt(at); });
}

const Value* Key::FindValue(std::string_view name) const {
  const std::size_t place = value_index_.Find(name, [this](std::size_t at) { return ValueNameAt(at); });
  return place == NameIndex::npos ? nullptr : &values_[place].value;
}

void Key::SetValue(std::string_view name, Value value) {
  const auto nameAt = [this](std::size_t at) { return ValueNameAt(at); };
  if (const std::size_t place = value_index_.Find(name, nameAt); place != NameIndex::npos) {
    values_[place].value = std::move(value);
    return;
  }
  values_.push_back({std::string(name), std::move(value)});
  value_index_.Append(nameAt);
}

bool Key::RemoveValue(std::string_view name) {
  return RemoveNamed(values_, value_index_, name, [this](std::size_t at) { return ValueNameAt(at); });
}

void Key::ReserveValues(std::size_t count) {
  values_.reserve(values_.size() + count);
  value_index_.Reserve(values_.size() + count, [this](std::size_t at) { return ValueNameAt(at); });
}

void Key::Clear() {
  sub_keys_.clear();
  values_.clear();
  sub_key_index_.Clear();
  value_index_.Clear();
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
