#include "platform/safefs/file_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(FileMode, StoredModesLoseTheUmaskAndTheSetIdBits) {
  const mode_t before = umask(027);
  EXPECT_EQ(safefs::ProcessUmask(), 027u);
  EXPECT_EQ(safefs::ProcessUmask(), 027u) << "reading it leaves it as it was";
  const struct {
    mode_t stored, made;
  } cases[] = {{0777, 0750}, {0666, 0640}, {06755, 0750}, {01777, 0750}, {0400, 0400}};
  for (const auto& c : cases) EXPECT_EQ(safefs::ModeUnderUmask(c.stored), c.made) << std::oct << c.stored;
  umask(before);
}

}  // namespace
