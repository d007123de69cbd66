// Extracting one member: its place, the overwrite question, decryption, inflate and CRC, handed to
// the member writer with the file's time and mode.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/safefs/atomic_file.h"
#include "platform/safefs/file_mode.h"
#include "platform/safefs/member_writer.h"
#include "platform/winbase/dos_time.h"
#include "platform/zipkit/zip_names.h"
#include "sfxstub/sfx_zip_archive.h"

namespace {

constexpr std::size_t kReadChunk = 16384;
constexpr std::size_t kWriteChunk = 65535;

bool IsInflated(std::uint16_t method) { return method == 8 || method == 1008; }
bool IsStored(std::uint16_t method) { return method == 0 || method == 1000; }

std::string MethodRefusal(std::uint16_t method) {
  const char* what = method == 9 ? " (Deflate64)" : method == 99 ? " (AES encryption)" : "";
  return "compressed with method " + std::to_string(method) + what + ", which this self-extractor cannot read";
}

// The stored permission bits less the umask, as the kit and the user's own tools make them: a mode
// stored as 0777 gives nobody else write unless the person's umask allows it.
mode_t EntryMode(const zipfmt::CentralEntry& entry, bool isFolder) {
  const mode_t umask = safefs::ProcessUmask();
  const bool madeOnUnix = zipfmt::HasUnixMode(entry.versionMadeBy) && (entry.externalAttributes >> 16) != 0;
  if (madeOnUnix) {
    mode_t mode = safefs::PermissionsUnderUmask(entry.externalAttributes >> 16, umask);
    if (isFolder) mode |= 0700;  // the owner keeps the folder usable
    return mode;
  }
  mode_t mode = (isFolder ? 0777 : 0666) & ~umask;
  if (!isFolder && (entry.externalAttributes & 0x01)) mode &= ~static_cast<mode_t>(0222);
  return mode;
}

// A file's stored mode (the umask taken off already) and time, for the writer.
safefs::MemberMetadata FileMetadata(const zipfmt::CentralEntry& entry) {
  return {.mode = EntryMode(entry, false), .modified = DosDateTimeToUnix(entry.dosDate, entry.dosTime)};
}

}  // namespace

int SfxCipherIdFromFlags(std::uint16_t flags) {
  if (!(flags & 1)) return kSfxNotEncrypted;
  const int kind = (flags >> 7) & 7;
  if (kind >= 1 && kind <= 5) return 80 + kind;
  return kSfxTraditional;
}

int SfxEncryptionHeaderSize(std::uint16_t flags) {
  if (!(flags & 1)) return 0;
  return ((flags >> 7) & 7) == 0 ? 12 : 16;
}

int CSfxZipArchive::Fail(const std::string& reason) {
  entryError_ = reason;
  return SfxEntryResult::Failed;
}

int CSfxZipArchive::FailFolder(const safefs::MemberPlacer& placer) {
  const std::string& path = placer.FailedFolder();
  const int error = placer.Error();
  if (path.empty()) return Fail("the name is longer than the system takes");
  if (path != writerBase_ && error == ELOOP) return Fail("a symbolic link stands in the way at " + path);
  if (path != writerBase_ && error == ENOTDIR) return Fail("a file stands in the way at " + path);
  return Fail("the folder " + path + " cannot be created: " + std::strerror(error));
}

safefs::MemberWriter& CSfxZipArchive::WriterFor(const std::string& base, bool recreateFolders) {
  if (!writer_ || writerBase_ != base || writerRecreates_ != recreateFolders) {
    writer_.emplace(base, safefs::Backslash::Separator, recreateFolders);
    writerBase_ = base;
    writerRecreates_ = recreateFolders;
  }
  return *writer_;
}

void CSfxZipArchive::EndEntry() {
  if (inflating_) inflateEnd(&stream_);
  inflating_ = false;
  reading_ = false;
  readBuffer_.clear();
  readBuffer_.shrink_to_fit();
}

bool CSfxZipArchive::AskPassword() {
  if (!callback_) return false;
  char buffer[kSfxPasswordBufferSize] = {};
  const std::int32_t answer = callback_(SfxEvent::Password, nullptr, buffer, 0, 0, 0, 0, owner_);
  buffer[kSfxPasswordBufferSize - 1] = '\0';
  if (answer != 0) {
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    return false;
  }
  SetPassword(buffer, SfxCipherIdFromFlags(dir_.entries[current_].flags));
  std::fill(std::begin(buffer), std::end(buffer), '\0');
  return true;
}

bool CSfxZipArchive::CheckEncryptionHeader(const zipfmt::CentralEntry& entry) {
  keys_.emplace(password_);
  const std::uint8_t check =
      (entry.flags & 8) ? static_cast<std::uint8_t>(entry.dosTime >> 8) : static_cast<std::uint8_t>(entry.crc32 >> 24);
  // Checked on a copy: the kept header meets the next password the person types.
  std::uint8_t header[sizeof encryptionHeader_];
  std::memcpy(header, encryptionHeader_, sizeof header);
  return keys_->CheckHeader(header, check);
}

