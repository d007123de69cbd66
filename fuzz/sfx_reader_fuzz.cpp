// Fuzzes the self-extractor: the kit's directory search and parsing it reads with, then every member read
// to its end through its own local-header checks, decryption and inflate.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "sfxstub/sfx_zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz_scratch::WriteInput("input.sfx", data, size);
  if (path.empty()) return 0;
  CSfxZipArchive archive;
  if (archive.Open(path) == 0) {
    std::uint8_t buffer[65535];
    for (std::size_t i = 0; i < archive.GetCount() && i < 64; ++i) {
      if (archive.OpenEntry(i) != 0) continue;
      while (archive.ReadEntry(buffer, sizeof buffer) == sizeof buffer) {
      }
      archive.CloseEntry();
    }
  }
  return 0;
}
