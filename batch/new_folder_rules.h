// What the new-folder dialog makes of a location and a typed name, and the creation of the folder.
#pragma once

#include <string>

namespace new_folder {

enum Outcome {
  kMade = 0,
  kNoLocation,  // an empty location would put the folder wherever the process happens to stand
  kBadName,     // empty, or a name that would leave the location ("/" or a ".." component)
  kNotCreated,  // the folder could not be made
};

// The location with a trailing "/" unless it is empty or ends in one.
std::string WithTrailingSlash(const std::string& location);
// The result path: location, name and a trailing "/"; empty unless the name may be used there.
Outcome ResultPath(const std::string& location, const std::string& name, std::string* result);
// Makes every missing folder of the result path when create is set.
Outcome MakeFolder(const std::string& location, const std::string& name, bool create, std::string* result);

}  // namespace new_folder
