// Canonical prefix codes of LZX (codes given out by length, then by symbol, up to 16 bits): a
// direct table of 2^kTableBits entries for the short codes and a walk over the lengths for the
// rest. Fixed-size storage, so building a block's trees allocates nothing; the table's width is
// fixed for each tree, so that the lookup shifts by a constant.
#pragma once

#include <array>
#include <cstdint>

#include "platform/chmkit/lzx_bit_reader.h"

template <int kTableBits>
class CLzxHuffman {
 public:
  static constexpr int kMaxSymbols = 656;
  static constexpr int kMaxCodeLength = 16;

  // False when the lengths over-subscribe the code space. All-zero lengths give an empty code,
  // which is valid until a symbol is decoded from it.
  bool Build(const std::uint8_t* lengths, int symbolCount);
  // The next symbol, or -1 when the bits form no code of this table.
  // Inline: it runs once a symbol.
  int Decode(CLzxBitReader& reader) const {
    reader.Ensure(kMaxCodeLength);
    // One shift, one load and one shift again from a symbol to the next: the entry's low bits are
    // the length to skip as they stand.
    std::uint32_t found = fast_[reader.Show(kTableBits)];
    if (found == 0) [[unlikely]] {
      found = FindLong(reader.Show(kMaxCodeLength));
      if (found == 0) return -1;
    }
    reader.Skip(static_cast<int>(found & 63));
    return static_cast<int>(found >> 8);
  }

 private:
  // Symbol << 8 | code length of a code longer than the table's, from the next 16 bits; 0: none.
  // It never sees the reader, so a caller's reader can stay in registers.
  std::uint32_t FindLong(std::uint32_t bits) const;

  std::array<std::uint32_t, 1 << kTableBits> fast_{};  // symbol << 8 | code length; 0: longer code or none
  std::array<std::uint16_t, kMaxCodeLength + 1> count_{};
  std::array<std::uint32_t, kMaxCodeLength + 1> firstCode_{};
  std::array<std::uint16_t, kMaxCodeLength + 1> firstIndex_{};
  std::array<std::uint16_t, kMaxSymbols> sorted_{};
};
