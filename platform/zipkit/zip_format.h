// The ZIP file format as both sides of the kit read and write it: records, Zip64 and extra fields
// (names and DOS times have their own headers, included here). Nothing here touches the disk except
// through a ZipSource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winbase/callback_codes.h"
#include "platform/winbase/dos_time.h"
#include "platform/zipkit/zip_dos_time.h"
#include "platform/zipkit/zip_names.h"

namespace zipfmt {

inline constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSig = 0x02014b50;
inline constexpr std::uint32_t kEndOfCentralSig = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSig = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
inline constexpr std::uint32_t kDataDescriptorSig = 0x08074b50;  // also the split-archive marker
inline constexpr std::uint32_t kSingleSegmentMarker = 0x30304b50;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndOfCentralSize = 22;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;

inline constexpr std::uint16_t kExtraZip64 = 0x0001;
inline constexpr std::uint16_t kExtraNtfs = 0x000a;
inline constexpr std::uint16_t kExtraTimestamp = 0x5455;
inline constexpr std::uint16_t kExtraOldUnix = 0x5855;
inline constexpr std::uint16_t kExtraUnicodePath = 0x7075;
inline constexpr std::uint16_t kExtraAes = 0x9901;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;

inline constexpr std::uint16_t kMethodStore = 0;
inline constexpr std::uint16_t kMethodShrink = 1;
inline constexpr std::uint16_t kMethodReduce1 = 2;
inline constexpr std::uint16_t kMethodReduce4 = 5;
inline constexpr std::uint16_t kMethodImplode = 6;
inline constexpr std::uint16_t kMethodDeflate = 8;
inline constexpr std::uint16_t kMethodDeflate64 = 9;
inline constexpr std::uint16_t kMethodAes = 99;

// Little-endian fields written. (Reading goes through platform/winbase/byte_cursor.h.)
void Put16(std::string& out, std::uint16_t v);
void Put32(std::string& out, std::uint32_t v);
void Put64(std::string& out, std::uint64_t v);

// The WinZip AES extra field (0x9901).
struct AesInfo {
  std::uint16_t vendorVersion = 0;  // 1 AE-1 (CRC kept), 2 AE-2 (CRC 0)
  std::uint8_t strength = 0;        // 1 128-bit, 2 192-bit, 3 256-bit
  std::uint16_t method = 0;         // the real compression method
};

// Where a member's bytes lie and how many there are, Zip64 values applied: what a walk that lays the
// members against each other reads of an entry, without its texts.
struct EntryPlace {
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t diskStart = 0;
  std::uint64_t localHeaderOffset = 0;  // relative to the start of volume diskStart
};

// One member as its central directory entry describes it, Zip64 values already applied.
struct CentralEntry {
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // as stored: 99 for AES members (see aes.method)
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t diskStart = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0;
  std::uint64_t localHeaderOffset = 0;  // relative to the start of volume diskStart
  std::string rawName;                  // the bytes as stored
  std::string name;     // UTF-8 (bit 11, the Unicode path field or a Unix host, else CP437 converted), cut at a NUL
  std::string extra;    // the central extra field as stored
  std::string comment;  // UTF-8, like name
  bool hasAes = false;
  AesInfo aes;
  std::time_t modified = 0;  // extended timestamp or NTFS field, else the old Unix field, else the DOS time (local)

  bool IsEncrypted() const { return (flags & kFlagEncrypted) != 0; }
  bool IsDirectory() const;  // trailing '/', DOS 0x10, or a Unix directory mode
  bool IsSymlink() const;    // a Unix symbolic link mode from a Unix host
  std::uint16_t RealMethod() const { return hasAes ? aes.method : method; }
  std::uint8_t Host() const { return static_cast<std::uint8_t>(versionMadeBy >> 8); }
  bool HasUnixMode() const { return zipfmt::HasUnixMode(versionMadeBy); }
  EntryPlace Place() const { return {compressedSize, uncompressedSize, diskStart, localHeaderOffset}; }
};

// The end of central directory, merged with the Zip64 records when they are present.
struct EndOfCentral {
  std::uint32_t diskNumber = 0;
  std::uint32_t centralDisk = 0;
  std::uint64_t entriesOnDisk = 0;
  std::uint64_t totalEntries = 0;
  std::uint64_t centralSize = 0;
  std::uint64_t centralOffset = 0;  // relative to the start of volume centralDisk
  std::string comment;              // raw bytes
  bool zip64 = false;
  std::uint64_t recordsStart = 0;  // where the end records begin in the source (read only)
};

// Random access to the bytes of an archive, spread over one or more volumes. Offsets given to
// ReadAt are logical: the volumes laid end to end.
class ZipSource {
 public:
  virtual ~ZipSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads exactly n bytes at offset; false when they are not all there or the read failed.
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const = 0;
  // The n bytes at offset where the source holds them in memory already (as long as the source lives),
  // so a reader can take them without a copy; nullptr when it does not, and ReadAt copies them.
  virtual const unsigned char* View(std::uint64_t /*offset*/, std::size_t /*n*/) const { return nullptr; }
  // Logical offset where volume `disk` starts; false for a volume that does not exist.
  virtual bool VolumeStart(std::uint32_t disk, std::uint64_t* start) const = 0;
  virtual std::uint32_t VolumeCount() const = 0;
};

struct CentralDirectory {
  EndOfCentral end;
  std::vector<CentralEntry> entries;
  std::string comment;  // UTF-8 (kept as is when valid UTF-8, else CP437 converted)
};

// Walks the central directory one entry at a time through a small buffer, so listing a huge
// archive needs little memory.
class CentralDirectoryReader {
 public:
  // Finds the end records and the directory (also behind a self-extractor stub). 0, or 2, 3, 9
  // (the directory's volume is missing) like ReadCentralDirectory.
  // The directory is found by its offset and size; its entries are those that fit in that size, and
  // they stand over the end record's count where the two disagree (a count of 0, one that wrapped
  // past 65,535 without Zip64 records, or any other).
  int Open(const ZipSource& source);
  const EndOfCentral& end() const { return end_; }
  std::uint64_t count() const { return count_; }  // the entries the directory holds
  // Empty, or a note that the end record's count is not the directory's.
  std::string CountDisagreement() const;
  std::string comment() const;  // UTF-8
  // The next entry (0), kEndOfList after the last one, 2 or 3 for a broken entry.
  int Next(CentralEntry* entry);
  // The next entry's place alone, as Next finds the entry, for a walk that wants few entries whole;
  // Entry then reads the whole of the entry NextPlace passed.
  int NextPlace(EntryPlace* place);
  void Entry(CentralEntry* entry);
  void Rewind();
  // Every entry from the start, in order: 0, or 2, 3, 4 (too many to hold in memory).
  int ReadAll(std::vector<CentralEntry>* entries);
  std::uint64_t position() const { return index_; }  // entries read since Open or Rewind
  std::uint64_t start() const { return start_; }     // logical offset of the directory