bool CSfxZipArchive::DecryptBuffer(std::uint8_t* bytes, std::size_t length) {
  if (cipherId_ == kSfxNotEncrypted) return true;
  if (cipherId_ != kSfxTraditional || !keys_) return false;
  keys_->Decrypt(bytes, length);
  return true;
}

int CSfxZipArchive::OpenEntry(std::size_t index) {
  if (reading_ || index >= dir_.entries.size()) return Fail("the member cannot be opened");
  const zipfmt::CentralEntry& entry = dir_.entries[index];
  current_ = index;
  if (dir_.overlapping[index]) return Fail("the member's data overlaps another member's or the central directory");
  // Refused before any password is asked for: a member no password can open must not prompt.
  if (!IsStored(entry.method) && !IsInflated(entry.method)) return Fail(MethodRefusal(entry.method));
  const int cipher = SfxCipherIdFromFlags(entry.flags);
  if (cipher != kSfxNotEncrypted && cipher != kSfxTraditional)
    return Fail("encrypted with a cipher this self-extractor cannot decrypt");
  const std::uint32_t headerSize = static_cast<std::uint32_t>(SfxEncryptionHeaderSize(entry.flags));
  if (entry.compressedSize < headerSize) return Fail("the member's data is damaged");
  if (!dir_.LocateEntryData(storage_, index)) return Fail("the member's local header is damaged");

  if (cipher == kSfxTraditional) {
    cipherId_ = kSfxTraditional;
    if (headerSize != 12) return Fail("the member's data is damaged");
    if (!storage_.Read(encryptionHeader_, sizeof encryptionHeader_, true)) {
      ReportReadError();
      return Fail("the member's data is damaged");
    }
    if (password_.empty() && !AskPassword()) return SfxEntryResult::NotOpened;
    while (!CheckEncryptionHeader(entry)) {
      if (!AskPassword()) return SfxEntryResult::NotOpened;
    }
  } else {
    cipherId_ = kSfxNotEncrypted;
  }

  if (IsInflated(entry.method)) {
    stream_ = z_stream{};
    if (inflateInit2(&stream_, -15) != Z_OK) return SfxEntryResult::NotOpened;
    inflating_ = true;
  }
  readBuffer_.assign(kReadChunk, 0);
  compressedLeft_ = entry.compressedSize - headerSize;
  uncompressedLeft_ = entry.uncompressedSize;
  crc_ = 0;
  inputAt_ = inputLeft_ = 0;
  dataFailed_ = false;
  reading_ = true;
  return 0;
}

void CSfxZipArchive::ReportReadError() {
  if (readErrorReported_ || storage_.IsSplit() || !readErrorHandler_) return;
  readErrorReported_ = true;
  readErrorHandler_(kSfxErrorRead, storage_.Path());
}

std::size_t CSfxZipArchive::ReadEntry(std::uint8_t* buffer, std::size_t size) {
  if (!reading_ || !buffer || size == 0) return 0;
  const bool stored = !inflating_;
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(size, uncompressedLeft_));
  std::size_t delivered = 0;
  while (delivered < room && !dataFailed_) {
    const std::size_t pending = stored ? inputLeft_ : stream_.avail_in;
    // With the input all taken zlib may still hold output that did not fit the last call's room.
    if (pending == 0 && (stored || compressedLeft_ != 0)) {
      if (compressedLeft_ == 0) break;  // the data ends early; CloseEntry reports it
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(compressedLeft_, kReadChunk));
      if (!storage_.Read(readBuffer_.data(), chunk, false)) {
        ReportReadError();
        dataFailed_ = true;
        break;
      }
      if (!DecryptBuffer(readBuffer_.data(), chunk)) {
        dataFailed_ = true;
        break;
      }
      compressedLeft_ -= chunk;
      inputAt_ = 0;
      inputLeft_ = chunk;
      stream_.next_in = readBuffer_.data();
      stream_.avail_in = static_cast<uInt>(chunk);
    }
    if (stored) {
      const std::size_t n = std::min(room - delivered, inputLeft_);
      std::memcpy(buffer + delivered, readBuffer_.data() + inputAt_, n);
      inputAt_ += n;
      inputLeft_ -= n;
      delivered += n;
      continue;
    }
    stream_.next_out = buffer + delivered;
    stream_.avail_out = static_cast<uInt>(room - delivered);
    const uInt inBefore = stream_.avail_in;
    const int status = inflate(&stream_, Z_SYNC_FLUSH);
    const std::size_t produced = (room - delivered) - stream_.avail_out;
    delivered += produced;
    if (status == Z_STREAM_END) break;
    // A stream that neither takes input nor gives output is damaged; leave rather than spin.
    if ((status != Z_OK && status != Z_BUF_ERROR) || (produced == 0 && stream_.avail_in == inBefore)) {
      dataFailed_ = true;
      break;
    }
  }
  crc_ = static_cast<std::uint32_t>(crc32(crc_, buffer, static_cast<uInt>(delivered)));
  uncompressedLeft_ -= delivered;
  return delivered;
}

