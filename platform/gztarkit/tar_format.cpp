#include "platform/gztarkit/tar_format.h"

#include "platform/gztarkit/tar_headers.h"
#include "platform/safefs/full_io.h"
#include "platform/winbase/latin1.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace gtkit {
namespace {

// The library's blocks go out through safefs' Files, as every writer's bytes do.
la_ssize_t WriteBlock(archive* writer, void* descriptor, const void* block, std::size_t size) {
  const int failure = safefs::WriteFully(*static_cast<int*>(descriptor), block, size);
  if (failure == 0) return static_cast<la_ssize_t>(size);
  archive_set_error(writer, failure, "%s", std::strerror(failure));
  return -1;
}

constexpr std::size_t kChunk = 1 << 16;
// Reading the data: large blocks, one read call for many small entries. Walking the headers: a
// small block holds a header and the start of its data (all of a tiny entry's), the rest is skipped;
// copying more than that costs more than the calls it saves.
constexpr std::size_t kDataBlock = 1 << 20;
constexpr std::size_t kHeaderBlock = 2 * 1024;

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

// A name of the entry as UTF-8. An ASCII name reads the same in every form libarchive holds, so it is
// taken as stored without the library's charset conversion, the main cost of a walk over many headers.
// Others take the UTF-8 form when libarchive can give one (pax names, a UTF-8 locale), else the stored
// bytes: UTF-8 as Linux tools write them, or Latin-1 from older ones.
std::string EntryName(archive_entry* entry, const char* (*stored)(archive_entry*),
                      const char* (*utf8)(archive_entry*)) {
  const char* raw = stored(entry);
  if (raw != nullptr && std::all_of(raw, raw + std::strlen(raw), [](char c) { return (c & 0x80) == 0; })) {
    return raw;
  }
  if (const char* converted = utf8(entry)) return converted;
  return raw != nullptr ? Utf8OrLatin1(raw) : std::string();
}

// True when the pieces of a sparse entry's map come in order, none over another, all within its size;
// *mapped is their total length, the data the entry must hold. (The library drops from the entry's
// map the pieces that go back or past the size, but still delivers them: ReadData looks at those.)
bool SparseMapHolds(archive_entry* entry, std::int64_t* mapped) {
  const std::int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  *mapped = 0;
  std::int64_t end = 0;
  la_int64_t offset = 0, length = 0;
  archive_entry_sparse_reset(entry);
  while (archive_entry_sparse_next(entry, &offset, &length) == ARCHIVE_OK) {
    if (offset < end || length < 0 || offset > size || length > size - offset) return false;
    end = offset + length;
    *mapped += length;
  }
  return true;
}

}  // namespace

struct TarReader::Callbacks {
  static la_ssize_t Read(archive*, void* self, const void** block) {
    auto& reader = *static_cast<TarReader*>(self);
    reader.bufferOffset_ += reader.bufferLength_;
    reader.bufferLength_ = 0;
    for (;;) {
      // Positioned reads: a skip only moves bufferOffset_, so passing over data costs no call.
      const ssize_t got =
          ::pread(reader.fd_, reader.buffer_.data(), reader.buffer_.size(), static_cast<off_t>(reader.bufferOffset_));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return ARCHIVE_FATAL;
      reader.bufferLength_ = static_cast<std::size_t>(got);
      *block = reader.buffer_.data();
      return got;
    }
  }

  static la_int64_t Skip(archive*, void* self, la_int64_t request) {
    auto& reader = *static_cast<TarReader*>(self);
    // Never past the end of the file: the library then reads on and finds the archive cut short.
    const std::uint64_t from = reader.bufferOffset_ + reader.bufferLength_;
    if (request <= 0 || from >= reader.fileSize_) return 0;
    const std::uint64_t to = std::min<std::uint64_t>(from + static_cast<std::uint64_t>(request), reader.fileSize_);
    reader.bufferOffset_ = to;
    reader.bufferLength_ = 0;
    return static_cast<la_int64_t>(to - from);
  }
};

TarReader::TarReader() = default;

TarReader::~TarReader() {
  if (reader_) archive_read_free(reader_);
  if (fd_ >= 0) close(fd_);
}

