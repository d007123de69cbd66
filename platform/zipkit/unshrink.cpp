// Shrink (method 1): LZW with codes of 9 to 13 bits. Code 256 is a control code: 1 after it widens
// the codes by one bit, 2 frees every code that no other code uses as its prefix.
#include <cstdint>
#include <vector>

#include "platform/zipkit/old_methods.h"

namespace {

constexpr unsigned kCodes = 8192;
constexpr unsigned kFirstFree = 257;

struct Unshrinker {
  std::vector<std::int16_t> prefix = std::vector<std::int16_t>(kCodes, -1);
  std::vector<unsigned char> suffix = std::vector<unsigned char>(kCodes, 0);
  std::vector<unsigned char> inUse = std::vector<unsigned char>(kCodes, 0);
  std::vector<unsigned char> stack = std::vector<unsigned char>(kCodes);
  unsigned nextFree = kFirstFree;

  Unshrinker() {
    for (unsigned c = 0; c <= 256; ++c) {
      inUse[c] = 1;
      suffix[c] = static_cast<unsigned char>(c);
    }
  }

  void AdvanceFree() {
    while (nextFree < kCodes && inUse[nextFree]) ++nextFree;
  }

  void PartialClear() {
    std::vector<unsigned char> isPrefix(kCodes, 0);
    for (unsigned c = kFirstFree; c < kCodes; ++c)
      if (inUse[c] && prefix[c] >= 0) isPrefix[static_cast<unsigned>(prefix[c])] = 1;
    for (unsigned c = kFirstFree; c < kCodes; ++c)
      if (inUse[c] && !isPrefix[c]) inUse[c] = 0;
    nextFree = kFirstFree;
    AdvanceFree();
  }

  // The string of a code in stack[start..kCodes); -1 for a broken chain.
  int Expand(unsigned code) {
    unsigned pos = kCodes;
    for (;;) {
      if (pos == 0 || !inUse[code]) return -1;
      stack[--pos] = suffix[code];
      if (code < 256) return static_cast<int>(pos);
      if (prefix[code] < 0) return -1;
      code = static_cast<unsigned>(prefix[code]);
    }
  }
};

}  // namespace

DecodeStatus Unshrink(UnzipInput& in, UnzipOutput& out, std::uint64_t size) {
  if (size == 0) return DecodeStatus::Ok;
  UnzipBitReader br(in);
  Unshrinker s;
  std::vector<unsigned char> pending;
  pending.reserve(64 * 1024);
  std::uint64_t total = 0;
  auto emit = [&](const unsigned char* p, std::size_t n) {
    if (n > size - total) n = static_cast<std::size_t>(size - total);
    pending.insert(pending.end(), p, p + n);
    total += n;
    if (pending.size() >= 60 * 1024) {
      if (!out.Write(pending.data(), pending.size())) return false;
      pending.clear();
    }
    return true;
  };
  unsigned codeSize = 9;
  int old = -1;
  while (total < size) {
    unsigned code = br.Bits(codeSize);
    if (br.overrun()) return DecodeStatus::Truncated;
    if (code == 256) {
      unsigned sub = br.Bits(codeSize);
      if (sub == 1 && codeSize < 13) {
        ++codeSize;
      } else if (sub == 2) {
        s.PartialClear();
      } else {
        return DecodeStatus::DataError;
      }
      continue;
    }
    if (old < 0) {
      if (code > 255) return DecodeStatus::DataError;
      unsigned char c = static_cast<unsigned char>(code);
      if (!emit(&c, 1)) return DecodeStatus::OutputFailed;
      old = static_cast<int>(code);
      continue;
    }
    // The first character of this code's string: for a code not yet defined (it can only be the
    // one about to be added) it is the first character of the previous string.
    int start;
    if (!s.inUse[code]) {
      if (code != s.nextFree) return DecodeStatus::DataError;
      start = s.Expand(static_cast<unsigned>(old));
    } else {
      start = s.Expand(code);
    }
    if (start < 0) return DecodeStatus::DataError;
    unsigned char first = s.stack[static_cast<unsigned>(start)];
    if (s.nextFree < kCodes) {
      s.prefix[s.nextFree] = static_cast<std::int16_t>(old);
      s.suffix[s.nextFree] = first;
      s.inUse[s.nextFree] = 1;
      s.AdvanceFree();
    }
    start = s.Expand(code);
    if (start < 0) return DecodeStatus::DataError;
    if (!emit(s.stack.data() + start, kCodes - static_cast<unsigned>(start))) return DecodeStatus::OutputFailed;
    old = static_cast<int>(code);
  }
  if (!pending.empty() && !out.Write(pending.data(), pending.size())) return DecodeStatus::OutputFailed;
  return DecodeStatus::Ok;
}
