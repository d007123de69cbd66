/*
 * Builds and searches the tree of keys that the store loads, changes and writes back. Sub keys and
 * values each sit in a list in creation order, and a name index beside each list answers with
 * places in it, so every change to a list has to be matched in its index. Values read from a file
 * are offsets into a shared text, decoded on demand, while values set later live in owned_. The
 * functions at the end split paths and walk the tree one component at a time.
 */
#include "platform/registry/reg_tree.h"

#include <cstddef>

#include "platform/registry/reg_data.h"

namespace registry {

// Only the member that belongs to the type is filled. The others keep their defaults, so
// operator==, which compares every member, depends on type and content alone.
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

}  // namespace

// Must agree with FoldedNameHash: names equal here need the same hash, which holds because both go
// through Folded. Bytes outside A to Z, including those of UTF-8 sequences, have to match exactly.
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
  // The cast to unsigned char keeps a byte of 0x80 or above from being sign-extended over the
  // upper bits of the hash.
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

// The list holds pointers, so the returned reference stays valid while further sub keys are added;
// removing this one or clearing the parent ends it.
Key& Key::SubKey(std::string_view name) {
  if (Key* existing = FindSubKey(name)) return *existing;
  sub_keys_.push_back(std::make_unique<Key>(std::string(name)));
  // The sub key is already in the list here, so its name can be looked up by place.
  sub_key_index_.Append([this](std::size_t at) { return SubKeyNameAt(at); });
  return *sub_keys_.back();
}

bool Key::RemoveSubKey(std::string_view name) {
  const auto nameAt = [this](std::size_t at) { return SubKeyNameAt(at); };
  const std::size_t place = sub_key_index_.Find(name, nameAt);
  if (place == NameIndex::npos) return false;
  sub_keys_.erase(sub_keys_.begin() + static_cast<std::ptrdiff_t>(place));
  // The places after it moved.
  sub_key_index_.Rebuild(sub_keys_.size(), nameAt);
  return true;
}

std::size_t Key::FindValuePlace(std::string_view name) const {
  return value_index_.Find(name, [this](std::size_t at) { return ValueNameAt(at); });
}

// The view points into owned_ or the shared text, so it must not be kept across a change to the
// key: a short owned name moves when owned_ grows.
std::string_view Key::ValueNameAt(std::size_t place) const {
  const Entry& entry = entries_[place];
  if (entry.data_at == kOwned) return owned_[entry.name_at].name;
  return {text_->data() + entry.name_at, entry.name_size};
}

Value Key::ValueAt(std::size_t place) const {
  const Entry& entry = entries_[place];
  if (entry.data_at == kOwned) return owned_[entry.name_at].value;
  Value value;
  ParseValueData({text_->data() + entry.data_at, entry.data_size}, &value);  // checked when it was set
  return value;
}

std::optional<Value> Key::FindValue(std::string_view name) const {
  const std::size_t place = FindValuePlace(name);
  if (place == NameIndex::npos) return std::nullopt;
  return ValueAt(place);
}

// For a viewed value the name is copied out of the text before the entry is overwritten, since the
// entry's offsets are the only way to find it.
void Key::Own(std::size_t place, Value value) {
  Entry& entry = entries_[place];
  if (entry.data_at == kOwned) {
    owned_[entry.name_at].value = std::move(value);
    return;
  }
  owned_.push_back({std::string(ValueNameAt(place)), std::move(value)});
  entry = Entry{static_cast<std::uint32_t>(owned_.size() - 1), 0, kOwned, 0};
}

void Key::SetValue(std::string_view name, Value value) {
  // An npos result means the name was new and the index has already counted it, so the entry must
  // be appended at once to take that place.
  const std::size_t place = value_index_.FindOrAppend(name, [this](std::size_t at) { return ValueNameAt(at); });
  if (place != NameIndex::npos) {
    Own(place, std::move(value));
    return;
  }
  owned_.push_back({std::string(name), std::move(value)});
  entries_.push_back({static_cast<std::uint32_t>(owned_.size() - 1), 0, kOwned, 0});
}

void Key::SetViewedValue(const std::shared_ptr<const std::string>& text, std::string_view name, std::string_view data) {
  const char* base = text->data();
  const auto offset = [base](std::string_view part) { return static_cast<std::uint64_t>(part.data() - base); };
  // An empty name may not point into the text at all, so it gets offset 0 with size 0 instead of a
  // pointer difference.
  const std::uint64_t name_at = name.empty() ? 0 : offset(name);
  // Offsets are 32 bits wide: a value beyond them in a text of over 4 GiB, or one of another text,
  // is kept as a value of its own.
  if ((text_ && text_ != text) || name_at + name.size() >= kOwned || offset(data) + data.size() >= kOwned) {
    Value value;
    ParseValueData(data, &value);
    SetValue(name, std::move(value));
    return;
  }
  text_ = text;
  const Entry viewed{static_cast<std::uint32_t>(name_at), static_cast<std::uint32_t>(name.size()),
                     static_cast<std::uint32_t>(offset(data)), static_cast<std::uint32_t>(data.size())};
  const std::size_t place = value_index_.FindOrAppend(name, [this](std::size_t at) { return ValueNameAt(at); });
  if (place == NameIndex::npos) {
    entries_.push_back(viewed);
  } else if (entries_[place].data_at == kOwned) {
    // data_at marks name and data together, so an entry with an owned name cannot have viewed
    // data; the data is decoded into the owned storage instead.
    Value value;
    ParseValueData(data, &value);
    Own(place, std::move(value));
  } else {
    // The name keeps its first spelling.
    entries_[place].data_at = viewed.data_at;
    entries_[place].data_size = viewed.data_size;
  }
}

bool Key::RemoveValue(std::string_view name) {
  const std::size_t place = FindValuePlace(name);
  if (place == NameIndex::npos) return false;
  if (entries_[place].data_at == kOwned) {
    // The last owned value moves into the freed storage.
    const std::uint32_t freed = entries_[place].name_at;
    const auto last = static_cast<std::uint32_t>(owned_.size() - 1);
    // With three owned values and slot 0 freed, slot 2 moves to 0 and the entry that named 2 is
    // pointed at 0. The order of owned_ therefore says nothing about the order of the values.
    if (freed != last) {
      owned_[freed] = std::move(owned_[last]);
      for (Entry& entry : entries_) {
        if (entry.data_at == kOwned && entry.name_at == last) {
          entry.name_at = freed;
          break;
        }
      }
    }
    owned_.pop_back();
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place));
  // The places after it moved.
  value_index_.Rebuild(entries_.size(), [this](std::size_t at) { return ValueNameAt(at); });
  return true;
}

void Key::ReserveValues(std::size_t count) {
  entries_.reserve(entries_.size() + count);
  value_index_.Reserve(entries_.size() + count, [this](std::size_t at) { return ValueNameAt(at); });
}

void Key::Clear() {
  sub_keys_.clear();
  entries_.clear();
  owned_.clear();
  // With the entries gone no offset refers to the text any more, and the next parse into this key
  // can view a different one.
  text_.reset();
  sub_key_index_.Clear();
  value_index_.Clear();
}

bool SplitKeyPath(std::string_view path, std::vector<std::string>& components) {
  components.clear();
  std::size_t start = 0;
  // The bound includes path.size(), so a trailing backslash yields one last empty part: "A\X\"
  // gives "A", "X" and an empty part that is dropped. An empty path succeeds with no components.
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

// No components means root itself.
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
  // Levels that exist are reused with their first spelling.
  for (const std::string& name : components) key = &key->SubKey(name);
  return *key;
}

}  // namespace registry
