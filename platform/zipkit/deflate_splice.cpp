#include "platform/zipkit/deflate_splice.h"

#include <zlib.h>

#include <memory>

namespace zipkit {
namespace {

// Where the stream's last block starts and where its end-of-block code ends, in bits. Inflating with
// Z_BLOCK stops after every block; the decoded bytes are of no use and go into a small buffer over and over.
bool FindLastBlock(const std::vector<std::uint8_t>& stream, std::uint64_t* lastStart, std::uint64_t* end) {
  constexpr std::size_t kSink = 64 * 1024;
  const auto sink = std::make_unique_for_overwrite<std::uint8_t[]>(kSink);
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = static_cast<uInt>(stream.size());
  *lastStart = 0;
  bool found = false;
  for (;;) {
    zs.next_out = sink.get();
    zs.avail_out = kSink;
    if (inflate(&zs, Z_BLOCK) != Z_OK) break;
    // 128: stopped between blocks; 64: the block just ended was the last; the low bits are those of the
    // last byte taken that were not used.
    if ((zs.data_type & 128) == 0) continue;
    const std::uint64_t bit = zs.total_in * 8 - static_cast<unsigned>(zs.data_type & 63);
    if ((zs.data_type & 64) != 0) {
      *end = bit;
      found = true;
      break;
    }
    *lastStart = bit;
  }
  inflateEnd(&zs);
  return found;
}

}  // namespace

bool EndOnByteForMore(std::vector<std::uint8_t>* stream) {
  std::uint64_t lastStart = 0;
  std::uint64_t end = 0;
  if (!FindLastBlock(*stream, &lastStart, &end)) return false;
  std::vector<std::uint8_t>& s = *stream;
  s[lastStart / 8] &= static_cast<std::uint8_t>(~(1u << (lastStart % 8)));
  s.resize((end + 7) / 8);
  const unsigned used = end % 8;  // of the last byte; the rest must be zero, as a stored block's header
  if (used != 0) s.back() &= static_cast<std::uint8_t>((1u << used) - 1);
  // The empty stored block: three zero header bits, then zeros to the byte, then LEN 0 and NLEN 0xFFFF.
  if (used == 0 || used > 5) s.push_back(0);
  s.insert(s.end(), {0x00, 0x00, 0xFF, 0xFF});
  return true;
}

}  // namespace zipkit
