// The archive sinks: one temporary file, or a set of temporary volumes, put in place at the end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/safefs/atomic_file.h"
#include "platform/safefs/files.h"
#include "platform/safefs/full_io.h"
#include "platform/safefs/unique_fd.h"
#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_volume_commit.h"
#include "platform/zipkit/zip_writer_sink.h"

namespace zipkit {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr unsigned char kSplitMarker[4] = {0x50, 0x4b, 0x07, 0x08};

int WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  const int failure = safefs::WriteFully(fd, p, n);
  return failure == 0 ? 0 : WriteErrorCode(failure);
}

// Volumes are temporary files of the one pattern safefs gives ours (so a killed writer's are found
// and removed by the next update), all named after the archive, in its folder. The folder is held
// open only while a volume is made, patched or put in place: a process with few descriptors left
// needs the one it has for the members' files while they are written. Every call that writes goes
// through safefs' Files.
class VolumeSink : public ArchiveSink {
 public:
  VolumeSink(std::string path, std::uint64_t volumeSize)
      : path_(std::move(path)), leaf_(LeafOf(path_)), volumeSize_(volumeSize) {
    buffer_.reserve(kBufferSize);
  }

  ~VolumeSink() override {
    fd_.Reset();
    if (committed_ || volumes_.empty()) return;
    if (const int folder = Folder(); folder >= 0)
      for (const auto& v : volumes_) safefs::CurrentFiles().UnlinkAt(folder, v.name.c_str(), 0);
  }

