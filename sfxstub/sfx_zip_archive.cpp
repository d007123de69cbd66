// Locating the archive in the stub's file and reading its directory, both with the kit's format code.
#include "sfxstub/sfx_zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/winbase/byte_cursor.h"
#include "platform/zipkit/zip_overlap.h"
#include "platform/zipkit/zip_result.h"

namespace {

// Must accept the same methods as OpenEntry; one missing here would be reported as a damaged local
// header.
bool IsMethodReadable(std::uint16_t method) { return method == 0 || method == 8 || method == 1000 || method == 1008; }

// Folder and base name (without extension) of a path.
std::string VolumeBase(const std::string& path) {
  // A dot counts only after the last slash: "/a/setup.exe" gives "/a/setup", but "/a.b/setup"
  // stays whole.
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

}  // namespace

bool CSfxZipStorage::Open(const std::string& path) {
  Close();
  auto source = std::make_unique<zipfmt::FileVolumesSource>();
  if (source->Add(path) != 0) return false;
  source_ = std::move(source);
  path_ = path;
  return true;
}

bool CSfxZipStorage::OpenVolumes(std::uint32_t lastDisk) {
  auto volumes = std::make_unique<zipfmt::FileVolumesSource>();
  // With lastDisk 2, "setup.exe" becomes setup.000, setup.001 and then setup.exe itself as disk 2.
  // The new source replaces the old one only when every volume has been added, so a missing one
  // leaves the single file open.
  for (std::uint32_t disk = 0; disk < lastDisk; ++disk) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%.3u", disk);
    if (volumes->Add(VolumeBase(path_) + suffix) != 0) return false;
  }
  if (volumes->Add(path_) != 0) return false;
  source_ = std::move(volumes);
  position_ = 0;
  return true;
}

void CSfxZipStorage::Close() {
  source_.reset();
  position_ = 0;
}

bool CSfxZipStorage::Read(void* buffer, std::size_t length, bool wholeFromOneVolume) {
  if (!source_) return false;
  if (wholeFromOneVolume) {
    // Refuses a read that crosses a volume's start: with a start at 1000 and the position at 990,
    // 10 bytes pass and 11 do not. Subtracting, rather than adding length to the position, cannot
    // overflow.
    for (std::uint32_t disk = 1; disk < source_->VolumeCount(); ++disk) {
      std::uint64_t start = 0;
      if (source_->VolumeStart(disk, &start) && position_ < start && length > start - position_) return false;
    }
  }
  if (!source_->ReadAt(position_, buffer, length)) return false;
  position_ += length;
  return true;
}

void CSfxCentralDir::Clear() {
  entries.clear();
  overlapping.clear();
  bytesBeforeArchive = 0;
}

int CSfxCentralDir::Read(CSfxZipStorage& storage, std::string& reason) {
  Clear();
  // Every failure clears the lists too, so a half-read directory is never left behind.
  const auto fail = [this, &reason](const char* why) {
    Clear();
    reason = why;
    return kSfxErrorRead;
  };
  zipfmt::EndOfCentral end;
  const int found = zipfmt::ReadEndOfCentral(storage.Source(), &end);
  if (found == zipkit::kTruncated && storage.Source().Size() >= zipfmt::kEndOfCentralSize)
    return fail("the file cannot be read");
  if (found != 0) return fail("no ZIP archive found");
  // Volumes on removable disks cannot be asked for here; every segmented archive is read as split.
  if (end.diskNumber != 0 && !storage.OpenVolumes(end.diskNumber)) return fail("a volume of the archive is missing");
  // Opened only after OpenVolumes, which puts a new source in place of the one the end record was
  // read from.
  zipfmt::CentralDirectoryReader reader;
  const int opened = reader.Open(storage.Source());
  if (opened == zipkit::kNotFound) return fail("a volume of the archive is missing");
  // As in the kit, the entries the directory holds stand where the end record's count wrapped past
  // 65,535 or says fewer; a count above them means members the directory lost.
  if (opened != 0 || reader.count() < reader.end().totalEntries || reader.ReadAll(&entries) != 0)
    return fail("the archive's directory is damaged");
  for (zipfmt::CentralEntry& entry : entries) std::replace(entry.name.begin(), entry.name.end(), '\\', '/');

  std::uint64_t volume = 0;
  storage.Source().VolumeStart(reader.end().centralDisk, &volume);
  // The directory's real place less its recorded one: found at 150000 in a single file but
  // recorded at 100000, it gives 50000.
  bytesBeforeArchive = reader.start() - volume - reader.end().centralOffset;
  std::vector<zipfmt::MemberSpan> spans;
  spans.reserve(entries.size());
  // Spans go in entry order, so overlapping can be indexed by the same number as entries.
  for (const zipfmt::CentralEntry& entry : entries) spans.push_back(zipfmt::EntrySpan(storage.Source(), entry));
  overlapping = zipfmt::OverlappingSpans(spans, reader.start(), reader.start() + reader.end().centralSize);
  return 0;
}

