// MIME types declared in the user's database, as a package installed there declares them, with the
// database rebuilt by the desktop's own tool, so that a test meets the types whatever the system's
// database holds.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct UserMimeType {
  std::string type;
  std::string parent;  // the type it is a sub-class of
  std::string glob;    // "*.ext", or empty
};

// False when the database could not be rebuilt (the tool missing or failing).
bool DeclareUserMimeTypes(const std::vector<UserMimeType>& types);

}  // namespace shell
