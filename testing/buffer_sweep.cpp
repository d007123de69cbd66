/*
 * Turns buffer boundaries into the sizes to test and makes repeatable sample bytes for a given
 * size.
 */
#include "testing/buffer_sweep.h"

#include <algorithm>
#include <cstdint>

namespace parvel_test {

std::vector<std::size_t> SizesAround(const std::vector<std::size_t>& boundaries) {
  std::vector<std::size_t> sizes;
  // Sizes are unsigned, so the start stops at 0: boundary 1 gives 0 to 9, boundary 16 gives 14 to
  // 24.
  for (std::size_t b : boundaries)
    for (std::size_t s = b >= 2 ? b - 2 : 0; s <= b + 8; ++s) sizes.push_back(s);
  // unique drops only adjacent repeats, so the sort must come first: 16 and 20 both give 18 to 24.
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

std::string SweepBytes(SweepData kind, std::size_t size) {
  std::string bytes(size, '\0');
  if (kind == SweepData::Repetitive) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = "abcdefgh"[i % 8];
    return bytes;
  }
  // Seeded by the size, so two samples of near sizes differ from the first byte on.
  std::uint64_t x = size * 0x9E3779B97F4A7C15ull + 1;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

const char* SweepName(SweepData kind) { return kind == SweepData::Repetitive ? "repetitive" : "random"; }

}  // namespace parvel_test
