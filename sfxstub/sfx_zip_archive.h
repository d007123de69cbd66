// The stub's own ZIP reader: opens the stub's program file (or any file) as an archive, finding the
// ZIP appended to it from the end record, and extracts its members.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/safefs/member_placer.h"
#include "sfxstub/sfx_callback.h"
#include "sfxstub/sfx_cipher.h"

// Error codes of the storage layer.
inline constexpr int kSfxErrorRead = -101;     // cannot open, short read, inconsistent records
inline constexpr int kSfxErrorSpanned = -103;  // spanned archive without a way to change disks

// One central directory entry.
struct CSfxFileHeader {
  std::uint32_t signature = 0;
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 8;
  std::uint16_t modTime = 0;
  std::uint16_t modDate = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;  // sizes, offset and disk with their Zip64 values applied
  std::uint64_t uncompressedSize = 0;
  std::uint16_t diskNumberStart = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0x20;
  std::uint64_t localHeaderOffset = 0;
  std::vector<std::uint8_t> extraField;
  std::vector<std::uint8_t> fileName;  // as stored
  std::vector<std::uint8_t> comment;
  std::string name;  // UTF-8 by the kit's rules (bit 11 or a Unix host), else from CP437; '/' separates

  const std::string& GetFileName() const { return name; }
  bool IsDirectory() const;
  bool IsSymlink() const;
};

// The file layer: one file, or the volumes of a split archive.
class CSfxZipStorage {
 public:
  CSfxZipStorage() = default;
  CSfxZipStorage(const CSfxZipStorage&) = delete;
  CSfxZipStorage& operator=(const CSfxZipStorage&) = delete;
  ~CSfxZipStorage() { Close(); }

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  std::uint64_t Length() const;
  bool Seek(std::uint64_t offset);
  bool Skip(std::int64_t delta);
  // Reads exactly length bytes; in a split archive it goes on in the next volume. wholeFromOneVolume
  // marks header reads, which must not straddle volumes.
  bool Read(void* buffer, std::size_t length, bool wholeFromOneVolume);
  bool ChangeDisk(int disk);

  int segmentMode = 0;  // 0 single file, 2 split, 3 not yet known
  int currentDisk = -1;
  int lastDisk = 0;

 private:
  int fd_ = -1;
  std::string path_;
  std::string firstPath_;  // the file opened first: the base of the volume names
};

class CSfxCentralDir {
 public:
  // Finds and reads the end record and every central header. 0 or kSfxErrorRead; reason says why.
  int Read(CSfxZipStorage& storage, std::string& reason);
  // Positions the storage at the member's data after checking its local header; false when the
  // local header does not match its central entry.
  bool LocateEntryData(CSfxZipStorage& storage, std::size_t index);
  // Past a member's data descriptor: the optional signature, then CRC-32 and both sizes. Nothing is
  // taken from it; the central directory governs.
  static void SkipDataDescriptor(CSfxZipStorage& storage);
  void Clear();
  // Fills overlapping from the entries.
  void MarkOverlaps();

  std::vector<CSfxFileHeader> entries;
  // Per entry: its bytes overlap another member's or the directory, so it is never extracted.
  std::vector<bool> overlapping;
  std::vector<std::uint8_t> archiveComment;
  std::uint64_t endRecordPosition = 0;
  std::uint64_t bytesBeforeArchive = 0;
  std::uint16_t thisDisk = 0;  // the end record's figures, with the Zip64 end record's applied
  std::uint16_t centralDirDisk = 0;
  std::uint64_t totalEntries = 0;
  std::uint64_t centralDirSize = 0;
  std::uint64_t centralDirOffset = 0;

 private:
  // Replaces the end record's figures by the Zip64 end record's when a locator stands before the end
  // record; false when the locator leads to none.
  bool ReadZip64End(CSfxZipStorage& storage, std::uint64_t* recordsStart);
};

// Results of ExtractFile and OpenEntry.
namespace SfxEntryResult {
inline constexpr int LinkNotMade = 2;  // a symbolic link, which is never made
inline constexpr int Done = 1;         // extracted, or skipped at the user's answer
inline constexpr int Failed = 0;       // the reason is kept in LastEntryError()
inline constexpr int Cancelled = -1;   // the overwrite question was cancelled
inline constexpr int NotOpened = -2;   // the password prompt was cancelled or inflate did not start
}  // namespace SfxEntryResult

