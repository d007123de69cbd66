#include "platform/winbase/full_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(FullPath, SpellingsOfOneFileMeet) {
  const fs::path root = fs::canonical(fs::temp_directory_path()) / ("full_path_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "real" / "sub");
  std::ofstream(root / "real" / "a.zip") << "x";
  fs::create_directory_symlink(root / "real", root / "link");
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  const std::string file = (root / "real" / "a.zip").string();
  const struct {
    std::string given;
    std::string expected;
  } cases[] = {
      {file, file},
      {"real/a.zip", file},                                                            // relative to the current folder
      {(root / "real" / "sub" / ".." / "a.zip").string(), file},                       // ".."
      {(root / "real" / "." / "a.zip").string(), file},                                // "."
      {(root / "link" / "a.zip").string(), file},                                      // through a link
      {(root / "link" / "gone.zip").string(), (root / "real" / "gone.zip").string()},  // missing: folder resolved
      {(root / "none" / ".." / "new" / "b.zip").string(), (root / "new" / "b.zip").string()},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FullPath(c.given), c.expected) << c.given;
  fs::current_path(previous);
  fs::remove_all(root);
}

}  // namespace
