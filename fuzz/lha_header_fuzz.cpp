// The LHA header reader on arbitrary bytes: every member it accepts lies inside the input (or says
// that its data is cut short, and ends the walk), and the walk always moves forward.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/unlha/lha_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CLhaMemorySource source(data, size);
  LhaMemberHeader header;
  for (std::uint64_t at = 0; ReadLhaHeader(source, at, header) == LhaHeaderResult::Member;) {
    if (header.dataOffset > size || header.End() <= at || (header.End() > size) != header.dataCut) std::abort();
    LhaMemberName(header);
    at = header.End();
  }
  return 0;
}
