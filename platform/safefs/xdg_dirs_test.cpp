/*
 * Checks how safefs turns the XDG variables, HOME, TMPDIR and the user-dirs file into folder
 * paths. The environment is the input: a test sets or clears the variables its lookups read, then
 * calls them, and nothing puts the old values back. A test therefore must not count on a variable
 * it has not set itself.
 */
#include "platform/safefs/xdg_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>

#include "testing/test_env.h"

namespace {

using Folders = std::vector<std::string>;

TEST(XdgDirs, AbsoluteVariablesOrTheDefaultsBelowHome) {
  setenv("HOME", "/home/u", 1);
  const struct {
    const char* value;  // null: unset
    const char* config;
    Folders dataDirs;
  } cases[] = {
      {nullptr, "/home/u/.config", {"/usr/local/share", "/usr/share"}},
      {"", "/home/u/.config", {"/usr/local/share", "/usr/share"}},
      {"relative", "/home/u/.config", {"/usr/local/share", "/usr/share"}},
      {"/x", "/x", {"/x"}},
  };
  for (const auto& c : cases) {
    // Both variables get the same value, so one row covers a single folder and a list; an empty or
    // a relative value counts as unset.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_DIRS"}) {
      if (c.value)
        setenv(name, c.value, 1);
      else
        unsetenv(name);
    }
    EXPECT_EQ(safefs::ConfigHome(), c.config) << (c.value ? c.value : "unset");
    EXPECT_EQ(safefs::DataDirs(), c.dataDirs) << (c.value ? c.value : "unset");
  }
  // The empty entry between the colons and the relative one drop out, and the rest keep their
  // order.
  setenv("XDG_CONFIG_DIRS", "/a::rel:/b", 1);
  EXPECT_EQ(safefs::ConfigDirs(), (Folders{"/a", "/b"}));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(safefs::DataHome(), "/home/u/.local/share");
}

TEST(XdgDirs, UserDirFromUserDirsFile) {
  const std::string config = parvel_test::MakeDir("config");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(safefs::UserDir("DESKTOP", "Desktop"), "/home/u/Desktop");
  parvel_test::WriteFile(config + "/user-dirs.dirs",
                         "# written by the desktop\n"
                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                         "XDG_MUSIC_DIR=\"/srv/music\"\n"
                         "XDG_VIDEOS_DIR=\"relative\"\n");
  EXPECT_EQ(safefs::UserDir("DESKTOP", "Desktop"), "/home/u/Schreibtisch");
  EXPECT_EQ(safefs::UserDir("MUSIC", "Music"), "/srv/music");
  // A relative entry in the file is not used, so the caller's fallback name below HOME wins.
  EXPECT_EQ(safefs::UserDir("VIDEOS", "Videos"), "/home/u/Videos");
}

TEST(XdgDirs, RuntimeFolderFallsBackToAPrivateFolderOfOurs) {
  setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
  EXPECT_EQ(safefs::RuntimeFolder(), "/run/user/1234");
  unsetenv("XDG_RUNTIME_DIR");
  const std::string temp = parvel_test::MakeDir("temp");
  setenv("TMPDIR", temp.c_str(), 1);
  const std::string folder = safefs::RuntimeFolder();
  EXPECT_EQ(folder, temp + "/parvel-runtime-" + std::to_string(::getuid()));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask leaves out the file type bits, so this compares the permissions alone: the owner's
  // and nobody else's.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // One that others may write into could hold what they planted.
  ::chmod(folder.c_str(), 0777);
  EXPECT_EQ(safefs::RuntimeFolder(), "");
}

}  // namespace