bool CSfxCentralDir::LocateEntryData(CSfxZipStorage& storage, std::size_t index) {
  if (index >= entries.size()) return false;
  const zipfmt::CentralEntry& entry = entries[index];
  std::uint64_t volume = 0;
  if (!storage.Source().VolumeStart(entry.diskStart, &volume)) return false;
  // The entry's offset is taken as counted from the start of its volume; bytesBeforeArchive is not
  // added here.
  storage.Seek(volume + entry.localHeaderOffset);
  unsigned char fixed[zipfmt::kLocalHeaderSize];
  zipfmt::LocalHeader local;
  if (!storage.Read(fixed, sizeof fixed, true) || !zipfmt::ParseLocalHeader(fixed, &local)) return false;
  if (local.flags != entry.flags || local.method != entry.method || !IsMethodReadable(local.method) ||
      local.nameLength != entry.rawName.size())
    return false;
  // A size of 0xFFFFFFFF sends the reader to the Zip64 extra field; the central directory's value
  // governs then.
  const auto sizeFits = [](std::uint64_t local, std::uint64_t central) {
    return local == 0xFFFFFFFF || local == central;
  };
  // With a data descriptor the local header may hold zeros for the CRC and sizes, so they are
  // compared only without one.
  if (!(entry.flags & zipfmt::kFlagDataDescriptor) &&
      (local.crc32 != entry.crc32 || !sizeFits(local.compressedSize, entry.compressedSize) ||
       !sizeFits(local.uncompressedSize, entry.uncompressedSize)))
    return false;
  // Leaves the position at the encryption header if there is one, otherwise at the member's first
  // data byte; OpenEntry reads on from here.
  storage.Skip(local.nameLength + local.extraLength);
  return true;
}

void CSfxCentralDir::SkipDataDescriptor(CSfxZipStorage& storage) {
  std::uint8_t word[4];
  if (!storage.Read(word, 4, true)) return;
  // Without the signature these four bytes were already the CRC, so step back: 12 bytes are passed
  // in all, or 16 with it. A failed read is ignored, as LocateEntryData seeks afresh for each
  // member.
  if (LoadLe32(word) != zipfmt::kDataDescriptorSig) storage.Skip(-4);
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
    // Closed again so that a later Open is not turned away as already open.
    storage_.Close();
    dir_.Clear();
    return 1;
  }
  return 0;
}

void CSfxZipArchive::Close() {
  // Ends a member still being read first, which frees its zlib state.
  if (reading_) EndEntry();
  dir_.Clear();
  storage_.Close();
  // Overwritten before clear(), which only sets the length to zero and leaves the characters in
  // the buffer.
  std::fill(password_.begin(), password_.end(), '\0');
  password_.clear();
}

bool CSfxZipArchive::GetFileInfo(zipfmt::CentralEntry& header, std::size_t index) const {
  if (!storage_.IsOpen() || index >= dir_.entries.size()) return false;
  header = dir_.entries[index];
  return true;
}

bool CSfxZipArchive::IsDirectory(std::size_t index) const {
  return storage_.IsOpen() && index < dir_.entries.size() && dir_.entries[index].IsDirectory();
}

void CSfxZipArchive::SetPassword(const char* password, int cipherId) {
  // The cipher must not change under a member being decrypted. OpenEntry sets reading_ last, so
  // the passwords it asks for still get through.
  if (reading_) return;
  std::fill(password_.begin(), password_.end(), '\0');
  password_ = password ? password : "";
  cipherId_ = password ? cipherId : 0;
}
