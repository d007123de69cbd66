// Fuzzes the self-extractor's reader: directory search and parsing, then every member read to its end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "sfxstub/sfx_zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/sfx_reader_fuzz." + std::to_string(::getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CSfxZipArchive archive;
  if (archive.Open(path) == 0) {
    std::uint8_t buffer[65535];
    for (std::size_t i = 0; i < archive.GetCount() && i < 64; ++i) {
      if (archive.OpenEntry(i) != 0) continue;
      while (archive.ReadEntry(buffer, sizeof buffer) == sizeof buffer) {
      }
      archive.CloseEntry(nullptr);
    }
  }
  return 0;
}
