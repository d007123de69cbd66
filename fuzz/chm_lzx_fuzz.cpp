// LZX streams of any shape: the first bytes choose the window, the reset interval and how much
// output is asked for; the rest is the compressed stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/chmkit/lzx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int windowBits = 15 + data[0] % 7;
  const std::size_t resetInterval = (data[1] % 4) * CLzxDecoder::kFrameSize;
  const std::size_t outputLength = ((std::size_t{data[2]} << 8) | data[3]) * 8 + 1;
  static CLzxDecoder decoder;  // one decoder for every input, as the reader keeps its window
  if (decoder.Init(windowBits) != 0) return 0;
  std::vector<std::uint8_t> output(outputLength);
  decoder.Decompress(data + 4, size - 4, output.data(), output.size(), resetInterval);
  return 0;
}
