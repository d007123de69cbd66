// Vectors on the allocator move between heap blocks and mapped blocks as they grow and shrink, and
// keep their contents through every move, copy and release.
#include "common/records/huge_page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Words = std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>>;

TEST(HugePageAllocator, VectorsKeepTheirContentsAcrossTheMappedSize) {
  Words words;
  for (std::uint64_t i = 0; i < (std::uint64_t{12} << 20) / sizeof(std::uint64_t); ++i) words.push_back(i * 7);
  const Words copy = words;
  Words small(16, 3);
  small = words;
  words.resize(100);
  words.shrink_to_fit();
  ASSERT_EQ(copy.size(), small.size());
  for (std::size_t i = 0; i < copy.size(); i += 4093) EXPECT_EQ(copy[i], i * 7);
  EXPECT_EQ(copy, small);
  EXPECT_EQ(words.back(), 99u * 7);
}

}  // namespace
