// Shrink, reduce and implode decoders; the first byte picks the decoder and its options, the next
// two the member size.
#include <cstdint>

#include "fuzz/unzip_fuzz_io.h"
#include "platform/zipkit/old_methods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::uint8_t pick = data[0];
  std::uint64_t length = (static_cast<std::uint64_t>(data[1]) << 8 | data[2]) * 64;
  FuzzInput in(data + 3, size - 3);
  FuzzOutput out;
  switch (pick % 3) {
    case 0:
      Unshrink(in, out, length);
      break;
    case 1:
      Unreduce(in, out, length, (pick >> 2) % 4 + 1);
      break;
    default:
      Explode(in, out, length, pick & 4, pick & 8);
      break;
  }
  return 0;
}
