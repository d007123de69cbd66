/*
 * Turns code lengths into the arrays that Decode, inline in the header, reads. Build counts the
 * symbols of each length, derives from the counts each length's first code and first place in
 * sorted_, then fills the direct table; FindLong later searches the same arrays. After a failed
 * Build the arrays are partly those of an earlier code, so nothing may be decoded until one
 * succeeds.
 */
#include "platform/chmkit/lzx_huffman.h"

template <int kTableBits>
bool CLzxHuffman<kTableBits>::Build(const std::uint8_t* lengths, int symbolCount) {
  count_.fill(0);
  for (int s = 0; s < symbolCount; ++s) {
    if (lengths[s] > kMaxCodeLength) return false;
    ++count_[lengths[s]];
  }
  count_[0] = 0;
  // Kraft sum in units of 2^-16.
  std::uint32_t space = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) space += std::uint32_t{count_[len]} << (kMaxCodeLength - len);
  if (space > (1u << kMaxCodeLength)) return false;

  std::uint32_t code = 0;
  std::uint16_t index = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    // Lengths 1, 2, 2 give first codes 0 for length 1 and (0 + 1) << 1 = 2 for length 2: the codes
    // 0, 10, 11.
    code = (code + (len > 1 ? count_[len - 1] : 0)) << (len > 1 ? 1 : 0);
    firstCode_[len] = code;
    firstIndex_[len] = index;
    index = static_cast<std::uint16_t>(index + count_[len]);
  }
  std::array<std::uint16_t, kMaxCodeLength + 1> next{};
  for (int len = 1; len <= kMaxCodeLength; ++len) next[len] = firstIndex_[len];
  for (int s = 0; s < symbolCount; ++s) {
    if (lengths[s] != 0) sorted_[next[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }

  const std::size_t tableSize = std::size_t{1} << kTableBits;
  for (std::size_t i = 0; i < tableSize; ++i) fast_[i] = 0;
  for (int len = 1; len <= kTableBits; ++len) {
    for (std::uint16_t k = 0; k < count_[len]; ++k) {
      const std::uint16_t symbol = sorted_[firstIndex_[len] + k];
      const std::uint32_t start = (firstCode_[len] + k) << (kTableBits - len);
      const std::uint32_t span = 1u << (kTableBits - len);
      // Every index that begins with the code gets the entry: in a 6-bit table the code 10 fills
      // 32 to 47.
      for (std::uint32_t j = 0; j < span; ++j)
        fast_[start + j] = (std::uint32_t{symbol} << 8) | static_cast<std::uint32_t>(len);
    }
  }
  return true;
}

template <int kTableBits>
std::uint32_t CLzxHuffman<kTableBits>::FindLong(std::uint32_t bits) const {
  for (int len = kTableBits + 1; len <= kMaxCodeLength; ++len) {
    const std::uint32_t code = bits >> (kMaxCodeLength - len);
    const std::uint32_t offset = code - firstCode_[len];
    if (code >= firstCode_[len] && offset < count_[len]) {
      return (std::uint32_t{sorted_[firstIndex_[len] + offset]} << 8) | static_cast<std::uint32_t>(len);
    }
  }
  return 0;
}

// The widths the decoder's trees use.
template class CLzxHuffman<6>;
template class CLzxHuffman<7>;
template class CLzxHuffman<12>;
