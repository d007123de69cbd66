/*
 * Turns section and entry names into full key paths and reads or writes them through the registry
 * store. Reads, writes and deletions all build their path in ProfileSectionKey, which extends
 * ProfileKey, which in turn looks at the process-wide key held by ProgramKey. SetProgramKey
 * therefore has to run before the first access, or values land under the default key.
 */
#include "platform/ui/settings_store.h"

#include <QCoreApplication>

#include <cstdint>

#include "platform/registry/registry_store.h"

namespace parvel_ui {

namespace {

std::string& ProgramKey() {
  static std::string key;
  return key;
}

}  // namespace

void SetProgramKey(const std::string& keyBelowCurrentUser) { ProgramKey() = keyBelowCurrentUser; }

std::string ProfileKey() {
  // Worked out anew on each call, so a changed program key or application name counts from the
  // next call on.
  const std::string below = ProgramKey().empty() ? std::string("Software\\") + kProfileCompany + "\\" +
                                                       QCoreApplication::applicationName().toStdString()
                                                 : ProgramKey();
  return registry::UserKeyPath(below);
}

std::string ProfileSectionKey(const std::string& section) {
  return section.empty() ? ProfileKey() : ProfileKey() + "\\" + section;
}

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
  registry::Value value;
  if (registry::Store().GetValue(ProfileSectionKey(section), entry, &value) != registry::kOk ||
      value.type != registry::kTypeDword) {
    return defaultValue;
  }
  // Negative numbers survive the unsigned storage: -2 is written as 0xFFFFFFFE and comes back as
  // -2.
  return static_cast<int>(value.number);
}

std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue) {
  registry::Value value;
  if (registry::Store().GetValue(ProfileSectionKey(section), entry, &value) != registry::kOk ||
      value.type != registry::kTypeString) {
    return defaultValue;
  }
  return value.text;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  return registry::Store().SetDword(ProfileSectionKey(section), entry, static_cast<std::uint32_t>(value)) ==
         registry::kOk;
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  return registry::Store().SetString(ProfileSectionKey(section), entry, value) == registry::kOk;
}

// An empty section stands for the profile key itself, so passing one deletes the program's whole
// profile.
bool DeleteProfileSection(const std::string& section) {
  const int result = registry::Store().DeleteKey(ProfileSectionKey(section), true);
  return result == registry::kOk || result == registry::kNotFound;
}

}  // namespace parvel_ui
