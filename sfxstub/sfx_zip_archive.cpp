// Locating the archive in the stub's file and reading its directory.
#include "sfxstub/sfx_zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/safefs/regular_file.h"
#include "platform/winbase/byte_cursor.h"
#include "platform/zipkit/zip_names.h"
#include "platform/zipkit/zip_overlap.h"

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kUnicodePathExtraId = 0x7075;
constexpr std::size_t kSearchWindow = kEndRecordSize + 65535;
constexpr std::size_t kSearchBlock = 32768;

bool IsMethodReadable(std::uint16_t method) { return method == 0 || method == 8 || method == 1000 || method == 1008; }

// A descriptor of the file, or -1: a FIFO or device is refused before anything waits on it.
int OpenInput(const std::string& path) {
  safefs::UniqueFd input;
  return safefs::OpenRegularFile(path, &input) == safefs::InputOpen::Opened ? input.Release() : -1;
}

// A field of the end record at its largest value stands for the Zip64 end record's.
bool EndRecordNeedsZip64(const std::uint8_t* record) {
  for (int at : {4, 6, 8, 10})
    if (LoadLe16(record + at) == 0xFFFF) return true;
  return LoadLe32(record + 12) == 0xFFFFFFFF || LoadLe32(record + 16) == 0xFFFFFFFF;
}

// The central extra fields the reader takes: the Unicode path field's name, and the Zip64 values of
// the fields at their largest (only those are present, in this order; a field at its largest without
// Zip64 data stands as it is, as some writers leave it). False when the Zip64 data is too short for
// the fields it must hold.
bool ApplyCentralExtras(CSfxFileHeader& entry, std::uint16_t disk16) {
  ByteCursor fields(entry.extraField.data(), entry.extraField.size());
  bool zip64Read = false;
  while (fields.Has(4)) {
    const std::uint16_t id = fields.U16();
    const std::span<const std::uint8_t> bytes = fields.Bytes(fields.U16());
    if (!fields.Ok()) break;
    if (id == kUnicodePathExtraId) {
      const auto nameCrc =
          static_cast<std::uint32_t>(crc32(0, entry.fileName.data(), static_cast<uInt>(entry.fileName.size())));
      zipfmt::UnicodePathName(nameCrc, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              &entry.name);
    } else if (id == kZip64ExtraId && !zip64Read) {
      zip64Read = true;
      ByteCursor data(bytes);
      if (entry.uncompressedSize == 0xFFFFFFFF) entry.uncompressedSize = data.U64();
      if (entry.compressedSize == 0xFFFFFFFF) entry.compressedSize = data.U64();
      if (entry.localHeaderOffset == 0xFFFFFFFF) entry.localHeaderOffset = data.U64();
      if (disk16 == 0xFFFF) {
        const std::uint32_t disk = data.U32();
        if (disk > 0xFFFF) return false;
        entry.diskNumberStart = static_cast<std::uint16_t>(disk);
      }
      if (!data.Ok()) return false;
    }
  }
  return true;
}

// Folder and base name (without extension) of a path.
std::string VolumeBase(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

}  // namespace

bool CSfxFileHeader::IsDirectory() const {
  return zipfmt::IsFolderEntry(std::string_view(reinterpret_cast<const char*>(fileName.data()), fileName.size()),
                               externalAttributes, versionMadeBy);
}

bool CSfxFileHeader::IsSymlink() const { return zipfmt::IsSymlinkEntry(externalAttributes, versionMadeBy); }

bool CSfxZipStorage::Open(const std::string& path) {
  Close();
  fd_ = OpenInput(path);
  if (fd_ < 0) return false;
  path_ = firstPath_ = path;
  segmentMode = 3;
  currentDisk = 0;
  return true;
}

void CSfxZipStorage::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  currentDisk = -1;
  segmentMode = 0;
}

std::uint64_t CSfxZipStorage::Length() const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

bool CSfxZipStorage::Seek(std::uint64_t offset) {
  return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool CSfxZipStorage::Skip(std::int64_t delta) {
  return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(delta), SEEK_CUR) >= 0;
}

