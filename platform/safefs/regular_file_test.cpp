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
    safefs::InputOpen got = safefs::InputOpen::Failed;
    EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] { got = safefs::OpenRegularFile(c.path, &fd); }));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(fd.Valid(), c.expected == safefs::InputOpen::Opened);
    EXPECT_EQ(safefs::IsNotRegularFile(c.path), c.expected == safefs::InputOpen::NotRegular);
  }
  // What is handed back reads as any descriptor does: the flag that kept the open from waiting is gone.
  safefs::UniqueFd fd;
  ASSERT_EQ(safefs::OpenRegularFile(dir + "/file", &fd), safefs::InputOpen::Opened);
  char bytes[3];
  EXPECT_EQ(::read(fd.Get(), bytes, 3), 3);
  EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0);
}

}  // namespace
