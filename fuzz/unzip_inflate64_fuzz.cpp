// Our inflater in both modes.
#include <cstdint>

#include "fuzz/unzip_fuzz_io.h"
#include "platform/zipkit/inflate64.h"

// The first byte's lowest bit picks the mode and the rest is the stream, so empty input returns
// early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  FuzzInput in(data + 1, size - 1);
  FuzzOutput out;
  Deflate64Decoder().Inflate(in, out, data[0] & 1);
  return 0;
}
