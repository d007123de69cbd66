// The umask as extraction reads it, and the modes made under it.
#include "platform/safefs/file_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(FileMode, ReadsTheUmaskWithoutChangingIt) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t before = ::umask(mask);
    EXPECT_EQ(safefs::ProcessUmask(), mask);
    // Setting the old mask back returns the one in force, so this line both restores the process
    // and shows that the read left the mask alone.
    EXPECT_EQ(::umask(before), mask);
  }
}

TEST(FileMode, StoredModesLoseTheUmaskAndTheSetIdBits) {
  // With 027, 0666 becomes 0640.
  const struct {
    mode_t stored, made;
  } cases[] = {{0777, 0750}, {0666, 0640}, {06755, 0750}, {01777, 0750}, {0400, 0400}};
  for (const auto& c : cases) EXPECT_EQ(safefs::PermissionsUnderUmask(c.stored, 027), c.made) << std::oct << c.stored;
}

}  // namespace
