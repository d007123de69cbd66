// Reduce (methods 2-5): each byte is coded against a follower set of the byte before it, then a
// DLE (144) escape introduces a copy of 3 or more bytes from up to 4 KiB back.
#include <cstdint>

#include "platform/zipkit/old_methods.h"

namespace {

// Bits needed for an index into a follower set of n entries.
unsigned IndexBits(unsigned n) {
  unsigned bits = 1;
  while ((1u << bits) < n) ++bits;
  return bits;
}

constexpr unsigned char kDle = 144;

}  // namespace

DecodeStatus Unreduce(UnzipInput& in, UnzipOutput& out, std::uint64_t size, int factor) {
  if (factor < 1 || factor > 4) return DecodeStatus::DataError;
  UnzipBitReader br(in);
  unsigned char followers[256][32];
  unsigned count[256];
  for (int j = 255; j >= 0; --j) {
    count[j] = br.Bits(6);
    if (count[j] > 32) return DecodeStatus::DataError;
    for (unsigned i = 0; i < count[j]; ++i) followers[j][i] = static_cast<unsigned char>(br.Bits(8));
  }
  if (br.overrun()) return DecodeStatus::Truncated;
  UnzipHistory history(out, 8192);
  const unsigned mask = 0xffu >> factor;
  unsigned char last = 0;
  int state = 0;
  unsigned v = 0, length = 0;
  while (history.total() < size) {
    unsigned char c;
    if (count[last] == 0 || br.Bits(1)) {
      c = static_cast<unsigned char>(br.Bits(8));
    } else {
      unsigned i = br.Bits(IndexBits(count[last]));
      if (i >= count[last]) return DecodeStatus::DataError;
      c = followers[last][i];
    }
    if (br.overrun()) return DecodeStatus::Truncated;
    last = c;
    bool ok = true;
    switch (state) {
      case 0:
        if (c == kDle)
          state = 1;
        else
          ok = history.Put(c);
        break;
      case 1:
        if (c == 0) {
          ok = history.Put(kDle);
          state = 0;
        } else {
          v = c;
          length = v & mask;
          state = length == mask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        std::size_t distance = ((v >> (8 - factor)) << 8) + c + 1;
        std::uint64_t left = size - history.total();
        ok = history.Copy(distance, static_cast<std::size_t>(std::min<std::uint64_t>(length + 3, left)), true);
        state = 0;
        break;
      }
    }
    if (!ok) return history.dataError() ? DecodeStatus::DataError : DecodeStatus::OutputFailed;
  }
  return history.Flush(true) ? DecodeStatus::Ok : DecodeStatus::OutputFailed;
}
