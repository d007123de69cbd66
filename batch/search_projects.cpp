/*
 * Stores each search form under a registry key made from its project name, and turns key names
 * back into project names for the list. Save, Load and Delete reach the key through KeyOf, so they
 * agree on the encoding, and refuse an empty name, which would address no project.
 */
#include "batch/search_projects.h"

#include <cstdio>

#include "common/settings/settings_binding.h"

namespace search_projects {

namespace {

std::string KeyOf(const std::string& name) { return std::string(kProjectsKey) + "\\" + KeyNameOf(name); }

// Save and Load both walk this table, so a new field of SearchForm is kept only once it has a row
// here.
const SettingBinding<SearchForm> kFormBindings[] = {
    {"", "StringLookIntoFolders", &SearchForm::lookIn, ""},
    {"", "StringZIPFileNameToSearch", &SearchForm::namePattern, ""},
    {"", "ZipSearchFilterZipFilesAtLeast", &SearchForm::atLeast, ""},
    {"", "ZipSearchFilterZipFilesAtMost", &SearchForm::atMost, ""},
    {"", "StringSearchOnlyInZIPFilesContaining", &SearchForm::containing, ""},
    {"", "CheckBoxIncludeSubFolders", &SearchForm::includeSubfolders, false},
    {"", "CheckBoxAtLeastZIPFileSize", &SearchForm::useAtLeast, false},
    {"", "CheckBoxAtMostZIPFileSize", &SearchForm::useAtMost, false},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A plain backslash would split the name into nested keys. For example, "a\b+c" becomes "a+b%2Bc".
std::string KeyNameOf(const std::string& projectName) {
  std::string key;
  for (char c : projectName) {
    if (c == '\\') {
      key += '+';
    } else if (c == '+' || c == '%' || c == '/') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      key += escaped;
    } else {
      key += c;
    }
  }
  return key;
}

// Decodes in one pass, so the "+" that comes out of "%2B" is not turned into a backslash. A "%"
// without two hex digits after it stays as it is.
std::string ProjectNameOf(const std::string& keyName) {
  std::string name;
  for (std::size_t i = 0; i < keyName.size(); ++i) {
    const char c = keyName[i];
    if (c == '+') {
      name += '\\';
    } else if (c == '%' && i + 2 < keyName.size() && HexDigit(keyName[i + 1]) >= 0 && HexDigit(keyName[i + 2]) >= 0) {
      name += static_cast<char>(HexDigit(keyName[i + 1]) * 16 + HexDigit(keyName[i + 2]));
      i += 2;
    } else {
      name += c;
    }
  }
  return name;
}

bool Save(registry::Store& store, const std::string& name, const SearchForm& form) {
  return !name.empty() && SaveSettings(kFormBindings, store, KeyOf(name), form);
}

bool Load(const registry::Store& store, const std::string& name, SearchForm* form) {
  if (name.empty()) return false;
  LoadSettings(kFormBindings, store, KeyOf(name), *form);
  return true;
}

bool Delete(registry::Store& store, const std::string& name) {
  if (name.empty()) return false;
  const int result = store.DeleteKey(KeyOf(name), true);
  // A project that is already gone counts as deleted.
  return result == registry::kOk || result == registry::kNotFound;
}

std::vector<std::string> Names(const registry::Store& store) {
  std::vector<std::string> keys;
  store.SubKeyNames(kProjectsKey, &keys);
  std::vector<std::string> names;
  for (const std::string& key : keys)
    if (!key.empty()) names.push_back(ProjectNameOf(key));
  return names;
}

}  // namespace search_projects