bool CSfxZipStorage::Read(void* buffer, std::size_t length, bool wholeFromOneVolume) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    if (fd_ < 0) return false;
    const ssize_t got = ::read(fd_, out + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      // Only a split archive goes on in the next volume; a header never straddles volumes.
      if (segmentMode != 2 || currentDisk >= lastDisk || (wholeFromOneVolume && done > 0)) return false;
      if (!ChangeDisk(currentDisk + 1)) return false;
      continue;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool CSfxZipStorage::ChangeDisk(int disk) {
  if (disk == currentDisk) return true;
  if (segmentMode != 2) return false;
  char suffix[16];
  if (disk == lastDisk) {
    std::snprintf(suffix, sizeof suffix, ".zip");
  } else {
    std::snprintf(suffix, sizeof suffix, ".%.3d", disk);
  }
  const std::string volume = disk == lastDisk ? firstPath_ : VolumeBase(firstPath_) + suffix;
  if (fd_ >= 0) ::close(fd_);
  fd_ = OpenInput(volume);
  currentDisk = disk;
  path_ = volume;
  return fd_ >= 0;
}

void CSfxCentralDir::Clear() {
  entries.clear();
  overlapping.clear();
  archiveComment.clear();
  endRecordPosition = bytesBeforeArchive = 0;
  thisDisk = centralDirDisk = totalEntries = 0;
  centralDirSize = centralDirOffset = 0;
}

int CSfxCentralDir::Read(CSfxZipStorage& storage, std::string& reason) {
  Clear();
  const std::uint64_t length = storage.Length();
  const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(kSearchWindow, length));
  if (window < kEndRecordSize) {
    reason = "no ZIP archive found";
    return kSfxErrorRead;
  }
  // The tail of the file, searched from the end towards the start. A candidate is taken only when its
  // comment fits in the file and its directory lies before it (checked later for Zip64 figures), so
  // the signature bytes inside an archive comment, or after the archive, do not hide the real end
  // record.
  std::vector<std::uint8_t> tail(window);
  if (!storage.Seek(length - window) || !storage.Read(tail.data(), window, true)) {
    reason = "the file cannot be read";
    return kSfxErrorRead;
  }
  bool found = false, zip64 = false;
  for (std::size_t at = window - kEndRecordSize + 1; at-- > 0;) {
    const std::uint8_t* record = tail.data() + at;
    if (LoadLe32(record) != kEndSignature) continue;
    const std::uint64_t position = length - window + at;
    const std::uint16_t commentLength = LoadLe16(record + 20);
    const std::uint32_t cdSize = LoadLe32(record + 12);
    const std::uint32_t cdOffset = LoadLe32(record + 16);
    zip64 = EndRecordNeedsZip64(record);
    if (position + kEndRecordSize + commentLength > length) continue;
    if (!zip64 && LoadLe16(record + 4) == 0 && static_cast<std::uint64_t>(cdOffset) + cdSize > position) continue;
    endRecordPosition = position;
    thisDisk = LoadLe16(record + 4);
    centralDirDisk = LoadLe16(record + 6);
    totalEntries = LoadLe16(record + 10);
    centralDirSize = cdSize;
    centralDirOffset = cdOffset;
    archiveComment.assign(record + kEndRecordSize, record + kEndRecordSize + commentLength);
    found = true;
    break;
  }
  if (!found) {
    reason = "no ZIP archive found";
    return kSfxErrorRead;
  }
  // The directory ends where the end records begin.
  std::uint64_t recordsStart = endRecordPosition;
  if ((zip64 && !ReadZip64End(storage, &recordsStart)) || (centralDirSize == 0) != (totalEntries == 0) ||
      (thisDisk == 0 && (centralDirSize > recordsStart || centralDirOffset > recordsStart - centralDirSize))) {
    reason = "the archive's directory is damaged";
    return kSfxErrorRead;
  }

  if (thisDisk == 0) {
    storage.segmentMode = 0;
    bytesBeforeArchive = recordsStart - centralDirOffset - centralDirSize;
  } else {
    // Volumes on removable disks cannot be asked for here; every segmented archive is read as split.
    storage.segmentMode = 2;
    storage.lastDisk = thisDisk;
    storage.currentDisk = thisDisk;
    bytesBeforeArchive = 0;
  }
  if (centralDirSize == 0) return 0;
  if (!storage.ChangeDisk(centralDirDisk) || !storage.Seek(centralDirOffset + bytesBeforeArchive)) {
    reason = "a volume of the archive is missing";
    return kSfxErrorRead;
  }

  // Each entry needs 46 bytes at least: a count the directory (or the file) cannot hold reserves no more.
  entries.reserve(static_cast<std::size_t>(std::min({totalEntries, centralDirSize / 46, length / 46})));
  for (std::uint64_t i = 0; i < totalEntries; ++i) {
    std::uint8_t fixed[46];
    if (!storage.Read(fixed, sizeof fixed, true) || LoadLe32(fixed) != kCentralSignature) {
      reason = "the archive's directory is damaged";
      return kSfxErrorRead;
    }
    CSfxFileHeader entry;
    entry.signature = LoadLe32(fixed);
    entry.versionMadeBy = LoadLe16(fixed + 4);
    entry.versionNeeded = LoadLe16(fixed + 6);
    entry.flags = LoadLe16(fixed + 8);
    entry.method = LoadLe16(fixed + 10);
    entry.modTime = LoadLe16(fixed + 12);
    entry.modDate = LoadLe16(fixed + 14);
    entry.crc32 = LoadLe32(fixed + 16);
    entry.compressedSize = LoadLe32(fixed + 20);
    entry.uncompressedSize = LoadLe32(fixed + 24);
    const std::uint16_t disk16 = LoadLe16(fixed + 34);
    entry.diskNumberStart = disk16;
    entry.internalAttributes = LoadLe16(fixed + 36);
    entry.externalAttributes = LoadLe32(fixed + 38);
    entry.localHeaderOffset = LoadLe32(fixed + 42);
    entry.fileName.resize(LoadLe16(fixed + 28));
    entry.extraField.resize(LoadLe16(fixed + 30));
    entry.comment.resize(LoadLe16(fixed + 32));
    if (!storage.Read(entry.fileName.data(), entry.fileName.size(), true) ||
        !storage.Read(entry.extraField.data(), entry.extraField.size(), true) ||
        !storage.Read(entry.comment.data(), entry.comment.size(), true)) {
      reason = "the archive's directory is damaged";
      return kSfxErrorRead;
    }
    entry.name = zipfmt::DecodeName(
        std::string_view(reinterpret_cast<const char*>(entry.fileName.data()), entry.fileName.size()),
        zipfmt::NameMeansUtf8(entry.flags, entry.versionMadeBy));
    if (!ApplyCentralExtras(entry, disk16)) {
      reason = "the archive's directory is damaged";
      return kSfxErrorRead;
    }
    for (char& c : entry.name)
      if (c == '\\') c = '/';
    entries.push_back(std::move(entry));
  }
  MarkOverlaps();
  return 0;
}

