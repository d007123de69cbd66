// The ARJ reader on arbitrary files: open, list, test, the information and an extraction, as the
// engine calls them. Whatever the stored names say, nothing may appear beside the destination.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/formats/arj/arj_reader.h"

namespace {

namespace fs = std::filesystem;

const std::string& ScratchRoot() {
  static const std::string root = [] {
    std::string pattern = fs::temp_directory_path().string() + "/arj-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern.data()));
  }();
  return root;
}

void ExtractContained(CArjReader& reader, const std::string& path) {
  const std::string destination = ScratchRoot() + "/destination";
  reader.ExtractItems({.path = path, .destination = destination, .recurse = true, .overwriteMode = 1});
  for (const auto& entry : fs::directory_iterator(ScratchRoot())) {
    if (entry.path().filename() != "destination") std::abort();
  }
  fs::remove_all(destination);
}

}  // namespace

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
      // Extraction writes real files: only archives that promise little output.
      if (info.totalUncompressedSize <= (1u << 20)) ExtractContained(reader, path);
    }
  }
  close(fd);
  return 0;
}
