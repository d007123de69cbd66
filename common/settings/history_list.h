// The list of recently opened archives: values "<prefix>%04d" in a section of the program's profile,
// index 0 the newest; stored in the registry store. Paths compare case-sensitively.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"

class CHistoryList {
 public:
  static constexpr int kLimit = 30;       // shown in the menu and kept by Compact
  static constexpr int kScanLimit = 100;  // values AddEntry looks at
  static constexpr int kFirstCommand = 1800;

  // profileKey: the program's key below HKEY_CURRENT_USER.
  CHistoryList(std::string section, std::string prefix, std::string profileKey = "Software\\Parvel\\Parvel Quendar v10",
               registry::Store store = {});

  // Puts the path at the top: an older copy of it moves away and the old top takes its place;
  // otherwise every entry moves one down.
  void AddEntry(const char* path);
  // The walk: the next stored path whose file exists (with the check on); entries of missing files
  // are deleted as the walk meets them. Empty at the end.
  std::string GetFirstEntry();
  std::string GetNextEntry();
  // The recent-archives menu: the first kLimit results of the walk. Each command keeps the path it
  // shows, so a click opens that archive even when the stored numbering changed meanwhile.
  std::vector<std::string> MenuEntries();
  // The chosen path moved to the top; empty for an empty path.
  std::string UseEntry(const std::string& path);
  // Replaces the section and prefix when given, then rewrites the kept entries without gaps.
  void Compact(const char* section, const char* prefix);

 private:
  std::string Key() const;
  std::string NameOf(int index) const;
  std::string Read(int index) const;
  void Write(int index, const std::string& path);
  void Delete(int index);
  std::string Walk();

  std::string section_;
  std::string prefix_;
  std::string profileKey_;
  registry::Store store_;
  int walkLimit_ = kLimit;
  int walkIndex_ = 0;
};
