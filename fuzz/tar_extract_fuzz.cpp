// TAR extraction of arbitrary bytes: whatever the archive holds, nothing may appear outside the
// destination and no link left in it may point out of it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/formats/gztar/tar_reader.h"
#include "fuzz/fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

// Compares whole components, so /t/dest2 is not inside /t/dest. With root /t/dest/inner, the path
// /t/dest/inner/a/../../x normalizes to /t/dest/x and fails at "x" against "inner". Only the text
// is judged, no links are followed, and root must already be normal.
bool Inside(const fs::path& root, const fs::path& path) {
  const auto normal = path.lexically_normal();
  auto r = root.begin();
  auto p = normal.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == normal.end() || *r != *p) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& base = fuzz_scratch::Path();
  if (base.empty()) return 0;
  const fs::path archive = base / "input.tar";
  const fs::path dest = base / "dest";
  const fs::path outside = base / "outside";
  std::error_code error;
  // The scratch folder outlives one input, so entries left by the last extraction must go or they
  // would be judged as this one's.
  fs::remove_all(dest, error);
  fs::create_directories(dest);
  fs::create_directories(outside);
  if (FILE* file = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  CTarReader reader;
  FormatExtractRequest request;
  request.path = archive;
  request.fileSpec = "*";
  request.destination = dest / "inner";
  request.recurse = true;
  request.overwriteMode = 3;
  reader.ExtractItems(request);

  for (const auto& entry : fs::directory_iterator(base)) {
    const auto name = entry.path().filename();
    if (name != "input.tar" && name != "dest" && name != "outside") std::abort();
  }
  if (!fs::is_empty(outside)) std::abort();
  for (const auto& entry : fs::recursive_directory_iterator(dest)) {
    if (!entry.is_symlink()) continue;
    const auto target = fs::read_symlink(entry.path());
    // A relative target is resolved from the folder holding the link, as the system does; an
    // absolute one aborts even if it leads back inside.
    if (target.is_absolute() || !Inside(dest / "inner", entry.path().parent_path() / target)) std::abort();
  }
  return 0;
}
