// The umask as extraction reads it.
#include "platform/safefs/file_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(FileMode, ReadsTheUmaskWithoutChangingIt) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t before = ::umask(mask);
    EXPECT_EQ(safefs::ProcessUmask(), mask);
    EXPECT_EQ(::umask(before), mask);
  }
}

}  // namespace
