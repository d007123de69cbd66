// Where a typed destination goes: a table of what a person types, and the folder of a real file.
#include "sfxstub/sfx_destination.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testing/test_env.h"

namespace {

TEST(SfxDestinationTest, TheHomeAndTheSelfExtractorsOwnFolderStandForWhatIsNotTypedInFull) {
  const std::string home = "/home/ann", own = "/media/stick";
  const struct {
    const char* typed;
    const char* path;
    bool refused;
  } cases[] = {
      {"/data/out/", "/data/out", false},
      {"/", "/", false},
      {"~", "/home/ann", false},
      {"~/", "/home/ann", false},
      {"~/sfxout", "/home/ann/sfxout", false},
      {"~/sfxout//", "/home/ann/sfxout", false},
      {"sfxout", "/media/stick/sfxout", false},
      {"sub/dir/", "/media/stick/sub/dir", false},
      {"./out", "/media/stick/./out", false},
      {"out~", "/media/stick/out~", false},
      {"~bob/out", "", true},
      {"", "", true},
  };
  for (const auto& c : cases) {
    const SfxDestination got = ResolveSfxDestination(c.typed, home, own);
    EXPECT_EQ(got.path, c.path) << c.typed;
    EXPECT_EQ(got.refusal.empty(), !c.refused) << c.typed << ": " << got.refusal;
  }
  // What is not known is said, never replaced by the working folder.
  EXPECT_EQ(ResolveSfxDestination("~/out", "", own).refusal, "your home folder is not known");
  EXPECT_NE(ResolveSfxDestination("out", home, "").refusal.find("needs its full path"), std::string::npos);
  EXPECT_EQ(ResolveSfxDestination("/abs", "", "").path, "/abs");
}

TEST(SfxDestinationTest, TheHomeComesFromTheEnvironmentAndTheOwnFolderFollowsTheLink) {
  const std::string dir = parvel_test::MakeDir("own");
  parvel_test::WriteFile(dir + "/real/setup", "stub");
  std::filesystem::create_symlink(dir + "/real/setup", dir + "/link");
  EXPECT_EQ(SfxOwnFolder(dir + "/link"), std::filesystem::canonical(dir + "/real").string());
  EXPECT_EQ(SfxOwnFolder(dir + "/missing"), "");
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(SfxHomeFolder(), home);
  // Without HOME the password database says where the home folder is.
  ::unsetenv("HOME");
  const passwd* entry = ::getpwuid(::getuid());
  const std::string fromDatabase = SfxHomeFolder();
  ::setenv("HOME", home.c_str(), 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(fromDatabase, entry->pw_dir);
}

}  // namespace
