// Search projects: the search form saved under a name, one registry key per project below
// HKEY_CURRENT_USER\SOFTWARE\Parvel\Parvel Ostrel Venmoor\SavedProjects. A "\" of the name is stored
// as "+"; "+", "%" and "/" are stored escaped, so that every name comes back as it was typed. Names
// compare without regard to case, as keys do.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"

struct SearchForm {
  std::string lookIn;
  std::string namePattern;
  std::string atLeast;  // size texts in KB, as typed
  std::string atMost;
  std::string containing;
  bool includeSubfolders = false;
  bool useAtLeast = false;
  bool useAtMost = false;

  friend bool operator==(const SearchForm&, const SearchForm&) = default;
};

namespace search_projects {

inline const std::string kProjectsKey = registry::UserKeyPath("SOFTWARE\\Parvel\\Parvel Ostrel Venmoor\\SavedProjects");

std::string KeyNameOf(const std::string& projectName);
std::string ProjectNameOf(const std::string& keyName);

bool Save(registry::Store& store, const std::string& name, const SearchForm& form);
// A project that does not exist loads as an empty form; false only for an empty name.
bool Load(const registry::Store& store, const std::string& name, SearchForm* form);
bool Delete(registry::Store& store, const std::string& name);
// The saved projects' names in the order they were saved.
std::vector<std::string> Names(const registry::Store& store);

}  // namespace search_projects
