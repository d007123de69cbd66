// One member header of an LHA archive (levels 0 to 3), read with every size checked against the
// bytes that are there, and the member's span (header plus data) that the writer copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Random access to an archive's bytes: a file or, for tests and fuzzing, memory.
class CLhaSource {
 public:
  virtual ~CLhaSource() = default;
  virtual std::uint64_t Size() const = 0;
  // False unless all size bytes at offset were read.
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const = 0;
};

// A file read through one window of its bytes: the decoder asks for a few bytes at a time, front to
// back, so nearly every read is a copy from the window, which moves on with one positioned read.
class CLhaFileSource : public CLhaSource {
 public:
  explicit CLhaFileSource(std::FILE* file);
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const override;
  // The reads that follow lie in [offset, end): where that span fits the window it is read whole,
  // and no further. A failed read leaves the window empty for ReadAt to report.
  void ReadAhead(std::uint64_t offset, std::uint64_t end) const;

 private:
  static constexpr std::size_t kWindow = 256 * 1024;

  int fd_ = -1;
  std::uint64_t size_ = 0;
  mutable std::vector<std::uint8_t> window_;
  mutable std::uint64_t windowOffset_ = 0;
  mutable std::size_t windowLength_ = 0;
};

class CLhaMemorySource : public CLhaSource {
 public:
  CLhaMemorySource(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

struct LhaMemberHeader {
  std::uint64_t offset = 0;          // where the header starts
  std::uint64_t dataOffset = 0;      // where the member's data starts
  std::uint64_t compressedSize = 0;  // data bytes only
  std::uint64_t originalSize = 0;
  std::uint8_t level = 0;
  char method[6] = {};  // "-lh5-"
  std::uint16_t crc = 0;
  bool hasCrc = true;             // a level-0 header may end before its CRC field
  std::uint8_t osType = 0;        // 'M' MS-DOS, 'U' Unix, ... 0 when the header does not say
  std::uint8_t attributes = 0;    // MS-DOS attribute byte
  std::uint32_t dosDateTime = 0;  // date << 16 | time, when hasDosTime
  bool hasDosTime = false;
  std::int64_t unixTime = 0;   // when !hasDosTime
  std::uint16_t unixMode = 0;  // when hasUnixMode
  bool hasUnixMode = false;
  // Raw name bytes: the folder part with 0xFF between components (from a folder extension), and the
  // file name field or extension, which in levels 0 and 1 may hold a whole path itself.
  std::string folderBytes;
  std::string nameBytes;
  // The same in UTF-16LE (0xFFFF, "\\" or "/" between folders), when the header has them: they win
  // over the bytes above.
  std::string utf16Folder;
  std::string utf16Name;
  bool hasUtf16Folder = false;
  bool hasUtf16Name = false;

  bool dataCut = false;  // the data runs past the end of the file: the member lists, its data fails

  std::uint64_t End() const { return dataOffset + compressedSize; }
  bool IsFolder() const;
};

enum class LhaHeaderResult { Member, End, Damaged };

// Reads the header at offset. End for the closing zero byte or the end of the bytes; Damaged for a
// header that does not fit or has a bad checksum or CRC. A member whose data runs past the end is a
// Member with dataCut set, and the end of the bytes follows it.
LhaHeaderResult ReadLhaHeader(const CLhaSource& source, std::uint64_t offset, LhaMemberHeader& header);

// The stored path in UTF-8 with "/" between components. UTF-16 names are taken when the header has
// them; otherwise the bytes are Shift_JIS or code page 437 unless the header comes from Unix and they
// are UTF-8. "\" and 0xFF separate folders in level-0 and level-1 names whatever their origin (the
// field was made for MS-DOS paths), and "\" in the other names not from Unix.
std::string LhaMemberName(const LhaMemberHeader& header);
