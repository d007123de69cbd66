// Extracts every member of a ZIP archive through the runner, as the in-place UnZIP does (recreating
// folders, asking before overwriting), with no callback: the runner's own cost, against which
// inplace_bench.py weighs ParvelInPlace's. With --test it tests the archive as the programs' Test does.
#include <cstdio>
#include <cstring>

#include "common/zip/zip_command_runner.h"

int main(int argc, char** argv) {
  const bool test = argc == 3 && std::strcmp(argv[1], "--test") == 0;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE.zip DESTINATION/ | --test ARCHIVE.zip\n", argv[0]);
    return 2;
  }
  const std::int32_t result = test ? CZipCommandRunner::TestZip(nullptr, nullptr, argv[2], nullptr, nullptr)
                                   : CZipCommandRunner::ExtractFromZip(nullptr, nullptr, argv[1], "*.*", argv[2],
                                                                       nullptr, nullptr, 1, 0, 1, 0, nullptr);
  if (result != 0) std::fprintf(stderr, "result %d\n", result);
  return result == 0 ? 0 : 1;
}