  int Open() {
    folder_ = safefs::UniqueFd(open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!folder_.Valid() || fstat(folder_.Get(), &st) != 0) return kCannotCreate;
    folderDevice_ = st.st_dev;
    folderInode_ = st.st_ino;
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
        room =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, volumeSize_ - volumes_.back().size - buffer_.size()));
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
    // A member's header is mostly still in the buffer when its sizes are known: patched there, it costs
    // no flush and no call.
    const std::uint64_t flushed = volumes_.back().size;
    if (disk == Disk() && offset >= flushed && offset + bytes.size() <= flushed + buffer_.size()) {
      std::memcpy(buffer_.data() + (offset - flushed), bytes.data(), bytes.size());
      return 0;
    }
    if (int r = Flush()) return r;
    if (disk == Disk()) return PwriteAll(fd_.Get(), bytes, offset);
    safefs::Files& files = safefs::CurrentFiles();
    const int folder = Folder();
    const int fd = folder < 0 ? -1 : files.OpenAt(folder, volumes_[disk].name.c_str(), O_WRONLY | O_CLOEXEC, 0);
    const int error = errno;
    folder_.Reset();
    if (fd < 0) return WriteErrorCode(error);
    int r = PwriteAll(fd, bytes, offset);
    if (r == 0 && files.Fsync(fd) != 0) r = WriteErrorCode(errno);
    if (files.Close(fd) != 0 && r == 0) r = WriteErrorCode(errno);
    return r;
  }

  int Rewind(std::uint32_t disk, std::uint64_t offset) override {
    if (int r = Flush()) return r;
    while (Disk() > disk) {
      fd_.Reset();
      const int folder = Folder();
      if (folder < 0) return WriteErrorCode(errno);
      written_ -= volumes_.back().size;
      safefs::CurrentFiles().UnlinkAt(folder, volumes_.back().name.c_str(), 0);
      volumes_.pop_back();
      fd_.Reset(safefs::CurrentFiles().OpenAt(folder, volumes_.back().name.c_str(), O_WRONLY | O_CLOEXEC, 0));
      const int error = errno;
      folder_.Reset();
      if (!fd_.Valid()) return WriteErrorCode(error);
      flock(fd_.Get(), LOCK_EX | LOCK_NB);
    }
    written_ -= volumes_.back().size - offset;
    volumes_.back().size = offset;
    if (ftruncate(fd_.Get(), static_cast<off_t>(offset)) != 0 ||
        lseek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0)
      return WriteErrorCode(errno);
    return 0;
  }

  int Commit(const std::vector<std::string>& oldFiles) override {
    if (int r = Flush()) return r;
    if (int r = CloseVolume()) return r;
    const int folder = Folder();
    if (folder < 0) return WriteErrorCode(errno);
    const mode_t mode = FinalMode();
    const auto count = static_cast<std::uint32_t>(volumes_.size());
    std::vector<std::string> temporaries, finals;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (fchmodat(folder, volumes_[i].name.c_str(), mode, 0) != 0) return WriteErrorCode(errno);
      temporaries.push_back(volumes_[i].name);
      finals.push_back(LeafOf(volumeSize_ > 0 ? VolumeName(path_, i, count) : path_));
    }
    if (count == 1 && oldFiles.size() <= 1) {
      // One file for one file: its rename is the whole switch.
      safefs::Files& files = safefs::CurrentFiles();
      if (files.RenameAt(folder, temporaries[0].c_str(), folder, leaf_.c_str()) != 0) return WriteErrorCode(errno);
      files.Fsync(folder);
    } else if (int error = CommitVolumeSet(path_, temporaries, finals, oldFiles)) {
      return WriteErrorCode(error);
    }
    committed_ = true;
    return 0;
  }

 private:
  struct Volume {
    std::string name;  // in the archive's folder
    std::uint64_t size = 0;
  };

  static int PwriteAll(int fd, const std::string& bytes, std::uint64_t offset) {
    safefs::Files& files = safefs::CurrentFiles();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = files.PWrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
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
    const int r = WriteAll(fd_.Get(), buffer_.data(), buffer_.size());
    if (r != 0) return r;
    // The disk starts on what is written while the rest is still being compressed, so the sync before
    // the archive takes its name has little left to wait for.
    sync_file_range(fd_.Get(), static_cast<off_t>(volumes_.back().size), static_cast<off_t>(buffer_.size()),
                    SYNC_FILE_RANGE_WRITE);
    volumes_.back().size += buffer_.size();
    buffer_.clear();
    return 0;
  }

  // Synced and closed, so that what the disk or close may still refuse is known before any rename.
  int CloseVolume() {
    safefs::Files& files = safefs::CurrentFiles();
    if (files.Fsync(fd_.Get()) != 0) return WriteErrorCode(errno);
    return files.Close(fd_.Release()) != 0 ? WriteErrorCode(errno) : 0;
  }

  int NewVolume() {
    if (fd_.Valid()) {
      if (int r = Flush()) return r;
      if (int r = CloseVolume()) return r;
    }
    std::string name;
    const int folder = Folder();
    fd_.Reset(folder < 0 ? -1 : safefs::CreateTemporaryFile(folder, leaf_, 0600, &name));
    const int error = errno;
    folder_.Reset();
    if (!fd_.Valid()) return WriteErrorCode(error);
    // Locked while it is written, as safefs' own temporaries are, so no cleaner takes it.
    flock(fd_.Get(), LOCK_EX | LOCK_NB);
    volumes_.push_back({name, 0});
    return 0;
  }

  // The archive's folder, opened again where it was let go: the folder the sink began in or none, so
  // that a folder put in its place meanwhile is never written into. -1 with errno set.
  int Folder() {
    if (folder_.Valid()) return folder_.Get();
    safefs::UniqueFd again(open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!again.Valid() || fstat(again.Get(), &st) != 0) return -1;
    if (st.st_dev != folderDevice_ || st.st_ino != folderInode_) {
      errno = ENOENT;
      return -1;
    }
    folder_ = std::move(again);
    return folder_.Get();
  }

  // The replaced archive's permission bits (not its set-id bits), or what a new file gets under the
  // umask.
  mode_t FinalMode() const {
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0) return st.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }

  std::string path_;
  std::string leaf_;
  std::uint64_t volumeSize_;
  safefs::UniqueFd folder_;  // held only while it is used
  dev_t folderDevice_ = 0;
  ino_t folderInode_ = 0;
  std::vector<Volume> volumes_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
  safefs::UniqueFd fd_;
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
