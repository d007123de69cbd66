// Fuzzes the cabinet adapter: open, list and test of whatever bytes come in.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/formats/cab/cab_adapter.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz_scratch::WriteInput("input.cab", data, size);
  if (path.empty()) return 0;
  CCabAdapter adapter;
  std::uint32_t count = 0;
  if (adapter.OpenArchive(path, count) == 0) {
    ArchiveItemVector items;
    adapter.ListItems(path, items, count);
    adapter.TestArchive(path);
  }
  return 0;
}
