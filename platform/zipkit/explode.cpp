// Implode (method 6): LZ77 over a 4 or 8 KiB window with Shannon-Fano coded lengths, distances
// and (optionally) literals. The trees are sent as runs of code lengths; the codes are canonical
// with the bits complemented.
#include <cstdint>

#include "platform/zipkit/old_methods.h"

namespace {

// Read works only on a fresh tree: count is added to and never cleared, so a second Read on the
// same object would mix two codes. Symbols end up sorted by code length, then by value, the order
// in which canonical codes are handed out.
struct ShannonFanoTree {
  std::uint16_t count[17] = {};
  std::uint16_t symbol[256] = {};

  bool Read(UnzipBitReader& br, unsigned values) {
    std::uint8_t lengths[256];
    unsigned n = br.Bits(8) + 1, filled = 0;
    for (unsigned k = 0; k < n; ++k) {
      unsigned b = br.Bits(8);
      // The low nibble is the code length less one and the high nibble the run length less one, so
      // 0x21 means three codes of length 2. The check that follows keeps the writes inside
      // lengths.
      unsigned len = (b & 15) + 1, repeat = (b >> 4) + 1;
      if (filled + repeat > values) return false;
      while (repeat--) lengths[filled++] = static_cast<std::uint8_t>(len);
    }
    if (filled != values || br.overrun()) return false;
    for (unsigned i = 0; i < values; ++i) count[lengths[i]]++;
    std::uint16_t offs[17] = {};
    for (unsigned len = 1; len < 16; ++len) offs[len + 1] = static_cast<std::uint16_t>(offs[len] + count[len]);
    for (unsigned i = 0; i < values; ++i) symbol[offs[lengths[i]]++] = static_cast<std::uint16_t>(i);
    return true;
  }

  // -1 when no code matches within 16 bits.
  int Decode(UnzipBitReader& br) const {
    // first is the lowest code of the current length, index the slot of its symbol. A miss leaves
    // code at or above first + n, so the offset never goes negative. With lengths 1, 2, 2 the bits
    // 0, 1 invert to 1, 0: code 1 misses, then code 2 equals first and gives symbol[1].
    int code = 0, first = 0, index = 0;
    for (unsigned len = 1; len <= 16; ++len) {
      code |= static_cast<int>(br.Bits(1) ^ 1u);
      int n = count[len];
      if (code - first < n) return symbol[index + code - first];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }
};

}  // namespace

DecodeStatus Explode(UnzipInput& in, UnzipOutput& out, std::uint64_t size, bool bigWindow, bool literalTree) {
  UnzipBitReader br(in);
  ShannonFanoTree literals, lengths, distances;
  if (literalTree && !literals.Read(br, 256)) return br.overrun() ? DecodeStatus::Truncated : DecodeStatus::DataError;
  if (!lengths.Read(br, 64) || !distances.Read(br, 64))
    return br.overrun() ? DecodeStatus::Truncated : DecodeStatus::DataError;
  UnzipHistory history(out, 8192);
  const unsigned lowBits = bigWindow ? 7 : 6;
  const unsigned minMatch = literalTree ? 3 : 2;
  // No end mark is looked for; size alone ends the loop.
  while (history.total() < size) {
    bool ok;
    if (br.Bits(1)) {
      int c = literalTree ? literals.Decode(br) : static_cast<int>(br.Bits(8));
      if (c < 0) return DecodeStatus::DataError;
      if (br.overrun()) return DecodeStatus::Truncated;
      ok = history.Put(static_cast<unsigned char>(c));
    } else {
      unsigned low = br.Bits(lowBits);
      int high = distances.Decode(br);
      int len = lengths.Decode(br);
      if (high < 0 || len < 0) return DecodeStatus::DataError;
      std::size_t length = static_cast<std::size_t>(len);
      // The top length value takes 8 more bits, so the longest match is 63 + 255 + 3 = 321 bytes.
      if (len == 63) length += br.Bits(8);
      length += minMatch;
      if (br.overrun()) return DecodeStatus::Truncated;
      // With 7 low bits the largest distance is ((63 << 7) | 127) + 1 = 8192, the size given to
      // the history.
      std::size_t distance = ((static_cast<std::size_t>(high) << lowBits) | low) + 1;
      // A match may run past the declared size, so it is cut to what is left.
      std::uint64_t left = size - history.total();
      ok = history.Copy(distance, static_cast<std::size_t>(std::min<std::uint64_t>(length, left)), true);
    }
    if (!ok) return history.dataError() ? DecodeStatus::DataError : DecodeStatus::OutputFailed;
  }
  return history.Flush(true) ? DecodeStatus::Ok : DecodeStatus::OutputFailed;
}