int TarReader::Open(const std::string& path, Use use) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errno == ENOENT ? kNotFound : kCannotOpen;
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
  fileSize_ = static_cast<std::uint64_t>(info.st_size);
  buffer_.Resize(use == Use::Data ? kDataBlock : kHeaderBlock);
  return Start(0);
}

int TarReader::Start(std::uint64_t at) {
  if (reader_) archive_read_free(reader_);
  current_ = nullptr;
  base_ = bufferOffset_ = at;
  bufferLength_ = 0;
  tookOne_ = false;
  reader_ = archive_read_new();
  if (!reader_) return kOutOfMemory;
  archive_read_support_format_tar(reader_);
  archive_read_support_format_gnutar(reader_);
  archive_read_set_callback_data(reader_, this);
  archive_read_set_read_callback(reader_, &Callbacks::Read);
  archive_read_set_skip_callback(reader_, &Callbacks::Skip);
  if (archive_read_open1(reader_) != ARCHIVE_OK) {
    archive_read_free(reader_);
    reader_ = nullptr;
    return kInvalid;
  }
  return kOk;
}

int TarReader::PassOver(TarEntry& entry, int failure) {
  std::uint64_t start = base_, end = 0;
  std::string name;
  if (tookOne_ && !TarEntryBounds(fd_, fileSize_, lastTaken_, &start, &name)) return failure;
  if (!TarEntryBounds(fd_, fileSize_, start, &end, &name) || end <= start) return failure;
  damaged_ = true;
  if (end >= fileSize_) {
    ended_ = true;
  } else if (const int started = Start(end); started != kOk) {
    return started;
  }
  entry = TarEntry{};
  entry.name = name;
  entry.kind = TarKind::Other;
  entry.damaged = true;
  headerPosition_ = start;
  return kOk;
}