bool CSfxCentralDir::ReadZip64End(CSfxZipStorage& storage, std::uint64_t* recordsStart) {
  // Without a locator the end record's figures stand: 65,535 members fit it without Zip64.
  std::uint8_t locator[kZip64LocatorSize];
  if (endRecordPosition < kZip64LocatorSize || !storage.Seek(endRecordPosition - kZip64LocatorSize) ||
      !storage.Read(locator, sizeof locator, true) || LoadLe32(locator) != kZip64LocatorSignature)
    return true;
  // Where the locator says, or, with bytes prepended to the archive (this stub), right before it.
  std::uint8_t record[kZip64EndSize];
  const auto readAt = [&](std::uint64_t position) {
    return storage.Seek(position) && storage.Read(record, sizeof record, true) &&
           LoadLe32(record) == kZip64EndSignature;
  };
  const std::uint64_t stated = LoadLe64(locator + 8);
  const std::uint64_t beforeLocator = endRecordPosition - kZip64LocatorSize - kZip64EndSize;
  if (stated < beforeLocator && readAt(stated)) {
    *recordsStart = stated;
  } else if (endRecordPosition >= kZip64LocatorSize + kZip64EndSize && readAt(beforeLocator)) {
    *recordsStart = beforeLocator;
  } else {
    return false;
  }
  const std::uint32_t disk = LoadLe32(record + 16), directoryDisk = LoadLe32(record + 20);
  if (disk > 0xFFFF || directoryDisk > 0xFFFF) return false;
  thisDisk = static_cast<std::uint16_t>(disk);
  centralDirDisk = static_cast<std::uint16_t>(directoryDisk);
  totalEntries = LoadLe64(record + 32);
  centralDirSize = LoadLe64(record + 40);
  centralDirOffset = LoadLe64(record + 48);
  return true;
}

