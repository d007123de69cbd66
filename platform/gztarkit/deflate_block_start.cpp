#include "platform/gztarkit/deflate_block_start.h"

#include <endian.h>

#include <array>
#include <cstring>
#include <cstdint>

namespace gtkit {
namespace {

constexpr int kMaxBits = 15;

// Reads the bits of the bytes from the lowest up, as deflate packs them.
class Bits {
 public:
  Bits(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  bool Take(int count, unsigned& value) {
    if (pos_ + static_cast<std::size_t>(count) > size_ * 8) return false;
    // Up to 16 bits span at most three bytes; the last ones are read a byte at a time.
    std::uint32_t word = 0;
    const std::size_t first = pos_ >> 3;
    for (std::size_t i = 0; i < 3 && first + i < size_; ++i)
      word |= static_cast<std::uint32_t>(data_[first + i]) << (8 * i);
    value = (word >> (pos_ & 7)) & ((1u << count) - 1);
    pos_ += static_cast<std::size_t>(count);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The canonical code of a list of code lengths (0: the symbol is not used), at most 320 of them.
class Code {
 public:
  Code(const std::uint8_t* lengths, int symbols) {
    for (int s = 0; s < symbols; ++s) ++counts_[lengths[s]];
    counts_[0] = 0;
    std::array<int, kMaxBits + 2> next{};
    for (int bits = 1; bits <= kMaxBits; ++bits) next[bits + 1] = next[bits] + counts_[bits];
    for (int s = 0; s < symbols; ++s)
      if (lengths[s] != 0) sorted_[static_cast<std::size_t>(next[lengths[s]]++)] = static_cast<std::uint16_t>(s);
  }
  // The room the code leaves: 0 when complete, less than 0 when it is oversubscribed.
  int Left() const {
    int left = 1;
    for (int bits = 1; bits <= kMaxBits && left >= 0; ++bits) left = 2 * left - counts_[bits];
    return left;
  }
  int Used() const {
    int used = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) used += counts_[bits];
    return used;
  }
  // Codes are read one bit at a time, highest first; the symbols of one length take their codes in order.
  bool Decode(Bits& bits, unsigned& symbol) const {
    int code = 0, first = 0, index = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
      unsigned bit = 0;
      if (!bits.Take(1, bit)) return false;
      code |= static_cast<int>(bit);
      if (code - first < counts_[length]) {
        symbol = sorted_[static_cast<std::size_t>(index + code - first)];
        return true;
      }
      index += counts_[length];
      first = (first + counts_[length]) << 1;
      code <<= 1;
    }
    return false;
  }

 private:
  std::array<int, kMaxBits + 1> counts_{};
  std::array<std::uint16_t, 320> sorted_;  // the used symbols by code length, then by value
};

}  // namespace

std::size_t FindBlockStart(const unsigned char* data, std::size_t size) {
  // Four code length code lengths at once: the room they take, in units of the longest code (7 bits).
  static const auto kRoom = [] {
    std::array<std::uint16_t, 4096> room{};
    for (unsigned bits = 0; bits < room.size(); ++bits)
      for (unsigned i = 0; i < 4; ++i)
        if (const unsigned length = (bits >> (3 * i)) & 7) room[bits] += static_cast<std::uint16_t>(1u << (7 - length));
    return room;
  }();
  // Nearly every place fails on the header's first fields or on its code length code, checked here on
  // the first ten bytes without a branch to mispredict; the few left are checked in full.
  for (std::size_t at = 0; at + 10 <= size; ++at) {
    const unsigned char* p = data + at;
    std::uint64_t word = 0;
    std::memcpy(&word, p + 2, sizeof word);
    word = le64toh(word);
    const unsigned head = p[0] | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16;
    const unsigned count = ((head >> 13) & 15) + 4;
    word = (word >> 1) & ((std::uint64_t{1} << (3 * count)) - 1);  // the lengths begin at bit 17
    const unsigned taken = kRoom[word & 0xFFF] + kRoom[(word >> 12) & 0xFFF] + kRoom[(word >> 24) & 0xFFF] +
                           kRoom[(word >> 36) & 0xFFF] + kRoom[(word >> 48) & 0xFFF];
    const bool plausible =
        ((head & 7) == 4) & (((head >> 3) & 31) <= 29) & (((head >> 8) & 31) <= 29) & (taken == 1u << 7);
    if (plausible && LooksLikeBlockStart(p, size - at)) return at;
  }
  return size;
}

bool LooksLikeBlockStart(const unsigned char* data, std::size_t size) {
  Bits bits(data, size);
  unsigned kind = 0, literals = 0, distances = 0, lengthCodes = 0;
  // BFINAL clear, BTYPE 2.
  if (!bits.Take(3, kind) || kind != 4) return false;
  if (!bits.Take(5, literals) || !bits.Take(5, distances) || !bits.Take(4, lengthCodes)) return false;
  literals += 257;
  distances += 1;
  lengthCodes += 4;
  if (literals > 286 || distances > 30) return false;

  static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::uint8_t codeLengths[19] = {};
  for (unsigned i = 0; i < lengthCodes; ++i) {
    unsigned length = 0;
    if (!bits.Take(3, length)) return false;
    codeLengths[kOrder[i]] = static_cast<std::uint8_t>(length);
  }
  const Code lengthCode(codeLengths, 19);

  std::uint8_t lengths[286 + 30] = {};
  const unsigned total = literals + distances;
  unsigned n = 0;
  // What the literal/length and the distance codes have left, in units of the longest code: most
  // chance bits oversubscribe one long before the lengths end.
  std::uint32_t room[2] = {1u << kMaxBits, 1u << kMaxBits};
  auto put = [&](std::uint8_t length) {
    if (length != 0) {
      std::uint32_t& left = room[n >= literals ? 1 : 0];
      const std::uint32_t share = 1u << (kMaxBits - length);
      if (share > left) return false;
      left -= share;
    }
    lengths[n++] = length;
    return true;
  };
  while (n < total) {
    unsigned symbol = 0;
    if (!lengthCode.Decode(bits, symbol)) return false;
    if (symbol < 16) {
      if (!put(static_cast<std::uint8_t>(symbol))) return false;
      continue;
    }
    unsigned repeat = 0;
    std::uint8_t value = 0;
    if (symbol == 16) {
      if (n == 0 || !bits.Take(2, repeat)) return false;
      value = lengths[n - 1];
      repeat += 3;
    } else if (symbol == 17) {
      if (!bits.Take(3, repeat)) return false;
      repeat += 3;
    } else {
      if (!bits.Take(7, repeat)) return false;
      repeat += 11;
    }
    if (n + repeat > total) return false;
    while (repeat-- > 0)
      if (!put(value)) return false;
  }
  // The end-of-block code must exist; the literal/length code must be complete, the distance code too
  // unless it has a single code.
  if (lengths[256] == 0 || Code(lengths, static_cast<int>(literals)).Left() != 0) return false;
  const Code distanceCode(lengths + literals, static_cast<int>(distances));
  return distanceCode.Left() == 0 || (distanceCode.Used() == 1 && distanceCode.Left() == 1);
}

}  // namespace gtkit
