#include "platform/zipkit/unzip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/safefs/regular_file.h"
#include "platform/zipkit/zip_result.h"

namespace {

int OpenError(int err) { return err == ENOENT || err == ENOTDIR ? zipkit::kNotFound : zipkit::kCannotOpen; }

class FileVolumesSource : public zipfmt::ZipSource {
 public:
  explicit FileVolumesSource(std::vector<std::string>* paths = nullptr) : paths_(paths) {
    if (paths_) paths_->clear();
  }
  ~FileVolumesSource() override {
    for (int fd : fds_) ::close(fd);
  }
  FileVolumesSource(const FileVolumesSource&) = delete;
  FileVolumesSource& operator=(const FileVolumesSource&) = delete;

  // 0, or the error of opening this file.
  int Add(const std::string& path) {
    safefs::UniqueFd opened;
    struct stat st {};
    switch (safefs::OpenRegularFile(path, &opened, &st)) {
      case safefs::InputOpen::Opened:
        break;
      case safefs::InputOpen::Missing:
        return zipkit::kNotFound;
      case safefs::InputOpen::NotRegular:
      case safefs::InputOpen::Failed:
        return zipkit::kCannotOpen;
    }
    const int fd = opened.Release();
    starts_.push_back(size_);
    fds_.push_back(fd);
    if (paths_) paths_->push_back(path);
    size_ += static_cast<std::uint64_t>(st.st_size);
    tail_.clear();
    return 0;
  }
  // Numbered pieces are one archive cut in slices: their offsets run on across the pieces.
  void JoinAsOneVolume() { joined_ = true; }

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override {
    if (offset > size_ || n > size_ - offset) return false;
    // The end records, and in a small archive the whole directory, lie in the last bytes: they are
    // read once, so opening and listing such an archive costs one read.
    const std::uint64_t tailStart = size_ - std::min<std::uint64_t>(size_, kTailBytes);
    if (offset >= tailStart) {
      if (tail_.empty() && size_ > 0) {
        std::string tail(static_cast<std::size_t>(size_ - tailStart), '\0');
        if (!ReadVolumes(tailStart, tail.data(), tail.size())) return false;
        tail_ = std::move(tail);
      }
      std::memcpy(buffer, tail_.data() + (offset - tailStart), n);
      return true;
    }
    return ReadVolumes(offset, buffer, n);
  }
  bool VolumeStart(std::uint32_t disk, std::uint64_t* start) const override {
    if (joined_) {
      *start = 0;
      return disk == 0;
    }
    if (disk >= starts_.size()) return false;
    *start = starts_[disk];
    return true;
  }
  std::uint32_t VolumeCount() const override { return joined_ ? 1 : static_cast<std::uint32_t>(fds_.size()); }

 private:
  // As much as the search for the end record reads.
  static constexpr std::uint64_t kTailBytes = 0xffff + 22 + 64;

  bool ReadVolumes(std::uint64_t offset, void* buffer, std::size_t n) const {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t v =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    while (n > 0) {
      std::uint64_t end = v + 1 < starts_.size() ? starts_[v + 1] : size_;
      std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, end - offset));
      std::size_t done = 0;
      while (done < take) {
        ssize_t got = ::pread(fds_[v], out + done, take - done, static_cast<off_t>(offset - starts_[v] + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
      }
      out += take;
      offset += take;
      n -= take;
      ++v;
    }
    return true;
  }

  std::vector<std::string>* paths_;
  std::vector<int> fds_;
  std::vector<std::uint64_t> starts_;
  std::uint64_t size_ = 0;
  bool joined_ = false;
  mutable std::string tail_;
};

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

int StampArchive(const std::string& path, ArchiveStamp* stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OpenError(errno);
  stamp->device = st.st_dev;
  stamp->inode = st.st_ino;
  stamp->size = st.st_size;
  stamp->modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec;
  return 0;
}

int OpenArchiveSource(const std::string& path, std::unique_ptr<zipfmt::ZipSource>* source, std::string* missing,
                      std::vector<std::string>* volumes) {
  auto files = std::make_unique<FileVolumesSource>(volumes);
  if (EndsWith(path, ".001")) {
    std::string stem = path.substr(0, path.size() - 3);
    for (unsigned n = 1;; ++n) {
      char number[16];
      std::snprintf(number, sizeof number, "%03u", n);
      std::string piece = stem + number;
      if (n > 1 && !Exists(piece)) break;
      if (int rc = files->Add(piece)) {
        if (missing) *missing = piece;
        return rc;
      }
    }
    files->JoinAsOneVolume();
    *source = std::move(files);
    return 0;
  }
  {
    auto last = std::make_unique<FileVolumesSource>(volumes);
    if (int rc = last->Add(path)) {
      if (missing) *missing = path;
      return rc;
    }
    zipfmt::EndOfCentral end;
    int rc = zipfmt::ReadEndOfCentral(*last, &end);
    if (rc) return rc;
    if (end.diskNumber == 0) {
      *source = std::move(last);
      return 0;
    }
    files = std::make_unique<FileVolumesSource>(volumes);
    // The earlier volumes sit beside the last one with the extension .z01, .z02, ...
    std::string stem = path;
    std::size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && stem.find('/', dot) == std::string::npos) stem.resize(dot);
    for (std::uint32_t disk = 0; disk < end.diskNumber; ++disk) {
      char ext[16];
      std::snprintf(ext, sizeof ext, ".z%02u", disk + 1);
      if (int volumeRc = files->Add(stem + ext)) {
        if (missing) *missing = stem + ext;
        return volumeRc;
      }
    }
  }
  if (int rc = files->Add(path)) {
    if (missing) *missing = path;
    return rc;
  }
  *source = std::move(files);
  return 0;
}
