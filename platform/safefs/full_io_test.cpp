#include "platform/safefs/full_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/safefs/unique_fd.h"
#include "testing/test_env.h"

namespace {

TEST(FullIo, ReadsExactlyOrFailsAtTheEnd) {
  const std::string path = parvel_test::MakeDir("full_io") + "/ten";
  parvel_test::WriteFile(path, "0123456789");
  const safefs::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd.Valid());
  char out[10] = {};
  EXPECT_TRUE(safefs::ReadFullyAt(fd.Get(), out, 4, 6));
  EXPECT_EQ(std::string(out, 4), "6789");
  EXPECT_FALSE(safefs::ReadFullyAt(fd.Get(), out, 5, 6));  // one byte past the end
  EXPECT_TRUE(safefs::ReadFullyAt(fd.Get(), out, 0, 99));
}

TEST(FullIo, WriteReportsTheFailure) {
  const safefs::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.Valid());
  EXPECT_EQ(safefs::WriteFully(full.Get(), "x", 1), ENOSPC);
  EXPECT_EQ(safefs::WriteFully(-1, "x", 1), EBADF);
  const std::string path = parvel_test::MakeDir("full_io_write") + "/out";
  const safefs::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  const std::string big(1 << 20, 'b');
  EXPECT_EQ(safefs::WriteFully(fd.Get(), big.data(), big.size()), 0);
  EXPECT_EQ(parvel_test::ReadFile(path), big);
}

}  // namespace
