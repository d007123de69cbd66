// The in-memory tree of the registry store: keys with sub keys and typed values. Key and value names
// compare case-insensitively (ASCII letters) and keep the case they were created with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/name_index.h"

namespace registry {

// Value types, numbered as the .reg syntax numbers them (hex(N)).
constexpr std::uint32_t kTypeString = 1;
constexpr std::uint32_t kTypeBinary = 3;
constexpr std::uint32_t kTypeDword = 4;

struct Value {
  std::uint32_t type = kTypeString;
  std::string text;                 // kTypeString
  std::uint32_t number = 0;         // kTypeDword
  std::vector<std::uint8_t> bytes;  // kTypeBinary, and the raw data of any other type

  static Value String(std::string text);
  static Value Dword(std::uint32_t number);
  static Value Binary(std::vector<std::uint8_t> bytes);
  friend bool operator==(const Value&, const Value&) = default;
};

struct NamedValue {
  std::string name;  // empty: the key's default (unnamed) value
  Value value;
};

// Sub keys and values keep the order they were added in; an index by name beside each list makes
// every lookup, and so reading a store of many values, take constant time.
//
// A value read from a file stays where it is: its name and data are views into the file's text, which
// the key keeps alive, and its Value is read from the data when asked for. So a key of a million values
// costs one list of small entries beside the text. A value set afterwards gets storage of its own.
class Key {
 public:
  explicit Key(std::string name = {}) : name_(std::move(name)) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  const std::string& name() const { return name_; }

  const Key* FindSubKey(std::string_view name) const;
  Key* FindSubKey(std::string_view name);
  // The sub key of that name, created (with this spelling) when it does not exist.
  Key& SubKey(std::string_view name);
  bool RemoveSubKey(std::string_view name);
  const std::vector<std::unique_ptr<Key>>& sub_keys() const { return sub_keys_; }

  std::optional<Value> FindValue(std::string_view name) const;
  // Replaces the value of that name (keeping the name's first spelling) or adds it.
  void SetValue(std::string_view name, Value value);
  // As SetValue, for a value whose name and data (checked already) lie in text, which the key then
  // keeps alive.
  void SetViewedValue(const std::shared_ptr<const std::string>& text, std::string_view name, std::string_view data);
  bool RemoveValue(std::string_view name);
  // Makes room for count more values, which a reader that knows how many follow saves moving them.
  void ReserveValues(std::size_t count);
  // The values in order: place 0 to value_count() - 1.
  std::size_t value_count() const { return entries_.size(); }
  std::string_view ValueNameAt(std::size_t place) const;
  Value ValueAt(std::size_t place) const;

  // Removes every sub key and value.
  void Clear();

 private:
  // A value: a name and data in text_, or, with data_at kOwned, the NamedValue owned_[name_at].
  struct Entry {
    std::uint32_t name_at;
    std::uint32_t name_size;
    std::uint32_t data_at;
    std::uint32_t data_size;
  };
  static constexpr std::uint32_t kOwned = UINT32_MAX;

  std::string_view SubKeyNameAt(std::size_t place) const { return sub_keys_[place]->name(); }
  std::size_t FindValuePlace(std::string_view name) const;
  // Gives the value at place storage of its own, keeping its name, and value as its value.
  void Own(std::size_t place, Value value);

  std::string name_;
  std::vector<std::unique_ptr<Key>> sub_keys_;
  std::vector<Entry> entries_;
  std::vector<NamedValue> owned_;
  std::shared_ptr<const std::string> text_;
  NameIndex sub_key_index_;
  NameIndex value_index_;
};

// Splits "HKEY_CURRENT_USER\Software\X" at its backslashes; empty components (doubled or trailing
// backslashes) are dropped. False when a component holds a control character.
bool SplitKeyPath(std::string_view path, std::vector<std::string>& components);

// The key at the path below root, or nullptr.
const Key* FindKey(const Key& root, const std::vector<std::string>& components);
Key* FindKey(Key& root, const std::vector<std::string>& components);
// The key at the path, creating every missing level.
Key& MakeKey(Key& root, const std::vector<std::string>& components);

}  // namespace registry
