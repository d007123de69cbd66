// The stored entries of the history combo boxes: numbered text values ("History%d" or "Item%d") in a
// key below HKEY_CURRENT_USER, value 0 the top entry. Texts compare exactly (file names are
// case-sensitive here).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_store.h"

namespace ComboHistory {

// The common key of the programs' combo boxes, followed by a group name.
constexpr const char* kBaseKey = "Software\\Parvel\\Parvel Ostrel Tavrin\\ComboBx\\";
// Groups of the combo boxes whose dialogs name none of their own.
constexpr const char* kAddFilesGroup = "AddFilesNameHistory";
constexpr const char* kNewArchiveGroup = "NewArchiveNameHistory";
constexpr const char* kViewProgramGroup = "ViewFileProgramHistory";

std::string GroupKey(std::string_view group);

// The stored texts in order, empty ones and repeats left out; false when the key cannot be read
// (an empty key path names no key: nothing is ever kept at the top of the user's settings).
bool Load(const registry::Store& store, std::string_view keyPath, std::string_view prefix, int maximum,
          std::vector<std::string>* entries);
// Writes the entries, then the edit text while there is room; numbered by position (byIndex) or by the
// count written so far. Numbers left from earlier saves are removed. False when the key cannot be made.
bool Save(registry::Store& store, std::string_view keyPath, std::string_view prefix, int maximum,
          const std::vector<std::string>& entries, const std::string& editText, bool byIndex);
// True when the text is one of the stored values.
bool IsStored(const registry::Store& store, std::string_view keyPath, std::string_view prefix, int maximum,
              const std::string& text);

}  // namespace ComboHistory
