#include "platform/gztarkit/tar_format.h"

#include "platform/winbase/latin1.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace gtkit {
namespace {

constexpr std::size_t kChunk = 1 << 16;

int ParseOctal(const unsigned char* field, std::size_t size, std::uint32_t& value) {
  value = 0;
  std::size_t i = 0;
  while (i < size && field[i] == ' ') ++i;
  bool any = false;
  for (; i < size && field[i] >= '0' && field[i] <= '7'; ++i) {
    value = value * 8 + (field[i] - '0');
    any = true;
  }
  return any ? kOk : kInvalid;
}

// The UTF-8 form when libarchive can give one (pax names, a UTF-8 locale), else the stored bytes: UTF-8
// as Linux tools write them, or Latin-1 from older ones.
std::string Utf8OrRaw(const char* utf8, const char* raw) {
  if (utf8 != nullptr) return utf8;
  return raw != nullptr ? Utf8OrLatin1(raw) : std::string();
}

}  // namespace

TarReader::TarReader() = default;

TarReader::~TarReader() {
  if (reader_) archive_read_free(reader_);
  if (fd_ >= 0) close(fd_);
}

int TarReader::Open(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errno == ENOENT ? kNotFound : kCannotOpen;
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
  reader_ = archive_read_new();
  if (!reader_) return kOutOfMemory;
  archive_read_support_format_tar(reader_);
  archive_read_support_format_gnutar(reader_);
  if (archive_read_open_filename(reader_, path.c_str(), kChunk) != ARCHIVE_OK) return kInvalid;
  return kOk;
}

int TarReader::Next(TarEntry& entry) {
  if (!reader_) return kCannotOpen;
  const int status = archive_read_next_header(reader_, &current_);
  if (status == ARCHIVE_EOF) {
    current_ = nullptr;
    return 1;
  }
  if (status < ARCHIVE_WARN) {
    current_ = nullptr;
    return status == ARCHIVE_FATAL && archive_errno(reader_) == EINVAL ? kInvalid : kTruncated;
  }
  entry = TarEntry{};
  entry.name = Utf8OrRaw(archive_entry_pathname_utf8(current_), archive_entry_pathname(current_));
  switch (archive_entry_filetype(current_)) {
    case AE_IFREG: entry.kind = TarKind::File; break;
    case AE_IFDIR: entry.kind = TarKind::Folder; break;
    case AE_IFLNK: entry.kind = TarKind::SymbolicLink; break;
    default: entry.kind = TarKind::Other; break;
  }
  if (archive_entry_hardlink(current_) != nullptr) {
    entry.kind = TarKind::HardLink;
    entry.linkTarget =
        Utf8OrRaw(archive_entry_hardlink_utf8(current_), archive_entry_hardlink(current_));
  } else if (entry.kind == TarKind::SymbolicLink) {
    entry.linkTarget = Utf8OrRaw(archive_entry_symlink_utf8(current_), archive_entry_symlink(current_));
  }
  entry.mode = static_cast<std::uint32_t>(archive_entry_perm(current_));
  entry.size = archive_entry_size_is_set(current_) && archive_entry_size(current_) > 0
                   ? static_cast<std::uint64_t>(archive_entry_size(current_))
                   : 0;
  entry.mtime = archive_entry_mtime(current_);
  unsigned char checksum[8];
  const la_int64_t at = archive_read_header_position(reader_);
  if (at >= 0 && pread(fd_, checksum, sizeof checksum, at + 148) == sizeof checksum) {
    ParseOctal(checksum, sizeof checksum, entry.headerChecksum);
  }
  return kOk;
}

int TarReader::ReadData(const ByteSink& sink) {
  if (!reader_ || !current_) return kInvalid;
  std::vector<unsigned char> buffer(kChunk);
  for (;;) {
    const la_ssize_t got = archive_read_data(reader_, buffer.data(), buffer.size());
    if (got == 0) return kOk;
    if (got < 0) return kTruncated;
    if (sink && !sink(buffer.data(), static_cast<std::size_t>(got))) return kCannotCreate;
  }
}

TarWriter::TarWriter() = default;

TarWriter::~TarWriter() {
  if (writer_) {
    if (!closed_) archive_write_close(writer_);
    archive_write_free(writer_);
  }
}

int TarWriter::Open(int fd) {
  writer_ = archive_write_new();
  if (!writer_) return kOutOfMemory;
  if (archive_write_set_format_gnutar(writer_) != ARCHIVE_OK) return kInvalid;
  archive_write_set_bytes_in_last_block(writer_, 1);
  if (archive_write_open_fd(writer_, fd) != ARCHIVE_OK) return kCannotCreate;
  return kOk;
}

int TarWriter::CopyCurrent(TarReader& reader) {
  if (!writer_ || !reader.current_) return kInvalid;
  if (archive_write_header(writer_, reader.current_) < ARCHIVE_WARN) return kCannotCreate;
  bool written = true;
  const int read = reader.ReadData([&](const unsigned char* data, std::size_t size) {
    written = archive_write_data(writer_, data, size) == static_cast<la_ssize_t>(size);
    return written;
  });
  if (!written) return kCannotCreate;
  return read;
}

int TarWriter::AddFromDisk(const std::string& sourcePath, const std::string& storedName,
                           const std::function<bool(int)>& progress) {
  if (!writer_) return kInvalid;
  struct stat info {};
  if (lstat(sourcePath.c_str(), &info) != 0) return kNotFound;
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                 archive_entry_free);
  if (!entry) return kOutOfMemory;
  archive_entry_copy_stat(entry.get(), &info);
  archive_entry_copy_pathname(entry.get(), storedName.c_str());
  archive_entry_set_uname(entry.get(), nullptr);
  archive_entry_set_gname(entry.get(), nullptr);
  int fd = -1;
  if (S_ISLNK(info.st_mode)) {
    std::vector<char> target(4096);
    const ssize_t length = readlink(sourcePath.c_str(), target.data(), target.size() - 1);
    if (length < 0) return kCannotOpen;
    target[static_cast<std::size_t>(length)] = '\0';
    archive_entry_copy_symlink(entry.get(), target.data());
    archive_entry_set_size(entry.get(), 0);
  } else if (S_ISREG(info.st_mode)) {
    fd = open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return kCannotOpen;
  } else if (!S_ISDIR(info.st_mode)) {
    return kCannotOpen;  // devices, sockets and pipes are not archived
  } else {
    archive_entry_set_size(entry.get(), 0);
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) close(fd);
    }
  } closer{fd};
  if (archive_write_header(writer_, entry.get()) < ARCHIVE_WARN) return kCannotCreate;
  if (fd < 0) return kOk;
  std::vector<unsigned char> buffer(kChunk);
  std::uint64_t done = 0;
  const std::uint64_t total = static_cast<std::uint64_t>(info.st_size);
  // Exactly the size in the header is written, even when the file changes under us.
  while (done < total) {
    const ssize_t got = read(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), total - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return kCannotOpen;
    if (archive_write_data(writer_, buffer.data(), static_cast<std::size_t>(got)) != got) {
      return kCannotCreate;
    }
    done += static_cast<std::uint64_t>(got);
    if (progress && !progress(static_cast<int>(done * 100 / total))) return kCancelled;
  }
  return kOk;
}

int TarWriter::Close() {
  if (!writer_) return kInvalid;
  closed_ = true;
  return archive_write_close(writer_) == ARCHIVE_OK ? kOk : kCannotCreate;
}

}  // namespace gtkit
