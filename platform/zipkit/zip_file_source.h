// The archive's files as one ZipSource: each volume added in order, read with pread, the last bytes
// (end records, and a small archive's whole directory) read once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zipkit/zip_format.h"

namespace zipfmt {

class FileVolumesSource : public ZipSource {
 public:
  // paths, when given, lists the files added, in order.
  explicit FileVolumesSource(std::vector<std::string>* paths = nullptr);
  ~FileVolumesSource() override;
  FileVolumesSource(const FileVolumesSource&) = delete;
  FileVolumesSource& operator=(const FileVolumesSource&) = delete;

  // 0, or the error of opening this file: 9 missing, 29 not a regular file or not readable.
  int Add(const std::string& path);
  // Numbered pieces are one archive cut in slices: their offsets run on across the pieces.
  void JoinAsOneVolume() { joined_ = true; }

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override;
  bool VolumeStart(std::uint32_t disk, std::uint64_t* start) const override;
  std::uint32_t VolumeCount() const override { return joined_ ? 1 : static_cast<std::uint32_t>(fds_.size()); }

 private:
  // As much as the search for the end record reads.
  static constexpr std::uint64_t kTailBytes = 0xffff + 22 + 64;

  bool ReadVolumes(std::uint64_t offset, void* buffer, std::size_t n) const;

  std::vector<std::string>* paths_;
  std::vector<int> fds_;
  std::vector<std::uint64_t> starts_;
  std::uint64_t size_ = 0;
  bool joined_ = false;
  mutable std::string tail_;
};

}  // namespace zipfmt