void CSfxCentralDir::MarkOverlaps() {
  // Each volume gets a range of its own, wide enough that no member's end reaches the next one; a
  // member running on into the next volume is judged by the part in its first.
  auto at = [this](std::uint16_t disk, std::uint64_t offset) {
    return (static_cast<std::uint64_t>(disk) << 44) + offset + bytesBeforeArchive;
  };
  std::vector<zipfmt::MemberSpan> spans;
  spans.reserve(entries.size());
  for (const CSfxFileHeader& entry : entries)
    spans.push_back(zipfmt::LocalSpan(at(entry.diskNumberStart, entry.localHeaderOffset), entry.compressedSize));
  const std::uint64_t directory = at(centralDirDisk, centralDirOffset);
  overlapping = zipfmt::OverlappingSpans(spans, directory, directory + centralDirSize);
}

bool CSfxCentralDir::LocateEntryData(CSfxZipStorage& storage, std::size_t index) {
  if (index >= entries.size()) return false;
  const CSfxFileHeader& entry = entries[index];
  if (!storage.ChangeDisk(entry.diskNumberStart) ||
      !storage.Seek(static_cast<std::uint64_t>(entry.localHeaderOffset) + bytesBeforeArchive))
    return false;
  std::uint8_t local[30];
  if (!storage.Read(local, sizeof local, true)) return false;
  if (LoadLe32(local) != kLocalSignature || LoadLe16(local + 6) != entry.flags || LoadLe16(local + 8) != entry.method ||
      !IsMethodReadable(LoadLe16(local + 8)) || LoadLe16(local + 26) != entry.fileName.size())
    return false;
  // A size of 0xFFFFFFFF sends the reader to the Zip64 extra field; the central directory's value
  // governs then.
  const auto sizeFits = [](std::uint32_t local, std::uint64_t central) {
    return local == 0xFFFFFFFF || local == central;
  };
  if (!(entry.flags & 8) &&
      (LoadLe32(local + 14) != entry.crc32 || !sizeFits(LoadLe32(local + 18), entry.compressedSize) ||
       !sizeFits(LoadLe32(local + 22), entry.uncompressedSize)))
    return false;
  return storage.Skip(LoadLe16(local + 26) + LoadLe16(local + 28));
}

void CSfxCentralDir::SkipDataDescriptor(CSfxZipStorage& storage) {
  std::uint8_t word[4];
  if (!storage.Read(word, 4, true)) return;
  if (LoadLe32(word) != kDescriptorSignature) storage.Skip(-4);
  std::uint8_t rest[12];
  storage.Read(rest, sizeof rest, true);
}

int CSfxZipArchive::Open(const std::string& path) {
  openError_.clear();
  if (storage_.IsOpen()) {
    openError_ = "the archive is already open";
    return 1;
  }
  SetPassword(nullptr, 0);
  reading_ = false;
  if (!storage_.Open(path)) {
    openError_ = "the file cannot be opened: " + std::string(std::strerror(errno));
    return 1;
  }
  if (dir_.Read(storage_, openError_) != 0) {
    storage_.Close();
    dir_.Clear();
    return 1;
  }
  return 0;
}

void CSfxZipArchive::Close() {
  if (reading_) EndEntry();
  dir_.Clear();
  storage_.Close();
  std::fill(password_.begin(), password_.end(), '\0');
  password_.clear();
}

bool CSfxZipArchive::GetFileInfo(CSfxFileHeader& header, std::size_t index) const {
  if (!storage_.IsOpen() || index >= dir_.entries.size()) return false;
  header = dir_.entries[index];
  return true;
}

bool CSfxZipArchive::IsDirectory(std::size_t index) const {
  return storage_.IsOpen() && index < dir_.entries.size() && dir_.entries[index].IsDirectory();
}

void CSfxZipArchive::SetPassword(const char* password, int cipherId) {
  if (reading_) return;
  std::fill(password_.begin(), password_.end(), '\0');
  password_ = password ? password : "";
  cipherId_ = password ? cipherId : 0;
}
