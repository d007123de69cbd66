/*
 * Writes a shared-mime-info package into the user's data folder and has the database rebuilt from
 * it, taking exit status 0 as success.
 */
#include "platform/shell/testing/user_mime_types.h"

#include <filesystem>

#include "platform/safefs/xdg_dirs.h"
#include "testing/test_env.h"

namespace shell {

bool DeclareUserMimeTypes(const std::vector<UserMimeType>& types) {
  const std::string mime = safefs::DataHome() + "/mime";
  std::filesystem::create_directories(mime + "/packages");
  std::string package =
      "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const UserMimeType& declared : types) {
    package += "  <mime-type type=\"" + declared.type + "\"><sub-class-of type=\"" + declared.parent + "\"/>";
    if (!declared.glob.empty()) package += "<glob pattern=\"" + declared.glob + "\"/>";
    package += "</mime-type>\n";
  }
  // The package has to be on disk before the tool runs, because the tool builds the database from
  // the files in the packages folder.
  parvel_test::WriteFile(mime + "/packages/parvel-test.xml", package + "</mime-info>\n");
  return parvel_test::RunTool({"update-mime-database", mime}) == 0;
}

}  // namespace shell
