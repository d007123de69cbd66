// Fuzzes the cabinet adapter: open, list and test of whatever bytes come in.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/formats/cab/cab_adapter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/cab_adapter_fuzz." + std::to_string(::getpid()) + ".cab";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CCabAdapter adapter;
  std::uint32_t count = 0;
  if (adapter.OpenArchive(path, count) == 0) {
    ArchiveItemVector items;
    adapter.ListItems(path, items, count);
    adapter.TestArchive(path);
  }
  return 0;
}
