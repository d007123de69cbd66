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
#include "platform/winbase/cp437.h"
#include "platform/zipkit/zip_overlap.h"

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kSearchWindow = kEndRecordSize + 65535;
constexpr std::size_t kSearchBlock = 32768;

bool IsMethodReadable(std::uint16_t method) { return method == 0 || method == 8 || method == 1000 || method == 1008; }

// A descriptor of the file, or -1: a FIFO or device is refused before anything waits on it.
int OpenInput(const std::string& path) {
  safefs::UniqueFd input;
  return safefs::OpenRegularFile(path, &input) == safefs::InputOpen::Opened ? input.Release() : -1;
}

// Folder and base name (without extension) of a path.
std::string VolumeBase(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

}  // namespace

std::string SfxCp437ToUtf8(const std::vector<std::uint8_t>& bytes) {
  return Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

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
  // comment fits in the file and its directory lies before it, so the signature bytes inside an
  // archive comment, or after the archive, do not hide the real end record.
  std::vector<std::uint8_t> tail(window);
  if (!storage.Seek(length - window) || !storage.Read(tail.data(), window, true)) {
    reason = "the file cannot be read";
    return kSfxErrorRead;
  }
  bool found = false;
  for (std::size_t at = window - kEndRecordSize + 1; at-- > 0;) {
    const std::uint8_t* record = tail.data() + at;
    if (LoadLe32(record) != kEndSignature) continue;
    const std::uint64_t position = length - window + at;
    const std::uint16_t commentLength = LoadLe16(record + 20);
    const std::uint32_t cdSize = LoadLe32(record + 12);
    const std::uint32_t cdOffset = LoadLe32(record + 16);
    if (position + kEndRecordSize + commentLength > length) continue;
    if (LoadLe16(record + 4) == 0 && static_cast<std::uint64_t>(cdOffset) + cdSize > position) continue;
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
  if (totalEntries == 0xFFFF || centralDirSize == 0xFFFFFFFF || centralDirOffset == 0xFFFFFFFF) {
    reason = "the archive needs Zip64, which this self-extractor does not read";
    return kSfxErrorRead;
  }
  if ((centralDirSize == 0) != (totalEntries == 0)) {
    reason = "the archive's directory is damaged";
    return kSfxErrorRead;
  }

  if (thisDisk == 0) {
    storage.segmentMode = 0;
    bytesBeforeArchive = endRecordPosition - centralDirOffset - centralDirSize;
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

  entries.reserve(totalEntries);
  for (std::uint32_t i = 0; i < totalEntries; ++i) {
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
    entry.diskNumberStart = LoadLe16(fixed + 34);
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
    if (entry.compressedSize == 0xFFFFFFFF || entry.uncompressedSize == 0xFFFFFFFF ||
        entry.localHeaderOffset == 0xFFFFFFFF) {
      reason = "the archive needs Zip64, which this self-extractor does not read";
      return kSfxErrorRead;
    }
    entry.name = (entry.flags & 0x800) ? std::string(entry.fileName.begin(), entry.fileName.end())
                                       : SfxCp437ToUtf8(entry.fileName);
    for (char& c : entry.name)
      if (c == '\\') c = '/';
    entries.push_back(std::move(entry));
  }
  MarkOverlaps();
  return 0;
}

void CSfxCentralDir::MarkOverlaps() {
  // Each volume gets a range of its own, wide enough that no member's end reaches the next one; a
  // member running on into the next volume is judged by the part in its first.
  auto at = [this](std::uint16_t disk, std::uint32_t offset) {
    return (static_cast<std::uint64_t>(disk) << 34) + offset + bytesBeforeArchive;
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
  if (!(entry.flags & 8) && (LoadLe32(local + 14) != entry.crc32 || LoadLe32(local + 18) != entry.compressedSize ||
                             LoadLe32(local + 22) != entry.uncompressedSize))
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
