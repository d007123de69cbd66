// Direct registry access of the programs (outside the options store): keys, string and DWORD values,
// enumeration, and deletion of values and key trees, over the per-user registry store.
//
// Only HKEY_CURRENT_USER has a store. HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT exist as names so that
// callers read as they do elsewhere, but every operation on them fails (0): what they held on other
// systems (file types, programs started at login) lives in desktop files here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/registry/registry_store.h"

// A key handle: a predefined root, or a key that a CRegistryAccess object opened (valid until that
// object closes it or goes away). The null handle names no key.
enum class HKEY : std::uint32_t {};
inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};

// Value types that ReadValue can be asked for; -1 asks for a text as well.
constexpr int REG_SZ = 1;
constexpr int REG_BINARY = 3;
constexpr int REG_DWORD = 4;

class CRegistryAccess {
 public:
  CRegistryAccess() = default;
  explicit CRegistryAccess(registry::Store store) : store_(std::move(store)) {}
  CRegistryAccess(const CRegistryAccess&) = delete;
  CRegistryAccess& operator=(const CRegistryAccess&) = delete;

  // The text without one pair of surrounding double quotes (the utility kit's rule).
  static std::string Unquote(std::string_view text);

  // Creates (or opens) root\sub_key and keeps it for SetStringValue; close releases it again.
  int CreateKey(HKEY root, std::string_view sub_key, bool close);
  // Writes a text value into the kept key.
  int SetStringValue(std::string_view name, std::string_view text, bool close);
  // Writes a DWORD value into the key (the kept key when key is null).
  int SetDwordValue(HKEY key, std::string_view name, std::uint32_t number, bool close);
  // *name := the name of the key's sub key at that index; 1 when there is one.
  int EnumSubKey(int index, HKEY key, std::string* name);
  // mode 0: opens an existing root\sub_key, puts its handle into *cell and keeps it (1 on success);
  // mode 1: closes the key in *cell (0 on success); other modes do nothing and return 0.
  int OpenKey(HKEY root, std::string_view sub_key, HKEY* cell, int mode);
  // The value's data: a text for a text value, the raw little-endian bytes of a DWORD or binary value.
  // Empty when the key or value is missing or has another type than the one asked for.
  std::string ReadValue(HKEY root, std::string_view sub_key, std::string_view name, int type = -1);
  // *text := the default (unnamed) text of key\sub_key; 1 on success.
  int ReadDefaultValue(HKEY key, std::string_view sub_key, std::string* text, bool close);
  // Unquotes the three texts, creates the key and, for a non-empty text, writes it; 1 on success.
  int WriteKeyValue(HKEY root, std::string_view sub_key, std::string_view name, std::string_view text);
  int DeleteValue(HKEY root, std::string_view sub_key, std::string_view name);
  // Deletes parent\name. Not recursive: only a key without sub keys. Recursive: the key with everything
  // below it; an empty name deletes every sub key of the parent. 1 when something was deleted.
  int DeleteKey(HKEY root, std::string_view parent, std::string_view name, bool recursive);

  // What went wrong with the store file in the last failed operation (a damaged file, say).
  const std::string& ErrorText() const { return store_.ErrorText(); }

 private:
  // The store path of key\sub_key; empty for a null or closed handle.
  std::string PathOf(HKEY key, std::string_view sub_key = {}) const;
  HKEY Keep(std::string path);
  bool Close(HKEY key);

  registry::Store store_;
  std::map<std::uint32_t, std::string> open_keys_;
  std::uint32_t next_handle_ = 1;
  HKEY kept_{};
};
