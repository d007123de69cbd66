// The recent texts of a profile section as numbered values ("<prefix>%04d", index 0 the newest) plus
// one value with the last text, over the per-user registry store. Texts compare ignoring letter case,
// so one folder typed twice in different case is kept once. The extract-to and browse-for-folder
// dialogs share the section "FolderHistory", so copy, move and extract destinations form one list.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"

class CProfileHistory {
 public:
  static constexpr const char* kFolderSection = "FolderHistory";
  static constexpr const char* kFolderPrefix = "Folder";
  static constexpr int kFolderMaximum = 50;
  // Values after the list are deleted up to this index when the list is saved.
  static constexpr int kLastIndex = 999;

  // profileKey: the program's full key path ("HKEY_CURRENT_USER\\Software\\...").
  explicit CProfileHistory(std::string profileKey, registry::Store store = {});

  void SetMaxEntries(int maximum);
  void SetExistingOnly(bool on) { existingOnly_ = on; }
  // Reads the entries (stopping at the first empty value or at the maximum; with existing-only, paths
  // that do not exist are left out) and returns the last text; empty without section or prefix.
  // lastName empty: the prefix names the last value ("Last" when the prefix is empty too).
  std::string LoadHistory(const std::string& section, const std::string& prefix, bool keepLast,
                          const std::string& lastName = {});
  // Puts the trimmed text at the top, drops an older copy (any case) and what lies beyond the maximum;
  // the index of the new entry, -1 for an empty text.
  int AddEntry(const std::string& text);
  // Writes the list (first adding the current text when asked), deletes the values after it, and the
  // current text as the last text. Nothing without a section.
  void SaveHistory(const std::string& currentText, bool addCurrent);

  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::string Key() const;
  std::string ValueName(int index) const;
  std::string LastName() const;

  std::string profileKey_;
  registry::Store store_;
  std::string section_;
  std::string prefix_;
  std::string lastName_;
  bool keepLast_ = true;
  bool existingOnly_ = false;
  int maximum_ = 100;
  std::vector<std::string> entries_;
};
