/*
 * Turns a handle and a sub key into a full key path and hands that path to the store, which does
 * the reading and writing. Opened handles are numbers counted up from 1 that stand for path
 * strings in open_keys_. CreateKey and OpenKey also remember their new handle in kept_, where
 * SetStringValue, and SetDwordValue with a null key, write until it is closed or replaced. An
 * empty path means that the handle names nothing, and the operation fails before it reaches the
 * store.
 */
#include "common/settings/registry_access.h"

#include <vector>

#include "common/utility/utility_kit_text.h"

using registry::kOk;

std::string CRegistryAccess::Unquote(std::string_view text) { return CUtilityKit::Unquote(text); }

// A handle recorded with path P and the sub key X give P\X; an empty sub key gives P alone. The
// roots without a store get a path too, so a non-empty result does not mean that the key can be
// used.
std::string CRegistryAccess::PathOf(HKEY key, std::string_view sub_key) const {
  std::string path;
  if (key == HKEY_CURRENT_USER) {
    path = std::string(registry::kCurrentUser);
  } else if (key == HKEY_LOCAL_MACHINE) {
    path = "HKEY_LOCAL_MACHINE";
  } else if (key == HKEY_CLASSES_ROOT) {
    path = "HKEY_CLASSES_ROOT";
  } else if (auto open = open_keys_.find(static_cast<std::uint32_t>(key)); open != open_keys_.end()) {
    path = open->second;
  } else {
    return "";
  }
  if (!sub_key.empty()) path += "\\" + std::string(sub_key);
  return path;
}

// Replaces kept_ but leaves the handle kept before it open. Because the numbers count up, a stale
// handle finds no entry rather than a newer key.
HKEY CRegistryAccess::Keep(std::string path) {
  const HKEY handle{next_handle_++};
  open_keys_[static_cast<std::uint32_t>(handle)] = std::move(path);
  kept_ = handle;
  return handle;
}

// The predefined roots and the null handle have no entry in open_keys_, so closing them changes
// nothing and gives false.
bool CRegistryAccess::Close(HKEY key) {
  if (open_keys_.erase(static_cast<std::uint32_t>(key)) == 0) return false;
  if (kept_ == key) kept_ = HKEY{};
  return true;
}

int CRegistryAccess::CreateKey(HKEY root, std::string_view sub_key, bool close) {
  const std::string path = PathOf(root, sub_key);
  if (path.empty() || store_.CreateKey(path) != kOk) return 0;
  const HKEY handle = Keep(path);
  // Close succeeds for the handle just made, so both branches give 1.
  return close ? Close(handle) : 1;
}

int CRegistryAccess::SetStringValue(std::string_view name, std::string_view text, bool close) {
  const std::string path = PathOf(kept_);
  if (path.empty()) return 0;
  const bool written = store_.SetString(path, name, text) == kOk;
  // Releases the key even when the write failed; a retry then has to create or open it again.
  if (close) Close(kept_);
  return written;
}

int CRegistryAccess::SetDwordValue(HKEY key, std::string_view name, std::uint32_t number, bool close) {
  // Replacing null before anything else lets close release the kept key too.
  if (key == HKEY{}) key = kept_;
  const std::string path = PathOf(key);
  if (path.empty()) return 0;
  const bool written = store_.SetDword(path, name, number) == kOk;
  if (close) Close(key);
  return written;
}

// Fetches the names anew at each call, so deleting sub keys while counting up can shift the rest
// and skip some.
int CRegistryAccess::EnumSubKey(int index, HKEY key, std::string* name) {
  std::vector<std::string> names;
  const std::string path = PathOf(key);
  if (path.empty() || index < 0 || store_.SubKeyNames(path, &names) != kOk) return 0;
  if (static_cast<std::size_t>(index) >= names.size()) return 0;
  if (name) *name = names[static_cast<std::size_t>(index)];
  return 1;
}

int CRegistryAccess::OpenKey(HKEY root, std::string_view sub_key, HKEY* cell, int mode) {
  // The cell keeps its old number after closing, so closing it a second time gives 1.
  if (mode == 1) return cell && Close(*cell) ? 0 : 1;
  if (mode != 0) return 0;
  const std::string path = PathOf(root, sub_key);
  // Keep records any path it is given, so the key's existence has to be tested first.
  if (path.empty() || !store_.KeyExists(path)) return 0;
  const HKEY handle = Keep(path);
  if (cell) *cell = handle;
  return 1;
}

std::string CRegistryAccess::ReadValue(HKEY root, std::string_view sub_key, std::string_view name, int type) {
  const std::string path = PathOf(root, sub_key);
  registry::Value value;
  if (path.empty() || store_.GetValue(path, name, &value) != kOk) return "";
  const int wanted = type == -1 ? REG_SZ : type;
  if (static_cast<std::uint32_t>(wanted) != value.type) return "";
  if (value.type == registry::kTypeString) return value.text;
  if (value.type == registry::kTypeDword) {
    std::string bytes;
    // Lowest byte first: 10 becomes 0A 00 00 00. The text holds zero bytes, so its length must be
    // used.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value.number >> shift) & 0xFF);
    return bytes;
  }
  return std::string(value.bytes.begin(), value.bytes.end());
}

int CRegistryAccess::ReadDefaultValue(HKEY key, std::string_view sub_key, std::string* text, bool close) {
  const std::string path = PathOf(key, sub_key);
  registry::Value value;
  const bool read =
      text && !path.empty() && store_.GetValue(path, "", &value) == kOk && value.type == registry::kTypeString;
  if (read) *text = value.text;
  if (close) Close(key);
  return read;
}

int CRegistryAccess::WriteKeyValue(HKEY root, std::string_view sub_key, std::string_view name, std::string_view text) {
  const std::string path = PathOf(root, Unquote(sub_key));
  std::vector<std::string> components;
  if (path.empty() || !registry::ParseUserKeyPath(path, components)) return 0;
  const std::string value_name = Unquote(name);
  const std::string value_text = Unquote(text);
  // Key and value in one change of the file.
  return store_.Update([&](registry::Key& top) {
    registry::Key& key = registry::MakeKey(top, components);
    // An empty text leaves a value that already exists as it was.
    if (!value_text.empty()) key.SetValue(value_name, registry::Value::String(value_text));
    return kOk;
  }) == kOk;
}

int CRegistryAccess::DeleteValue(HKEY root, std::string_view sub_key, std::string_view name) {
  const std::string path = PathOf(root, sub_key);
  return !path.empty() && store_.DeleteValue(path, name) == kOk;
}

int CRegistryAccess::DeleteKey(HKEY root, std::string_view parent, std::string_view name, bool recursive) {
  const std::string path = PathOf(root, parent);
  if (path.empty()) return 0;
  if (!name.empty()) return store_.DeleteKey(path + "\\" + std::string(name), recursive) == kOk;
  // An empty name stands for all sub keys, which needs the recursive flag.
  if (!recursive) return 0;
  std::vector<std::string> components;
  if (!registry::ParseUserKeyPath(path, components)) return 0;
  // An empty name takes every sub key of the parent.
  return store_.Update([&](registry::Key& top) {
    registry::Key* key = registry::FindKey(top, components);
    // kNotFound makes the call return 0 when there is nothing to take. Otherwise the parent and
    // its own values remain, and the loop takes the front sub key until none is left.
    if (!key || key->sub_keys().empty()) return registry::kNotFound;
    while (!key->sub_keys().empty()) key->RemoveSubKey(key->sub_keys().front()->name());
    return kOk;
  }) == kOk;
}