bool TarReader::HeaderBytes(std::uint64_t at, unsigned char* out, std::size_t size) const {
  if (at >= bufferOffset_ && at + size <= bufferOffset_ + bufferLength_) {
    std::memcpy(out, buffer_.data() + (at - bufferOffset_), size);
    return true;
  }
  return pread(fd_, out, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
}

int TarReader::Next(TarEntry& entry) {
  if (ended_) return 1;
  if (!reader_) return kCannotOpen;
  for (;;) {
    const int status = archive_read_next_header(reader_, &current_);
    if (status == ARCHIVE_EOF) {
      current_ = nullptr;
      return 1;
    }
    // A header the library cannot take (a bad checksum, a stray block) is passed over to the next
    // one it finds; the archive is damaged all the same.
    if (status == ARCHIVE_RETRY) {
      damaged_ = true;
      continue;
    }
    if (status < ARCHIVE_WARN) {
      current_ = nullptr;
      return PassOver(entry, status == ARCHIVE_FATAL && archive_errno(reader_) == EINVAL ? kInvalid : kTruncated);
    }
    const la_int64_t taken = archive_read_header_position(reader_);
    tookOne_ = taken >= 0;
    lastTaken_ = base_ + static_cast<std::uint64_t>(std::max<la_int64_t>(taken, 0));
    // Warnings about the header's contents are damage; a name the caller's locale cannot hold is not,
    // since the names are taken as stored.
    if (status == ARCHIVE_WARN && archive_errno(reader_) != EILSEQ) damaged_ = true;
    const char* stored = archive_entry_pathname(current_);
    if (stored == nullptr) stored = archive_entry_pathname_utf8(current_);
    if (stored != nullptr && *stored != '\0') break;
    // An entry without a name is no member; a folder of that name is the root and loses nothing.
    if (archive_entry_filetype(current_) != AE_IFDIR) damaged_ = true;
  }
  entry = TarEntry{};
  entry.name = EntryName(current_, archive_entry_pathname, archive_entry_pathname_utf8);
  if (!HoldsToSizeField()) {
    // Its data is passed over by the size field, where the next header stands.
    current_ = nullptr;
    damaged_ = true;
    entry.kind = TarKind::Other;
    entry.damaged = true;
    headerPosition_ = lastTaken_;
    return kOk;
  }
  switch (archive_entry_filetype(current_)) {
    case AE_IFREG:
      entry.kind = TarKind::File;
      break;
    case AE_IFDIR:
      entry.kind = TarKind::Folder;
      break;
    case AE_IFLNK:
      entry.kind = TarKind::SymbolicLink;
      break;
    default:
      entry.kind = TarKind::Other;
      break;
  }
  if (archive_entry_hardlink(current_) != nullptr) {
    entry.kind = TarKind::HardLink;
    entry.linkTarget = EntryName(current_, archive_entry_hardlink, archive_entry_hardlink_utf8);
  } else if (entry.kind == TarKind::SymbolicLink) {
    entry.linkTarget = EntryName(current_, archive_entry_symlink, archive_entry_symlink_utf8);
  }
  entry.mode = static_cast<std::uint32_t>(archive_entry_perm(current_));
  entry.size = archive_entry_size_is_set(current_) && archive_entry_size(current_) > 0
                   ? static_cast<std::uint64_t>(archive_entry_size(current_))
                   : 0;
  entry.mtime = archive_entry_mtime(current_);
  entry.sparse = archive_entry_sparse_count(current_) > 0;
  headerPosition_ = lastTaken_;
  unsigned char checksum[8];
  if (tookOne_ && HeaderBytes(headerPosition_ + 148, checksum, sizeof checksum)) {
    ParseOctal(checksum, sizeof checksum, entry.headerChecksum);
  }
  return kOk;
}

bool TarReader::HoldsToSizeField() {
  // Only a GNU header carries the sizes looked at here; the library names the format of each entry's
  // header, so the header is read again for those alone.
  if (archive_format(reader_) != ARCHIVE_FORMAT_TAR_GNUTAR) return true;
  // The entry's own header is the last block the library took (an old sparse map's extension records
  // come after it, and are no GNU header).
  const la_int64_t consumed = archive_filter_bytes(reader_, -1);
  unsigned char own[512];
  GnuHeaderSizes gnu;
  if (consumed < static_cast<la_int64_t>(sizeof own) ||
      !HeaderBytes(base_ + static_cast<std::uint64_t>(consumed) - sizeof own, own, sizeof own) ||
      !ReadGnuHeaderSizes(own, &gnu)) {
    return true;
  }
  if (gnu.type == 'S') return !gnu.wholeMap || gnu.mapped <= gnu.stored;
  // The library reads the data by the size field all the same: the entry holds that much.
  if (gnu.hasRealSize && archive_entry_size(current_) == static_cast<la_int64_t>(gnu.realSize))
    archive_entry_set_size(current_, static_cast<la_int64_t>(gnu.stored));
  return true;
}

int TarReader::ReadData(const ByteSink& sink, const HoleSink& hole) {
  if (!reader_ || !current_) return kInvalid;
  const bool sparse = archive_entry_sparse_count(current_) > 0;
  if (!sink && !sparse) return archive_read_data_skip(reader_) == ARCHIVE_OK ? kOk : kTruncated;
  if (!sink)
    return ReadData([](const unsigned char*, std::size_t) { return true; }, [](std::uint64_t) { return true; });
  // A map the data cannot follow is damage before anything is written: the library would put its
  // pieces in the order they come and make the file longer than its size.
  std::int64_t mapped = 0;
  if (sparse && !SparseMapHolds(current_, &mapped)) {
    damaged_ = true;
    return kInvalid;
  }
  const std::int64_t total = archive_entry_size_is_set(current_) ? archive_entry_size(current_) : -1;
  static const std::vector<unsigned char> kZeros(kChunk, 0);
  // Sparse entries come as blocks at offsets; what lies between them is a hole, zeros unless the
  // receiver keeps it as one.
  const auto fillTo = [&](std::int64_t from, std::int64_t to) {
    if (from >= to) return true;
    if (hole) return hole(static_cast<std::uint64_t>(to - from));
    for (; from < to; from += static_cast<std::int64_t>(kChunk)) {
      const auto size = static_cast<std::size_t>(std::min<std::int64_t>(to - from, kChunk));
      if (!sink(kZeros.data(), size)) return false;
    }
    return true;
  };
  std::int64_t position = 0, delivered = 0;
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(reader_, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) return kTruncated;
    const auto length = static_cast<std::int64_t>(size);
    if (offset < position || (total >= 0 && (offset > total || length > total - offset))) {
      damaged_ = true;
      return kInvalid;
    }
    if (!fillTo(position, offset)) return kCannotCreate;
    if (size > 0 && !sink(static_cast<const unsigned char*>(block), size)) return kCannotCreate;
    position = offset + length;
    delivered += length;
  }
  // The entry held less data than its map wants: the library filled the rest with zeros.
  if (sparse && delivered < mapped) {
    damaged_ = true;
    return kInvalid;
  }
  return fillTo(position, total >= 0 ? total : position) ? kOk : kCannotCreate;
}

