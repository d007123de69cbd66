// Fuzzes the RAR header walker over whatever bytes come in, as a single volume.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/unrar/rar_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz_scratch::WriteInput("input.rar", data, size);
  if (path.empty()) return 0;
  unrar::RarArchive archive;
  std::string error;
  unrar::WalkRarArchive(path, archive, error);
  return 0;
}
