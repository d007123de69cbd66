// The ARJ reader on arbitrary files: open, list, test and the information, as the engine calls them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/formats/arj/arj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("arj-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    CArjReader reader;
    std::uint32_t count = 0;
    if (reader.OpenArchive(path, count) == 0) {
      ArchiveItemVector items;
      reader.ListItems(path, items, count);
      reader.TestArchive(path);
      ArchiveInfoRecord info;
      std::string comment;
      reader.GetArchiveInfo(path, info, comment);
    }
  }
  close(fd);
  return 0;
}
