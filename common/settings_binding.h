// Where the members of an options struct are stored: one table per struct, each row the section below
// a program's key, the value name, the default that a missing value gives and the member. The generic
// LoadSettings and SaveSettings work from the table, so a struct spells each of its keys once.
//
// Integers and flags are DWORD values (a flag is written 1 or 0 and any other number reads as set),
// texts are string values; a value of another type counts as missing, as in the profile functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/registry/registry_store.h"

namespace settings_binding {

// The key of a section: the program's key itself for an empty section.
std::string SectionKey(std::string_view programKey, std::string_view section);
// Out of line so that the text branches of a table without texts stay out of the inlined code.
int ReadNumber(const registry::Store& store, const std::string& key, const char* name, int fallback);
void ReadText(const registry::Store& store, const std::string& key, const char* name, const char* fallback,
              std::string& text);
int WriteText(registry::Store& store, const std::string& key, const char* name, const std::string& text);

}  // namespace settings_binding

template <class Options>
class SettingBinding {
 public:
  constexpr SettingBinding(const char* section, const char* name, int Options::*member, int fallback)
      : m_section(section), m_name(name), m_member(member), m_number(fallback) {}
  constexpr SettingBinding(const char* section, const char* name, bool Options::*member, bool fallback)
      : m_section(section), m_name(name), m_member(member), m_number(fallback ? 1 : 0) {}
  constexpr SettingBinding(const char* section, const char* name, std::string Options::*member, const char* fallback)
      : m_section(section), m_name(name), m_member(member), m_text(fallback) {}

  void Load(const registry::Store& store, std::string_view programKey, Options& options) const {
    const std::string key = settings_binding::SectionKey(programKey, m_section);
    if (const auto* number = std::get_if<int Options::*>(&m_member))
      options.*(*number) = settings_binding::ReadNumber(store, key, m_name, m_number);
    else if (const auto* flag = std::get_if<bool Options::*>(&m_member))
      options.*(*flag) = settings_binding::ReadNumber(store, key, m_name, m_number) != 0;
    else
      settings_binding::ReadText(store, key, m_name, m_text, options.*std::get<std::string Options::*>(m_member));
  }

  // False when the store could not be written.
  bool Save(registry::Store& store, std::string_view programKey, const Options& options) const {
    const std::string key = settings_binding::SectionKey(programKey, m_section);
    int result;
    if (const auto* number = std::get_if<int Options::*>(&m_member))
      result = store.SetDword(key, m_name, static_cast<std::uint32_t>(options.*(*number)));
    else if (const auto* flag = std::get_if<bool Options::*>(&m_member))
      result = store.SetDword(key, m_name, options.*(*flag) ? 1 : 0);
    else
      result = settings_binding::WriteText(store, key, m_name, options.*std::get<std::string Options::*>(m_member));
    return result == registry::kOk;
  }

 private:
  const char* m_section;
  const char* m_name;
  std::variant<int Options::*, bool Options::*, std::string Options::*> m_member;
  int m_number = 0;
  const char* m_text = "";
};

// Every member of the table from the store below programKey (a full key path), in the table's order.
template <class Options, std::size_t N>
void LoadSettings(const SettingBinding<Options> (&table)[N], const registry::Store& store, std::string_view programKey,
                  Options& options) {
  for (const SettingBinding<Options>& binding : table) binding.Load(store, programKey, options);
}

// Writes every member, in the table's order, also after a failed one; false when any failed.
template <class Options, std::size_t N>
bool SaveSettings(const SettingBinding<Options> (&table)[N], registry::Store& store, std::string_view programKey,
                  const Options& options) {
  bool ok = true;
  for (const SettingBinding<Options>& binding : table) ok = binding.Save(store, programKey, options) && ok;
  return ok;
}
