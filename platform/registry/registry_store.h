// The per-user registry store: one text file (reg_text.h) shared by every program of the suite.
//
// Each operation is one transaction on the file: it takes a lock on "<file>.lock" (shared to read,
// exclusive to change), reads the whole file, and a change writes a complete new file beside it and
// renames it over the old one. So programs that write at the same time lose nothing, and a reader never
// sees half a file. A file of 0 bytes (what a first write cut short by a crash or a full disk leaves) is
// an empty store. A file that holds something but cannot be parsed is renamed, under the writer lock,
// to "<file>.damaged-YYYYMMDD-HHMMSS" beside it and a fresh store is started; nothing of it is deleted,
// and TakeSetAsideNotice() tells the program once, so that it can tell the user. Only when it cannot
// be renamed does every operation answer kDamaged, with ErrorText() naming the file and the line.
//
// Key paths are full paths below HKEY_CURRENT_USER, such as "HKEY_CURRENT_USER\Software\Parvel\X";
// names compare case-insensitively and keep their case. The empty value name is the key's default value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/reg_tree.h"

namespace registry {

enum Result : int {
  kOk = 0,
  kNotFound = 1,    // the key or value does not exist
  kDamaged = 2,     // the file is not in the store's syntax; nothing was changed
  kIoError = 3,     // the file or its folder cannot be read or written
  kBadName = 4,     // not a key path below HKEY_CURRENT_USER, or a name with control characters
  kHasSubKeys = 5,  // a non-recursive delete of a key that has sub keys
};

constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";

// The full path of a key given below HKEY_CURRENT_USER ("Software\Parvel\X").
std::string UserKeyPath(std::string_view belowCurrentUser);

class Store {
 public:
  // The store's file: $PARVEL_CONFIG_DIR/registry.reg, else $XDG_CONFIG_HOME/parvel/registry.reg, else
  // $HOME/.config/parvel/registry.reg.
  static std::string DefaultFile();

  Store() : Store(DefaultFile()) {}
  explicit Store(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  // What went wrong in the last operation that failed with kDamaged or kIoError.
  const std::string& ErrorText() const { return error_; }

  // Runs reader on the current tree (the top node holds the hives as sub keys).
  int Read(const std::function<void(const Key& root)>& reader) const;
  // Runs change on the current tree under the exclusive lock; when it returns kOk the tree is written
  // back (unless it is unchanged), otherwise its result is returned and the file stays as it was.
  int Update(const std::function<int(Key& root)>& change);

  bool KeyExists(std::string_view key) const;
  int CreateKey(std::string_view key);
  int SetValue(std::string_view key, std::string_view name, Value value);  // creates the key
  int SetString(std::string_view key, std::string_view name, std::string_view text);
  int SetDword(std::string_view key, std::string_view name, std::uint32_t number);
  int SetBinary(std::string_view key, std::string_view name, std::vector<std::uint8_t> bytes);
  int GetValue(std::string_view key, std::string_view name, Value* value) const;
  int DeleteValue(std::string_view key, std::string_view name);
  // Deletes the key; without recursive, only when it has no sub keys (its values go with it).
  int DeleteKey(std::string_view key, bool recursive);
  // The names of the key's sub keys and values, in the order they were created.
  int SubKeyNames(std::string_view key, std::vector<std::string>* names) const;
  int ValueNames(std::string_view key, std::vector<std::string>* names) const;

 private:
  // The whole file; empty when it does not exist.
  int ReadText(std::string& text) const;
  // With locked, the caller holds the writer lock, under which a damaged file is set aside.
  int Load(Key& root, bool locked) const;
  int SetAside(Key& root, const std::string& why) const;

  std::string file_;
  mutable std::string error_;
};

// A damaged store file that this process set aside: the file's name, the name it is kept under beside
// it, and what is wrong with it.
struct SetAsideNotice {
  std::string file;
  std::string keptAs;
  std::string why;
};

// The last set-aside of this process, once: later calls answer nothing until another file is set aside.
std::optional<SetAsideNotice> TakeSetAsideNotice();

// Splits a key path and checks that it lies below HKEY_CURRENT_USER.
bool ParseUserKeyPath(std::string_view key, std::vector<std::string>& components);
// False for a value name the store does not take (one with a control character).
bool ValidValueName(std::string_view name);

}  // namespace registry
