/*
 * Lays several files end to end as one logical byte range. Add opens a file, records where it
 * starts and extends the total; ReadAt checks the range, then answers from a cached tail or
 * through ReadVolumes, which maps offsets back to files. The descriptors stay open until the
 * destructor closes them.
 */
#include "platform/zipkit/zip_file_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/safefs/regular_file.h"
#include "platform/zipkit/zip_result.h"

namespace zipfmt {

FileVolumesSource::FileVolumesSource(std::vector<std::string>* paths) : paths_(paths) {
  if (paths_) paths_->clear();
}

FileVolumesSource::~FileVolumesSource() {
  for (int fd : fds_) ::close(fd);
}

int FileVolumesSource::Add(const std::string& path) {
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
  // The total has grown, so the tail now begins elsewhere and cached bytes would be served for the
  // wrong offsets.
  tail_.clear();
  return 0;
}

bool FileVolumesSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const {
  // Comparing n with the remainder avoids the overflow that offset + n could have.
  if (offset > size_ || n > size_ - offset) return false;
  // The end records, and in a small archive the whole directory, lie in the last bytes: they are
  // read once, so opening and listing such an archive costs one read.
  const std::uint64_t tailStart = size_ - std::min<std::uint64_t>(size_, kTailBytes);
  // With 100,000 bytes in all the tail starts at 34,379; a read beginning before that bypasses the
  // cache, even if it runs into the tail.
  if (offset >= tailStart) {
    if (tail_.empty() && size_ > 0) {
      std::string tail(static_cast<std::size_t>(size_ - tailStart), '\0');
      if (!ReadVolumes(tailStart, tail.data(), tail.size())) return false;
      // Stored only after a full read, so a failure leaves the cache empty and the next call tries
      // again.
      tail_ = std::move(tail);
    }
    std::memcpy(buffer, tail_.data() + (offset - tailStart), n);
    return true;
  }
  return ReadVolumes(offset, buffer, n);
}

bool FileVolumesSource::VolumeStart(std::uint32_t disk, std::uint64_t* start) const {
  if (joined_) {
    *start = 0;
    return disk == 0;
  }
  if (disk >= starts_.size()) return false;
  *start = starts_[disk];
  return true;
}

bool FileVolumesSource::ReadVolumes(std::uint64_t offset, void* buffer, std::size_t n) const {
  auto* out = static_cast<unsigned char*>(buffer);
  // The last volume starting at or before offset: with starts 0, 100, 100, offset 100 gives volume
  // 2, passing the empty volume 1.
  std::size_t v =
      static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
  while (n > 0) {
    std::uint64_t end = v + 1 < starts_.size() ? starts_[v + 1] : size_;
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, end - offset));
    std::size_t done = 0;
    while (done < take) {
      ssize_t got = ::pread(fds_[v], out + done, take - done, static_cast<off_t>(offset - starts_[v] + done));
      if (got < 0 && errno == EINTR) continue;
      // Zero means the file ended before the size recorded in Add.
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

}  // namespace zipfmt
