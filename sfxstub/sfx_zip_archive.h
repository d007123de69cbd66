// The stub's ZIP archive: opens the stub's program file (or any file) as an archive, finding the ZIP
// appended to it and reading its directory with the kit's format library, and extracts its members.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/safefs/member_writer.h"
#include "platform/zipkit/zip_file_source.h"
#include "platform/zipkit/zip_format.h"
#include "platform/zipkit/zip_traditional_cipher.h"
#include "sfxstub/sfx_callback.h"

// The error code of the storage layer: cannot open, short read, inconsistent records.
inline constexpr int kSfxErrorRead = -101;

// The encryption kind of an entry, from its general purpose flags.
enum SfxCipherId : int {
  kSfxNotEncrypted = 0,
  kSfxTraditional = 80,
  kSfxBlock16First = 81,  // 81-83: 16-byte block ciphers
  kSfxBlock8First = 84,   // 84-85: 8-byte block ciphers
};

int SfxCipherIdFromFlags(std::uint16_t flags);
// Size of the encryption header at the start of the member's data: 0, 12 or 16.
int SfxEncryptionHeaderSize(std::uint16_t flags);

// The archive's bytes: one file, or the volumes of a split archive laid end to end, read on from a
// position as the members are.
class CSfxZipStorage {
 public:
  // False when the file cannot be opened (errno says why) or is not a regular file.
  bool Open(const std::string& path);
  // Adds the earlier volumes of a split archive before the open file, its last: <base>.000,
  // <base>.001, ... beside it. False when one is missing.
  bool OpenVolumes(std::uint32_t lastDisk);
  void Close();
  bool IsOpen() const { return source_ != nullptr; }
  bool IsSplit() const { return source_ && source_->VolumeCount() > 1; }
  const std::string& Path() const { return path_; }
  const zipfmt::ZipSource& Source() const { return *source_; }
  void Seek(std::uint64_t offset) { position_ = offset; }
  void Skip(std::int64_t delta) { position_ += static_cast<std::uint64_t>(delta); }
  // Reads exactly length bytes; in a split archive it goes on in the next volume. wholeFromOneVolume
  // marks header reads, which must not straddle volumes.
  bool Read(void* buffer, std::size_t length, bool wholeFromOneVolume);

 private:
  std::unique_ptr<zipfmt::FileVolumesSource> source_;
  std::string path_;
  std::uint64_t position_ = 0;
};

class CSfxCentralDir {
 public:
  // Finds the end records and reads every central entry through the kit's reader. 0 or
  // kSfxErrorRead; reason says why.
  int Read(CSfxZipStorage& storage, std::string& reason);
  // Positions the storage at the member's data after checking its local header; false when the
  // local header does not match its central entry.
  bool LocateEntryData(CSfxZipStorage& storage, std::size_t index);
  // Past a member's data descriptor: the optional signature, then CRC-32 and both sizes. Nothing is
  // taken from it; the central directory governs.
  static void SkipDataDescriptor(CSfxZipStorage& storage);
  void Clear();

  std::vector<zipfmt::CentralEntry> entries;  // each name with '/' for every backslash
  // Per entry: its bytes overlap another member's or the directory, so it is never extracted.
  std::vector<bool> overlapping;
  std::uint64_t bytesBeforeArchive = 0;  // the stub before an archive whose offsets were not adjusted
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
  bool GetFileInfo(zipfmt::CentralEntry& header, std::size_t index) const;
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
  // 1 complete and its CRC-32 right, -1 data missing or wrong.
  int CloseEntry();

  const std::string& LastEntryError() const { return entryError_; }
  // Gives the folder entries their modes and, through the writer, their times, once every file is in them.
  void ApplyFolderAttributes();

 private:
  // Checks the kept encryption header of the current member against the held password.
  bool CheckEncryptionHeader(const zipfmt::CentralEntry& entry);
  bool AskPassword();
  bool DecryptBuffer(std::uint8_t* bytes, std::size_t length);
  void EndEntry();
  int Fail(const std::string& reason);
  // Fails the member with why its folder could not be opened or made.
  int FailFolder(const safefs::MemberPlacer& placer);
  void ReportReadError();
  // The writer of members below base, kept while the calls go on to the same place.
  safefs::MemberWriter& WriterFor(const std::string& base, bool recreateFolders);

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
  std::optional<zipcrypto::ZipCryptoKeys> keys_;
  std::uint8_t encryptionHeader_[zipcrypto::kZipCryptoHeaderSize] = {};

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
  std::optional<safefs::MemberWriter> writer_;
  std::string writerBase_;
  bool writerRecreates_ = false;
  std::vector<std::pair<std::string, std::uint32_t>> pendingFolders_;  // target and entry, for the mode
};
