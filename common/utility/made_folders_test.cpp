#include "common/utility/made_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

// What an extraction made goes while only folders came into it; once anything else came, even beside
// the archive's own empty folders, the tree stays as the extraction left it.
TEST(MadeFolders, WhatAnExtractionMadeGoesWhenNoFileCameIntoIt) {
  const std::string root = parvel_test::MakeDir("made");
  const struct {
    const char* name;
    std::vector<const char*> inside;  // below the target; a trailing "/" makes a folder
    bool kept;                        // the folders made stay
  } cases[] = {
      {"empty", {}, false},
      {"folders", {"sub/deeper/"}, false},  // only folders, as a failed extraction leaves them
      {"file", {"sub/a.txt"}, true},
      {"a file and the archive's empty folders", {"a.txt", "sub/deeper/", "other/"}, true},
      {"a file one level down and the archive's empty folders", {"sub/a.txt", "sub/deeper/", "other/"}, true},
      {"a link", {"sub/", "sub/link"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = root + "/" + c.name + "/dest/x.zip";
    CMadeFolders made;
    ASSERT_TRUE(made.Create(target));
    ASSERT_TRUE(fs::is_directory(target));
    for (const char* name : c.inside) {
      const std::string inside = target + "/" + name;
      if (inside.back() == '/') {
        fs::create_directories(inside);
      } else if (std::string(name).ends_with("link")) {
        fs::create_symlink("nowhere", inside);
      } else {
        fs::create_directories(fs::path(inside).parent_path());
        parvel_test::WriteFile(inside, "x");
      }
    }
    made.RemoveEmpty();
    EXPECT_EQ(fs::exists(root + "/" + c.name), c.kept);
    if (c.kept) {
      for (const char* name : c.inside) EXPECT_TRUE(fs::exists(fs::symlink_status(target + "/" + name))) << name;
    }
  }
  // A folder that was there before is the user's, empty or not.
  const std::string there = parvel_test::MakeDir("there");
  CMadeFolders none;
  ASSERT_TRUE(none.Create(there + "/"));
  none.RemoveEmpty();
  EXPECT_TRUE(fs::is_directory(there));
  CMadeFolders below;
  ASSERT_TRUE(below.Create(there + "/new"));
  below.RemoveEmpty();
  EXPECT_TRUE(fs::is_directory(there));
  EXPECT_FALSE(fs::exists(there + "/new"));
}

}  // namespace
