/*
 * Checks which paths open as regular files and which are refused, with a FIFO that nobody writes
 * to among them, then reads a large file back through the descriptor.
 */
#include "platform/safefs/regular_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

TEST(RegularFile, OpensFilesAndRefusesTheRestWithoutWaiting) {
  const std::string dir = parvel_test::MakeDir("regular");
  parvel_test::WriteFile(dir + "/file", "abc");
  // A relative link resolves from its own folder, so this reaches dir/file whatever the working
  // directory.
  ASSERT_EQ(::symlink("file", (dir + "/link").c_str()), 0);
  const std::string fifo = parvel_test::MakeFifo(dir + "/fifo.zip");
  const struct {
    std::string path;
    safefs::InputOpen expected;
  } cases[] = {
      {dir + "/file", safefs::InputOpen::Opened},    {dir + "/link", safefs::InputOpen::Opened},
      {dir + "/absent", safefs::InputOpen::Missing}, {dir + "/file/below", safefs::InputOpen::Missing},
      {dir, safefs::InputOpen::NotRegular},          {"/dev/null", safefs::InputOpen::NotRegular},
      {fifo, safefs::InputOpen::NotRegular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    safefs::UniqueFd fd;
    // No row expects Failed, so a result left unset fails the comparison.
    safefs::InputOpen got = safefs::InputOpen::Failed;
    EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] { got = safefs::OpenRegularFile(c.path, &fd); }));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(fd.Valid(), c.expected == safefs::InputOpen::Opened);
    // Missing paths are false here too: stat fails on them, so false does not mean a regular file.
    EXPECT_EQ(safefs::IsNotRegularFile(c.path), c.expected == safefs::InputOpen::NotRegular);
  }
  // What is handed back reads the whole file, and what the open found comes with it.
  const std::string large(1 << 20, 'x');
  parvel_test::WriteFile(dir + "/large", large);
  safefs::UniqueFd fd;
  struct stat status {};
  ASSERT_EQ(safefs::OpenRegularFile(dir + "/large", &fd, &status), safefs::InputOpen::Opened);
  EXPECT_EQ(status.st_size, static_cast<off_t>(large.size()));
  // One byte of room past the end: read can then return 0 at 1048576 bytes, and a longer file
  // would show in got.
  std::string bytes(large.size() + 1, '\0');
  std::size_t got = 0;
  for (ssize_t n; (n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got)) > 0;)
    got += static_cast<std::size_t>(n);
  EXPECT_EQ(got, large.size());
}

}  // namespace
