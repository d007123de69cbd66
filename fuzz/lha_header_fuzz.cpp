// The LHA header reader on arbitrary bytes: every member it accepts lies inside the input, and the
// walk always moves forward.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/unlha/lha_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CLhaMemorySource source(data, size);
  LhaMemberHeader header;
  for (std::uint64_t at = 0; ReadLhaHeader(source, at, header) == LhaHeaderResult::Member;) {
    if (header.End() > size || header.End() <= at) std::abort();
    LhaMemberName(header);
    at = header.End();
  }
  return 0;
}
