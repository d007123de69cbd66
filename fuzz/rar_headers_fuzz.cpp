// Fuzzes the RAR header walker over whatever bytes come in, as a single volume.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/unrar/rar_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/rar_headers_fuzz." + std::to_string(::getpid()) + ".rar";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  unrar::RarArchive archive;
  std::string error;
  unrar::WalkRarArchive(path, archive, error);
  return 0;
}
