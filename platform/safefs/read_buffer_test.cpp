#include "platform/safefs/read_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool StartsAPage(const unsigned char* bytes) { return reinterpret_cast<std::uintptr_t>(bytes) % 4096 == 0; }

// The heap hands out sizes below its mapping threshold at any 16-byte place and larger ones 16 bytes past
// a page: neither may show through.
TEST(ReadBuffer, StartsAPageOnEitherSideOfTheHeapsMappingThreshold) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{2048}, std::size_t{32768},
                                 std::size_t{1} << 20, (std::size_t{3} << 20) + 5}) {
    SCOPED_TRACE(std::to_string(size));
    // An odd allocation before it, as the reader's neighbours on the heap make.
    const std::string neighbour(size % 97 + 40, 'n');
    safefs::ReadBuffer buffer(size);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), size);
    EXPECT_TRUE(StartsAPage(buffer.data()));
    std::memset(buffer.data(), 0xA5, buffer.size());  // all of it is the buffer's own
    EXPECT_EQ(buffer.data()[size - 1], 0xA5);
  }
}

TEST(ReadBuffer, ResizeMovesToANewPageOrLetsGo) {
  safefs::ReadBuffer buffer;
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.size(), 0u);
  buffer.Resize(2048);
  EXPECT_TRUE(StartsAPage(buffer.data()));
  buffer.Resize(1 << 20);
  EXPECT_EQ(buffer.size(), std::size_t{1} << 20);
  EXPECT_TRUE(StartsAPage(buffer.data()));
  buffer.Resize(0);
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.size(), 0u);
}

}  // namespace
