// The archive sinks: one temporary file, or a set of temporary volumes, renamed into place at the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_writer_sink.h"

namespace zipkit {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr unsigned char kSplitMarker[4] = {0x50, 0x4b, 0x07, 0x08};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

int WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return WriteErrorCode(errno);
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

class VolumeSink : public ArchiveSink {
 public:
  VolumeSink(std::string path, std::uint64_t volumeSize) : path_(std::move(path)), volumeSize_(volumeSize) {
    buffer_.reserve(kBufferSize);
  }

  ~VolumeSink() override {
    if (fd_ >= 0) close(fd_);
    if (!committed_)
      for (const auto& v : volumes_) unlink(v.tempPath.c_str());
  }

  int Open() {
    int r = NewVolume();
    if (r == 0 && volumeSize_ > 0) r = Write(kSplitMarker, sizeof kSplitMarker);
    return r;
  }

  int Write(const void* data, std::size_t n) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
      std::size_t room = n;
      if (volumeSize_ > 0) {
        if (volumes_.back().size + buffer_.size() >= volumeSize_) {
          if (int r = NewVolume()) return r;
        }
        room = static_cast<std::size_t>(
            std::min<std::uint64_t>(n, volumeSize_ - volumes_.back().size - buffer_.size()));
      }
      room = std::min(room, kBufferSize - buffer_.size());
      buffer_.insert(buffer_.end(), p, p + room);
      p += room;
      n -= room;
      written_ += room;
      if (buffer_.size() == kBufferSize)
        if (int r = Flush()) return r;
    }
    return 0;
  }

  int ReserveRecord(std::size_t n) override {
    if (volumeSize_ == 0 || n > volumeSize_) return 0;
    if (volumes_.back().size + buffer_.size() + n > volumeSize_) return NewVolume();
    return 0;
  }

  std::uint32_t Disk() const override { return static_cast<std::uint32_t>(volumes_.size() - 1); }
  std::uint64_t DiskOffset() const override { return volumes_.back().size + buffer_.size(); }
  std::uint64_t Written() const override { return written_; }

  int Patch(std::uint32_t disk, std::uint64_t offset, const std::string& bytes) override {
    if (int r = Flush()) return r;
    if (disk == Disk()) return PwriteAll(fd_, bytes, offset);
    const int fd = open(volumes_[disk].tempPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return WriteErrorCode(errno);
    int r = PwriteAll(fd, bytes, offset);
    if (r == 0 && fsync(fd) != 0) r = WriteErrorCode(errno);
    close(fd);
    return r;
  }

  int Rewind(std::uint32_t disk, std::uint64_t offset) override {
    if (int r = Flush()) return r;
    while (Disk() > disk) {
      close(fd_);
      fd_ = -1;
      written_ -= volumes_.back().size;
      unlink(volumes_.back().tempPath.c_str());
      volumes_.pop_back();
      fd_ = open(volumes_.back().tempPath.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) return WriteErrorCode(errno);
    }
    written_ -= volumes_.back().size - offset;
    volumes_.back().size = offset;
    if (ftruncate(fd_, static_cast<off_t>(offset)) != 0 || lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
      return WriteErrorCode(errno);
    return 0;
  }

  int Commit() override {
    if (int r = Flush()) return r;
    if (fsync(fd_) != 0) return WriteErrorCode(errno);
    close(fd_);
    fd_ = -1;
    const mode_t mode = FinalMode();
    const auto count = static_cast<std::uint32_t>(volumes_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      chmod(volumes_[i].tempPath.c_str(), mode);
      const std::string target = volumeSize_ > 0 ? VolumeName(path_, i, count) : path_;
      if (rename(volumes_[i].tempPath.c_str(), target.c_str()) != 0) return WriteErrorCode(errno);
      volumes_[i].tempPath = target;  // no longer ours to remove
    }
    committed_ = true;
    return 0;
  }

 private:
  struct Volume {
    std::string tempPath;
    std::uint64_t size = 0;
  };

  static int PwriteAll(int fd, const std::string& bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return WriteErrorCode(errno);
      }
      done += static_cast<std::size_t>(w);
    }
    return 0;
  }

  int Flush() {
    if (buffer_.empty()) return 0;
    const int r = WriteAll(fd_, buffer_.data(), buffer_.size());
    if (r != 0) return r;
    volumes_.back().size += buffer_.size();
    buffer_.clear();
    return 0;
  }

  int NewVolume() {
    if (fd_ >= 0) {
      if (int r = Flush()) return r;
      if (fsync(fd_) != 0) return WriteErrorCode(errno);
      close(fd_);
      fd_ = -1;
    }
    std::string templ = FolderOf(path_) + "/." + FileOf(path_) + ".XXXXXX";
    fd_ = mkstemp(templ.data());
    if (fd_ < 0) return kCannotCreate;
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
    volumes_.push_back({templ, 0});
    return 0;
  }

  // The replaced archive's permission bits, or what a new file gets under the umask.
  mode_t FinalMode() const {
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }

  std::string path_;
  std::uint64_t volumeSize_;
  std::vector<Volume> volumes_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
  int fd_ = -1;
  bool committed_ = false;
};

int OpenSink(const std::string& path, std::uint64_t volumeSize, std::unique_ptr<ArchiveSink>* out) {
  auto sink = std::make_unique<VolumeSink>(path, volumeSize);
  if (int r = sink->Open()) return r;
  *out = std::move(sink);
  return 0;
}

}  // namespace

int WriteErrorCode(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT ? kDiskFull : kCannotCreate;
}

std::string VolumeName(const std::string& path, std::uint32_t disk, std::uint32_t count) {
  if (disk + 1 >= count) return path;
  std::string stem = path;
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > stem.rfind('/') + 1 && dot + 1 < stem.size()) stem.resize(dot);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".z%02u", disk + 1);
  return stem + suffix;
}

int OpenFileSink(const std::string& path, std::unique_ptr<ArchiveSink>* out) { return OpenSink(path, 0, out); }

int OpenSplitSink(const std::string& path, std::uint64_t volumeSize, std::unique_ptr<ArchiveSink>* out) {
  return OpenSink(path, volumeSize, out);
}

}  // namespace zipkit
