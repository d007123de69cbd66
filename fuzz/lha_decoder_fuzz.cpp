// The LHA layer's item walk and extraction on arbitrary archives: every member decodes (or fails)
// through the decoders without reading or writing out of bounds. Members that claim more than a
// small original size are skipped so a run stays short.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/unlha/unlha.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz_scratch::WriteInput("input.lzh", data, size);
  if (path.empty()) return 0;
  auto archive = UnlhaOpenArchive(path);
  if (!archive) return 0;
  UnlhaItemInfo item;
  for (int next = UnlhaFindFirst(*archive, item); next == 0; next = UnlhaFindNext(*archive, item)) {
    if (item.originalSize > (1u << 20)) continue;
    std::size_t total = 0;
    UnlhaExtractMem(*archive, [&](const std::uint8_t*, std::size_t n) {
      total += n;
      return total <= (1u << 20);
    });
  }
  return 0;
}
