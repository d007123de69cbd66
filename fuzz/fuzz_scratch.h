// The fuzz targets' scratch files: one private folder per process in TMPDIR (as the rest of the suite's
// temporary files), removed when the process ends, so a run leaves nothing behind.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_scratch {

class Folder {
 public:
  Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/parvel-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data())) m_path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The process's folder; empty when none could be made.
inline const std::filesystem::path& Path() {
  static const Folder folder;
  return folder.Path();
}

// The input written to a file of that name in the folder; empty when it could not be written.
inline std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
  if (Path().empty()) return std::string();
  const std::string path = (Path() / name).string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::string();
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written ? path : std::string();
}

}  // namespace fuzz_scratch