int CSfxZipArchive::CloseEntry() {
  if (!reading_) return -1;
  const zipfmt::CentralEntry& entry = dir_.entries[current_];
  int result = 1;
  if (dataFailed_ || uncompressedLeft_ != 0) {
    result = -1;
    entryError_ = "the member's data is damaged or incomplete";
  } else if (crc_ != entry.crc32) {
    result = -1;
    entryError_ = cipherId_ == kSfxTraditional ? "CRC error: the password is wrong or the data is damaged"
                                               : "CRC error: the data is damaged";
  }
  if (entry.flags & 8) CSfxCentralDir::SkipDataDescriptor(storage_);
  EndEntry();
  return result;
}

int CSfxZipArchive::ExtractFile(std::size_t index, const std::string& destination, bool recreateFolders,
                                bool overwrite) {
  entryError_.clear();
  if (index >= dir_.entries.size()) return Fail("no such member");
  const zipfmt::CentralEntry& entry = dir_.entries[index];
  // A link's data is its target path: never written as a file, nor a folder made for it.
  if (entry.IsSymlink()) return SfxEntryResult::LinkNotMade;
  std::string base = destination;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  safefs::MemberWriter& writer = WriterFor(base, recreateFolders);
  safefs::MemberPlacer& placer = writer.Placer();
  // Without recreate folders a folder entry has nowhere of its own to go: it names the destination,
  // which is never changed.
  std::string target;
  const safefs::MemberKind kind = entry.IsDirectory() ? safefs::MemberKind::Folder : safefs::MemberKind::File;
  switch (writer.Place(entry.name, kind, target)) {
    case safefs::Placement::Refused:
      if (placer.Components().empty()) return Fail("the name leads outside the destination folder");
      return FailFolder(placer);
    case safefs::Placement::FolderFailed:
      return FailFolder(placer);
    case safefs::Placement::NothingLeft:
      return SfxEntryResult::Done;  // names the destination itself
    case safefs::Placement::Placed:
      break;
  }
  if (entry.IsDirectory()) {
    if (recreateFolders) {
      writer.NoteFolder(entry.name, DosDateTimeToUnix(entry.dosDate, entry.dosTime));
      pendingFolders_.emplace_back(target, static_cast<std::uint32_t>(index));
    }
    return SfxEntryResult::Done;
  }

  struct stat info {};
  if (placer.StatTarget(target, &info)) {
    if (S_ISDIR(info.st_mode)) return Fail("a folder of that name exists");
    if (!overwrite && lastOverwriteAnswer_ != SfxOverwrite::All && callback_) {
      lastOverwriteAnswer_ = callback_(SfxEvent::Overwrite, target.c_str(), nullptr, 0, 0, 0, 0, owner_);
      if (lastOverwriteAnswer_ == SfxOverwrite::No) return SfxEntryResult::Done;
      if (lastOverwriteAnswer_ == SfxOverwrite::Cancel) return SfxEntryResult::Cancelled;
    }
  }

  const int opened = OpenEntry(index);
  if (opened != 0) return opened;
  // The writer puts the file in place only when it is complete and its CRC-32 is right; until then what
  // stands at the target (a file, or a symbolic link it never follows) is kept as it was.
  const safefs::MemberMetadata metadata = FileMetadata(entry);
  safefs::AtomicFile file;
  if (!writer.Open(file, target, metadata)) {
    EndEntry();
    return Fail("the file cannot be created: " + std::string(std::strerror(file.Error() ? file.Error() : errno)));
  }
  std::vector<std::uint8_t> chunk(kWriteChunk);
  for (;;) {
    const std::size_t got = ReadEntry(chunk.data(), chunk.size());
    if (got > 0 && !file.Write(chunk.data(), got)) {
      EndEntry();
      return Fail("the file cannot be written: " + std::string(std::strerror(file.Error())));
    }
    if (got < chunk.size()) break;
  }
  if (CloseEntry() != 1) return SfxEntryResult::Failed;
  if (!safefs::CommitMemberFile(file, metadata))
    return Fail("the file cannot be replaced: " + std::string(std::strerror(file.Error())));
  return SfxEntryResult::Done;
}

void CSfxZipArchive::ApplyFolderAttributes() {
  // A mode leaves the folder's time as it is, and the owner keeps every folder usable, so the writer
  // still reaches each one to set its time.
  for (const auto& [path, index] : pendingFolders_) ::chmod(path.c_str(), EntryMode(dir_.entries[index], true));
  pendingFolders_.clear();
  if (writer_) writer_->Finish();
}
