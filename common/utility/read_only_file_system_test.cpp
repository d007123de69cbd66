#include "common/utility/read_only_file_system.h"

#include <gtest/gtest.h>

#include "testing/test_env.h"

// The mount decides, for the folder, a file in it and a name not there yet; root's passing every mode
// check changes nothing. A writable folder is not read-only, nor is what cannot be told.
TEST(ReadOnlyFileSystem, TheMountDecides) {
  const std::string dir = parvel_test::MakeDir("ro-mount");
  parvel_test::WriteFile(dir + "/ro/a.zip", "x");
  EXPECT_FALSE(OnReadOnlyFileSystem(dir + "/ro/a.zip"));
  EXPECT_FALSE(OnReadOnlyFileSystem(dir + "/ro/new/b.zip"));
  EXPECT_FALSE(OnReadOnlyFileSystem(""));
  const int status = parvel_test::RunWithReadOnlyFolder(dir + "/ro", [&] {
    for (const char* path : {"/ro", "/ro/a.zip", "/ro/new/b.zip", "/ro/a.zip/inside"})
      if (!OnReadOnlyFileSystem(dir + path)) return 2;
    return OnReadOnlyFileSystem(dir + "/beside.zip") ? 3 : 0;
  });
  if (status == parvel_test::kNoReadOnlyMount) GTEST_SKIP() << "no user namespace to make a read-only folder in";
  EXPECT_EQ(status, 0);
}
