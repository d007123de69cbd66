// The ARJ decoder on arbitrary streams: first byte the method, next three the original size (up to
// 256 KiB, so that runs stay quick), the rest the compressed bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/formats/arj/arj_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int method = data[0] % 6;
  const std::uint32_t originalSize = static_cast<std::uint32_t>(data[1] | data[2] << 8 | (data[3] & 3) << 16);
  const CLhaMemorySource source(data + 4, size - 4);
  CLhDecoderState state;
  std::size_t written = 0;
  std::uint8_t checksum = 0;
  arj::DecodeEntryData(method, source, 0, static_cast<std::uint32_t>(size - 4), originalSize, state,
                       [&](const std::uint8_t* bytes, std::size_t count) {
                         if (count == 0) return true;
                         written += count;
                         if (written > originalSize) std::abort();  // the decoder promised never to pass it
                         checksum ^= bytes[0] ^ bytes[count - 1];
                         return true;
                       });
  static_cast<void>(checksum);
  return 0;
}
