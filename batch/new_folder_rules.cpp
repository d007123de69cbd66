/*
 * Turns a location and a typed name into a folder path and, on request, makes that folder.
 * MakeFolder lets ResultPath check and compose first, and touches the disk only if that gave kMade
 * and create is set.
 */
#include "batch/new_folder_rules.h"

#include <filesystem>
#include <system_error>

namespace new_folder {

std::string WithTrailingSlash(const std::string& location) {
  if (location.empty() || location.back() == '/') return location;
  return location + "/";
}

Outcome ResultPath(const std::string& location, const std::string& name, std::string* result) {
  result->clear();
  if (location.empty()) return kNoLocation;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return kBadName;
  *result = WithTrailingSlash(location) + name + "/";
  return kMade;
}

Outcome MakeFolder(const std::string& location, const std::string& name, bool create, std::string* result) {
  const Outcome outcome = ResultPath(location, name, result);
  if (outcome != kMade || !create) return outcome;
  std::error_code error;
  std::filesystem::create_directories(*result, error);
  // The disk is asked because create_directories returns false for a folder that already exists,
  // which counts as made here.
  if (!std::filesystem::is_directory(*result, error)) return kNotCreated;
  return kMade;
}

}  // namespace new_folder
