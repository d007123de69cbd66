// Where the members of an options struct are stored: one table per struct, each row the section below
// a program's key, the value name, the default that a missing value gives and the member. The generic
// LoadSettings and SaveSettings work from the table, so a struct spells each of its keys once. A table
// is read in one read of the store and written in one change of it.
//
// Integers and flags are DWORD values (a flag is written 1 or 0 and any other number reads as set),
// texts are string values; a value of another type counts as missing, as in the profile functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/registry/registry_store.h"

namespace settings_binding {

// The key of a section: the program's key itself for an empty section.
std::string SectionKey(std::string_view programKey, std::string_view section);
// The section's key in the store's tree: null when it does not exist (Find), created when missing
// (Make); null for a path that does not lie below HKEY_CURRENT_USER.
const registry::Key* FindSection(const registry::Key& root, std::string_view programKey, std::string_view section);
registry::Key* MakeSection(registry::Key& root, std::string_view programKey, std::string_view section);

// A value of the key (which may be null) of that type; nothing when it is missing or of another type.
std::optional<std::uint32_t> StoredNumber(const registry::Key* key, std::string_view name);
std::optional<std::string> StoredText(const registry::Key* key, std::string_view name);
// False (and nothing set) for a name the store does not take.
bool SetNumber(registry::Key& key, std::string_view name, std::uint32_t number);
bool SetText(registry::Key& key, std::string_view name, const std::string& text);

// One value read on its own.
int ReadNumber(const registry::Store& store, const std::string& key, std::string_view name, int fallback);
std::optional<std::string> ReadText(const registry::Store& store, const std::string& key, std::string_view name);

}  // namespace settings_binding

// A value kept on its own rather than as a member of an options struct: its section below a program's
// key, its name and what a missing value reads as, given once for every read and write of it, in the
// user's settings store. A section or name made at run time (one value per box or per window) must
// outlive the binding.
struct NumberSetting {
  std::string_view section;
  std::string_view name;
  int fallback = 0;

  int Read(std::string_view programKey) const;
  // False when the store refused the name or could not be written.
  bool Write(std::string_view programKey, int number) const;
};

struct TextSetting {
  std::string_view section;
  std::string_view name;
  std::string_view fallback;

  std::string Read(std::string_view programKey) const;
  bool Write(std::string_view programKey, std::string_view text) const;
};

template <class Options>
class SettingBinding {
 public:
  constexpr SettingBinding(const char* section, const char* name, int Options::*member, int fallback)
      : m_section(section), m_name(name), m_member(member), m_number(fallback) {}
  constexpr SettingBinding(const char* section, const char* name, bool Options::*member, bool fallback)
      : m_section(section), m_name(name), m_member(member), m_number(fallback ? 1 : 0) {}
  constexpr SettingBinding(const char* section, const char* name, std::string Options::*member, const char* fallback)
      : m_section(section), m_name(name), m_member(member), m_text(fallback) {}
  // Without a default a missing value leaves the member as it is: for structs whose own initial
  // values are the defaults.
  constexpr SettingBinding(const char* section, const char* name, int Options::*member)
      : m_section(section), m_name(name), m_member(member), m_keeps(true) {}
  constexpr SettingBinding(const char* section, const char* name, std::string Options::*member)
      : m_section(section), m_name(name), m_member(member), m_keeps(true) {}

  // suffix follows the value name (rows stored once per slot: "Name0", "Name1").
  void Load(const registry::Key& root, std::string_view programKey, Options& options,
            std::string_view suffix = {}) const {
    const registry::Key* key = settings_binding::FindSection(root, programKey, m_section);
    const std::string name = std::string(m_name).append(suffix);
    if (const auto* text = std::get_if<std::string Options::*>(&m_member)) {
      if (std::optional<std::string> stored = settings_binding::StoredText(key, name))
        options.*(*text) = std::move(*stored);
      else if (!m_keeps)
        options.*(*text) = m_text;
      return;
    }
    const std::optional<std::uint32_t> stored = settings_binding::StoredNumber(key, name);
    if (!stored && m_keeps) return;
    const int number = stored ? static_cast<int>(*stored) : m_number;
    if (const auto* flag = std::get_if<bool Options::*>(&m_member))
      options.*(*flag) = number != 0;
    else
      options.*std::get<int Options::*>(m_member) = number;
  }

  // False when the store does not take the name.
  bool Save(registry::Key& root, std::string_view programKey, const Options& options,
            std::string_view suffix = {}) const {
    registry::Key* key = settings_binding::MakeSection(root, programKey, m_section);
    if (!key) return false;
    const std::string name = std::string(m_name).append(suffix);
    if (const auto* number = std::get_if<int Options::*>(&m_member))
      return settings_binding::SetNumber(*key, name, static_cast<std::uint32_t>(options.*(*number)));
    if (const auto* flag = std::get_if<bool Options::*>(&m_member))
      return settings_binding::SetNumber(*key, name, options.*(*flag) ? 1 : 0);
    return settings_binding::SetText(*key, name, options.*std::get<std::string Options::*>(m_member));
  }

 private:
  const char* m_section;
  const char* m_name;
  std::variant<int Options::*, bool Options::*, std::string Options::*> m_member;
  int m_number = 0;
  const char* m_text = "";
  bool m_keeps = false;
};

// Every member of the table from the store's tree, in the table's order; suffix as in Load.
template <class Options, std::size_t N>
void LoadSettings(const SettingBinding<Options> (&table)[N], const registry::Key& root, std::string_view programKey,
                  Options& options, std::string_view suffix = {}) {
  for (const SettingBinding<Options>& binding : table) binding.Load(root, programKey, options, suffix);
}

// Every member of the table from the store below programKey (a full key path); a store that cannot
// be read gives every default. The result of the read.
template <class Options, std::size_t N>
int LoadSettings(const SettingBinding<Options> (&table)[N], const registry::Store& store, std::string_view programKey,
                 Options& options) {
  const int result = store.Read([&](const registry::Key& root) { LoadSettings(table, root, programKey, options); });
  if (result != registry::kOk) LoadSettings(table, registry::Key(), programKey, options);
  return result;
}

// Writes every member into the tree, in the table's order, also after a refused one; false when any
// was refused.
template <class Options, std::size_t N>
bool SaveSettings(const SettingBinding<Options> (&table)[N], registry::Key& root, std::string_view programKey,
                  const Options& options, std::string_view suffix = {}) {
  bool ok = true;
  for (const SettingBinding<Options>& binding : table) ok = binding.Save(root, programKey, options, suffix) && ok;
  return ok;
}

// As above in one change of the store; false also when the store could not be written.
template <class Options, std::size_t N>
bool SaveSettings(const SettingBinding<Options> (&table)[N], registry::Store& store, std::string_view programKey,
                  const Options& options) {
  bool ok = true;
  const int result = store.Update([&](registry::Key& root) {
    ok = SaveSettings(table, root, programKey, options);
    return registry::kOk;
  });
  return result == registry::kOk && ok;
}
