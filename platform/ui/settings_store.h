// The program's settings store: integers and texts in sections below the program's profile key,
// HKEY_CURRENT_USER\Software\Parvel\<application name>, kept in the per-user registry store. A section
// may name nested keys ("Settings\WarningMessageBoxes"); integers are DWORD values, texts string values.
#pragma once

#include <string>

namespace parvel_ui {

// The company part of every program's key, as the programs set it at start.
constexpr const char* kProfileCompany = "Parvel";

// The program's key: HKEY_CURRENT_USER\ and the key set here ("Software\Parvel\Parvel Quendar v10", the
// same the program's options store uses), or, until one is set, Software\Parvel\ and the application
// name (QCoreApplication's).
void SetProgramKey(const std::string& keyBelowCurrentUser);
std::string ProfileKey();
// The full key path of a section of the profile.
std::string ProfileSectionKey(const std::string& section);

// A missing or unreadable value gives the default; a value of another type counts as missing.
int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue = std::string());
// False when the store could not be written.
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
// Deletes the section with everything below it; true also when it did not exist.
bool DeleteProfileSection(const std::string& section);

}  // namespace parvel_ui
