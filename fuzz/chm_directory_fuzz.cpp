// Whole compiled-help files: the header, the directory chunks, the section list, the control data
// and reset table, and every entry read through them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/chmkit/chm_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("chm-fuzz", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  CChmContainer container;
  if (container.Open("/proc/self/fd/" + std::to_string(fd)) != 0) return 0;
  std::vector<std::uint8_t> bytes;
  for (const ChmDirectoryEntry& entry : container.Entries()) container.ReadEntry(entry, bytes);
  return 0;
}