 private:
  // Makes sure the next need bytes are in the buffer: mostly they are, and that is told without a call.
  bool Fill(std::size_t need) { return bufferEnd_ - bufferPos_ >= need || Refill(need); }
  bool Refill(std::size_t need);
  template <class Parse>
  int NextRecord(Parse parse);
  std::uint64_t CountEntries();
  const ZipSource* source_ = nullptr;
  DosTimeConverter times_;  // the time zone as it was when the archive was opened
  EndOfCentral end_;
  std::uint64_t start_ = 0;   // logical offset of the directory
  std::int64_t shift_ = 0;    // added to every local header offset (prepended bytes)
  std::uint64_t offset_ = 0;  // directory bytes consumed
  std::uint64_t index_ = 0;
  std::uint64_t count_ = 0;
  // Directory bytes read at a time: a few hundred entries, ample for one walk, small beside a listing.
  static constexpr std::size_t kDirectoryPiece = 64 * 1024;
  std::string buffer_;
  std::size_t bufferPos_ = 0;  // the next entry's first byte
  std::size_t bufferEnd_ = 0;  // past the last byte read
  std::size_t placed_ = 0;     // where the entry last passed starts
};

// Finds the end records and reads every central directory entry, checking every length and
// offset against the source. Returns 0, or 2 (truncated), 3 (not a ZIP / structure invalid),
// 4 (too large to hold in memory).
int ReadCentralDirectory(const ZipSource& source, CentralDirectory* out);

// Only the end records (for the volume count of a split archive before its volumes are opened).
int ReadEndOfCentral(const ZipSource& source, EndOfCentral* out);

// Parses one central directory entry at p (size bytes available), its DOS time converted by times.
// Returns the bytes it used, or 0 when the record is malformed.
std::size_t ParseCentralEntry(const unsigned char* p, std::size_t size, CentralEntry* entry, DosTimeConverter& times);
// Its place alone: false when the record is malformed, as ParseCentralEntry finds it.
bool ParseEntryPlace(const unsigned char* p, std::size_t size, EntryPlace* place);

// The fixed part of a local header and the length of name and extra that follow it.
struct LocalHeader {
  std::uint16_t versionNeeded = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint16_t nameLength = 0;
  std::uint16_t extraLength = 0;
};
// Reads the 30 fixed bytes; false when the signature is wrong.
bool ParseLocalHeader(const unsigned char* p, LocalHeader* header);

// Extra fields.
struct ExtraField {
  std::uint16_t id = 0;
  std::string_view data;
};
// The well-formed fields in order; parsing stops at the first field that overruns.
std::vector<ExtraField> ParseExtraFields(std::string_view extra);
std::string BuildExtraField(std::uint16_t id, std::string_view data);
// The extra data without any field of that id.
std::string StripExtraField(std::string_view extra, std::uint16_t id);
bool ParseAesExtra(std::string_view data, AesInfo* info);
std::string EncodeAesExtra(const AesInfo& info);  // the whole field, header included

// Writing. Each produces the complete record; Zip64 fields are added where a value does not fit
// in 32 bits (or always when forceZip64 is set), and the version needed is raised to 45 then.
std::string EncodeLocalHeader(const CentralEntry& entry, bool forceZip64);
std::string EncodeCentralHeader(const CentralEntry& entry);
std::string EncodeDataDescriptor(std::uint32_t crc32, std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                 bool zip64);
// Zip64 end record and locator (when needed) and the end record. centralEnd is the offset, within
// its volume, where the central directory ends, that is where these records start.
std::string EncodeEndRecords(const EndOfCentral& end, std::uint64_t centralEnd);

}  // namespace zipfmt