class CSfxZipArchive {
 public:
  explicit CSfxZipArchive(void* ownerWindow = nullptr) : owner_(ownerWindow) {}
  CSfxZipArchive(const CSfxZipArchive&) = delete;
  CSfxZipArchive& operator=(const CSfxZipArchive&) = delete;
  ~CSfxZipArchive() { Close(); }

  // Read-only open; 0 when open with its directory read, 1 on any failure (OpenError() says why).
  int Open(const std::string& path);
  void Close();
  std::size_t GetCount() const { return dir_.entries.size(); }
  bool GetFileInfo(CSfxFileHeader& header, std::size_t index) const;
  bool IsDirectory(std::size_t index) const;
  const std::string& OpenError() const { return openError_; }
  const CSfxCentralDir& Directory() const { return dir_; }

  void SetCallback(SfxEngineCallback callback) { callback_ = callback; }
  // Called once, with kSfxErrorRead and the archive's path, when a read of member data cannot be
  // completed in a single-file archive (failures inside Open are its result alone).
  void SetReadErrorHandler(std::function<void(int code, const std::string& path)> handler) {
    readErrorHandler_ = std::move(handler);
  }
  void SetPassword(const char* password, int cipherId);

  int ExtractFile(std::size_t index, const std::string& destination, bool recreateFolders, bool overwrite);
  int OpenEntry(std::size_t index);
  std::size_t ReadEntry(std::uint8_t* buffer, std::size_t size);
  // 1 complete and its CRC-32 right, -1 data missing or wrong; with a target, the entry's time and
  // mode are applied to it.
  int CloseEntry(const char* targetPath);

  const std::string& LastEntryError() const { return entryError_; }
  // Folder entries whose modes are applied after the files (so a read-only folder still receives them).
  void ApplyFolderAttributes();

 private:
  // Checks the kept encryption header of the current member against the held password.
  bool CheckEncryptionHeader(const CSfxFileHeader& entry);
  bool AskPassword();
  bool DecryptBuffer(std::uint8_t* bytes, std::size_t length);
  void EndEntry();
  int Fail(const std::string& reason);
  // Fails the member with why its folder could not be opened or made.
  int FailFolder(const safefs::MemberPlacer& placer);
  void ReportReadError();
  // The placer for members written below base, kept while the calls go on to the same place.
  safefs::MemberPlacer& PlacerFor(const std::string& base, bool recreateFolders);

  void* owner_;
  CSfxZipStorage storage_;
  CSfxCentralDir dir_;
  SfxEngineCallback callback_ = nullptr;
  std::string openError_;
  std::string entryError_;
  std::function<void(int, const std::string&)> readErrorHandler_;
  bool readErrorReported_ = false;

  // Password and key state.
  std::string password_;
  int cipherId_ = 0;
  CSfxTraditionalKeys keys_;
  std::uint8_t encryptionHeader_[16] = {};

  // Member reading state.
  bool reading_ = false;
  std::size_t current_ = 0;
  z_stream stream_{};
  bool inflating_ = false;
  std::vector<std::uint8_t> readBuffer_;
  std::uint64_t compressedLeft_ = 0;
  std::uint64_t uncompressedLeft_ = 0;
  std::uint32_t crc_ = 0;
  bool dataFailed_ = false;
  std::size_t inputAt_ = 0;  // unread part of readBuffer_ (stored members)
  std::size_t inputLeft_ = 0;

  int lastOverwriteAnswer_ = 0;
  std::optional<safefs::MemberPlacer> placer_;
  std::string placerBase_;
  bool placerRecreates_ = false;
  std::vector<std::pair<std::string, std::uint32_t>> pendingFolders_;
};

// Applies an entry's external attributes to a file or folder: the Unix mode (without setuid, setgid
// and sticky) less the umask when the entry was made on Unix, else the DOS read-only bit as cleared
// write bits.
void SfxApplyAttributes(const std::string& path, const CSfxFileHeader& entry, bool isFolder);
