// Test entry: every test process gets a private, freshly made HOME, XDG folders, TMPDIR and
// PARVEL_CONFIG_DIR, so no test touches the user's settings or another test's files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>

#include <filesystem>
#include <string>

#include "testing/test_env.h"

namespace parvel_test {
std::string& ScratchDirStorage();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);

  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/parvel-test-XXXXXX";
  if (!mkdtemp(pattern.data())) return 2;
  const std::string root = pattern;
  parvel_test::ScratchDirStorage() = root;

  const struct {
    const char* variable;
    const char* folder;
  } layout[] = {{"HOME", "home"},
                {"XDG_CONFIG_HOME", "home/.config"},
                {"XDG_DATA_HOME", "home/.local/share"},
                {"XDG_CACHE_HOME", "home/.cache"},
                {"XDG_RUNTIME_DIR", "run"},
                {"TMPDIR", "tmp"},
                {"PARVEL_CONFIG_DIR", "home/.config/parvel"}};
  for (const auto& entry : layout) {
    const std::string folder = root + "/" + entry.folder;
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0700);
    setenv(entry.variable, folder.c_str(), 1);
  }

  // The desktop's opener and composer would act on the developer's screen: stand-ins first on PATH note any call,
  // which fails the run, and tell the caller no program took the file. A test that wants them puts its own first.
  const std::string helpers = root + "/desktop-helpers";
  const std::string calls = root + "/desktop-helper-calls";
  std::filesystem::create_directories(helpers);
  for (const char* helper : {"xdg-open", "xdg-email"}) {
    const std::string path = helpers + "/" + helper;
    parvel_test::WriteFile(path, "#!/bin/sh\nprintf '%s' \"" + std::string(helper) + "\" >> '" + calls +
                                     "'\nprintf ' %s' \"$@\" >> '" + calls + "'\necho >> '" + calls + "'\nexit 3\n");
    chmod(path.c_str(), 0755);
  }
  const char* path = getenv("PATH");
  setenv("PATH", (helpers + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);

  int result = RUN_ALL_TESTS();
  std::error_code absent;
  if (std::filesystem::exists(calls, absent)) {
    fprintf(stderr, "a test started the desktop's own helper:\n%s", parvel_test::ReadFile(calls).c_str());
    result = 1;
  }
  std::error_code ignored;
  if (!getenv("PARVEL_KEEP_SCRATCH")) std::filesystem::remove_all(root, ignored);
  return result;
}