int TarReader::DataRange(std::uint64_t& offset, std::uint64_t& size) {
  if (!reader_ || !current_ || archive_entry_sparse_count(current_) > 0) return kInvalid;
  // The data lies whole from where the library has read up to as it hands out the first block (or
  // finds none); the rest is passed over unread.
  const void* block = nullptr;
  std::size_t got = 0;
  la_int64_t at = 0;
  const int status = archive_read_data_block(reader_, &block, &got, &at);
  if (status < ARCHIVE_WARN) return kTruncated;
  const la_int64_t start = archive_filter_bytes(reader_, -1);
  if (start < 0 || at != 0) return kInvalid;
  offset = base_ + static_cast<std::uint64_t>(start);
  size = status == ARCHIVE_EOF || !archive_entry_size_is_set(current_)
             ? 0
             : static_cast<std::uint64_t>(archive_entry_size(current_));
  if (offset + size > fileSize_) return kTruncated;
  if (status != ARCHIVE_EOF && archive_read_data_skip(reader_) != ARCHIVE_OK) return kTruncated;
  return kOk;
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
  // The archive being written is never stored in itself.
  struct stat self {};
  if (fstat(fd, &self) == 0) archive_write_set_skip_file(writer_, self.st_dev, self.st_ino);
  fd_ = fd;
  if (archive_write_open(writer_, &fd_, nullptr, &WriteBlock, nullptr) != ARCHIVE_OK) return WriteFailure();
  return kOk;
}

int TarWriter::CopyCurrent(TarReader& reader) {
  if (!writer_ || !reader.current_) return kInvalid;
  if (archive_write_header(writer_, reader.current_) < ARCHIVE_WARN) return WriteFailure();
  bool written = true;
  const int read = reader.ReadData([&](const unsigned char* data, std::size_t size) {
    written = archive_write_data(writer_, data, size) == static_cast<la_ssize_t>(size);
    return written;
  });
  if (!written) return WriteFailure();
  return read;
}

int TarWriter::AddFromDisk(const std::string& sourcePath, const std::string& storedName,
                           const std::function<bool(int)>& progress) {
  if (!writer_) return kInvalid;
  struct stat info {};
  if (lstat(sourcePath.c_str(), &info) != 0) return kNotFound;
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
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
  if (archive_write_header(writer_, entry.get()) < ARCHIVE_WARN) return WriteFailure();
  if (fd < 0) return kOk;
  std::vector<unsigned char> buffer(kChunk);
  std::uint64_t done = 0;
  const std::uint64_t total = static_cast<std::uint64_t>(info.st_size);
  // Exactly the size in the header is written, even when the file changes under us.
  while (done < total) {
    const ssize_t got = read(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), total - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return kCannotOpen;
    if (archive_write_data(writer_, buffer.data(), static_cast<std::size_t>(got)) != got) return WriteFailure();
    done += static_cast<std::uint64_t>(got);
    if (progress && !progress(static_cast<int>(done * 100 / total))) return kCancelled;
  }
  return kOk;
}

int TarWriter::Close() {
  if (!writer_) return kInvalid;
  closed_ = true;
  return archive_write_close(writer_) == ARCHIVE_OK ? kOk : WriteFailure();
}

int TarWriter::WriteFailure() const { return WriteFailureCode(archive_errno(writer_)); }

}  // namespace gtkit
