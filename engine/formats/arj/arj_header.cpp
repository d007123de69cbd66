/*
 * Locates an archive's main header and parses headers one at a time, with the position of the open
 * file as the state the functions share. FindMainHeader leaves the file on the header id, and
 * ReadHeader consumes a header from there up to the entry's data. SkipEntryData then moves to the
 * next header, so a walk alternates the two until kEnd or kBad. Names and comments leave here as
 * UTF-8.
 */
#include "engine/formats/arj/arj_header.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/winbase/bstr.h"
#include "platform/winbase/byte_cursor.h"
#include "platform/winbase/cp437.h"

namespace arj {
namespace {

constexpr std::uint16_t kHeaderId = 0xEA60;
constexpr std::size_t kFixedFieldsSize = 30;  // the fields every entry header holds before its name

// ARJ hosts whose paths are written with "\" (MS-DOS, OS/2, Atari ST, the Windows ports, ...): every
// host but UNIX and NeXT.
bool BackslashSeparates(std::uint8_t host) { return host != kHostUnix && host != 8; }

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
}

// Decoding replaces every malformed sequence, so only valid UTF-8 comes back unchanged.
bool IsUtf8(const std::string& bytes) { return Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes; }

// Stored text to UTF-8: MS-DOS wrote code page 437; other hosts wrote their own encoding, which on
// the systems that make ARJ archives today is UTF-8, and CP437 is the fallback for anything else.
std::string DecodeText(const std::string& bytes, std::uint8_t host) {
  if (host != kHostMsDos && IsUtf8(bytes)) return bytes;
  return Cp437ToUtf8(bytes);
}

std::string RecordName(std::string name, std::uint8_t host) {
  // On UNIX and NeXT hosts a "\" is an ordinary name character and stays.
  if (BackslashSeparates(host)) std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The NUL-terminated text at offset; it ends with the header when the NUL is missing.
std::string TextAt(const std::uint8_t* data, std::size_t size, std::size_t& offset) {
  std::string text;
  while (offset < size && data[offset] != 0) text.push_back(static_cast<char>(data[offset++]));
  // Stepping over the NUL puts offset at the next text, which is how the comment is read after the
  // name; at the end of the header a further call returns an empty text.
  if (offset < size) ++offset;
  return text;
}

bool ReadBytes(std::FILE* file, void* buffer, std::size_t count) { return std::fread(buffer, 1, count, file) == count; }

long FileLength(std::FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  return std::fseek(file, here, SEEK_SET) == 0 ? length : -1;
}

}  // namespace

bool FindMainHeader(std::FILE* file) {
  const long start = std::ftell(file);
  const long length = FileLength(file);
  if (start < 0 || length < 0) return false;
  // The limit counts from the start of the file, not from the current position; the 2 leaves room
  // for both id bytes.
  const long end = std::min(length - 2, kMainHeaderSearchLimit);
  if (end <= start) return false;
  // Every candidate with its header and CRC lies within the bytes after it.
  std::vector<std::uint8_t> head(
      static_cast<std::size_t>(std::min(length - start, end - start + 4 + static_cast<long>(kMaxBasicHeaderSize) + 4)));
  if (!ReadBytes(file, head.data(), head.size())) return false;
  for (std::size_t at = 0; at + start < static_cast<std::size_t>(end); ++at) {
    if (head[at] != 0x60 || at + 1 >= head.size() || head[at + 1] != 0xEA) continue;
    if (at + 4 > head.size()) break;
    const std::size_t size = LoadLe16(&head[at + 2]);
    // The id bytes can occur by chance in the code of a self-extractor, so an impossible size only
    // moves the search on. Size 0 is the end marker and cannot be a main header.
    if (size == 0 || size > kMaxBasicHeaderSize || at + 4 + size + 4 > head.size()) continue;
    if (Crc32(&head[at + 4], size) == LoadLe32(&head[at + 4 + size])) {
      return std::fseek(file, start + static_cast<long>(at), SEEK_SET) == 0;
    }
  }
  return false;
}

HeaderRead ReadHeader(std::FILE* file, CArjHeader& header) {
  std::array<std::uint8_t, 4> prefix;
  if (!ReadBytes(file, prefix.data(), prefix.size()) || LoadLe16(&prefix[0]) != kHeaderId) {
    return HeaderRead::kBad;
  }
  const std::size_t size = LoadLe16(&prefix[2]);
  if (size == 0) return HeaderRead::kEnd;
  if (size > kMaxBasicHeaderSize) return HeaderRead::kBad;
  // The 4 extra bytes hold the CRC stored right after the header.
  std::array<std::uint8_t, kMaxBasicHeaderSize + 4> basic;
  if (!ReadBytes(file, basic.data(), size + 4)) return HeaderRead::kBad;
  if (Crc32(basic.data(), size) != LoadLe32(&basic[size])) return HeaderRead::kBad;

  const std::uint8_t* b = basic.data();
  header = CArjHeader{};
  header.firstHeaderSize = b[0];
  // The name starts at firstHeaderSize, so a longer first header is accepted and its extra fields
  // are passed over: with 34, bytes 30 to 33 are ignored.
  if (size < kFixedFieldsSize || header.firstHeaderSize < kFixedFieldsSize || header.firstHeaderSize > size) {
    return HeaderRead::kBad;
  }
  header.archiverVersion = b[1];
  header.minVersionToExtract = b[2];
  header.hostSystem = b[3];
  header.flags = b[4];
  header.method = b[5];
  header.fileType = b[6];
  header.modified = LoadLe32(b + 8);
  header.compressedSize = LoadLe32(b + 12);
  header.originalSize = LoadLe32(b + 16);
  header.crc = LoadLe32(b + 20);
  header.entryNamePosition = LoadLe16(b + 24);
  header.fileAttributes = LoadLe16(b + 26);
  // With the top bit clear, both sizes stay positive when converted to a signed 32-bit value, as
  // SkipEntryData needs for its seek.
  if (header.compressedSize > 0x7FFFFFFFu || header.originalSize > 0x7FFFFFFFu) return HeaderRead::kBad;

  std::size_t offset = header.firstHeaderSize;
  const std::string storedName = TextAt(b, size, offset);
  const std::string storedComment = TextAt(b, size, offset);
  // The text is decoded before separators are replaced, since in UTF-8 the byte of "\" never
  // occurs inside a longer character.
  header.name = RecordName(DecodeText(storedName, header.hostSystem), header.hostSystem);
  header.comment = DecodeText(storedComment, header.hostSystem);

  const long length = FileLength(file);
  for (;;) {
    std::array<std::uint8_t, 2> extended;
    if (!ReadBytes(file, extended.data(), extended.size())) return HeaderRead::kBad;
    const long extendedSize = LoadLe16(extended.data());
    if (extendedSize == 0) break;
    const long here = std::ftell(file);
    // A seek past the end of the file can succeed, so the size is compared with the bytes left.
    // The 4 is the extended header's CRC, which is skipped without being checked: size 10 moves 14
    // bytes on.
    if (here < 0 || extendedSize + 4 > length - here) return HeaderRead::kBad;
    if (std::fseek(file, extendedSize + 4, SEEK_CUR) != 0) return HeaderRead::kBad;
  }
  header.dataOffset = std::ftell(file);
  return header.dataOffset >= 0 ? HeaderRead::kHeader : HeaderRead::kBad;
}

// Seeks from dataOffset, so it works wherever reading the data left the file. Data cut short may
// go unnoticed here and then makes the next ReadHeader return kBad.
bool SkipEntryData(std::FILE* file, const CArjHeader& header) {
  return std::fseek(file, header.dataOffset + static_cast<long>(header.compressedSize), SEEK_SET) == 0;
}

// Directories, volume labels and comment headers give false too, so a caller has to handle those
// by fileType.
bool IsExtractable(const CArjHeader& header) {
  if (header.minVersionToExtract > 3 || (header.flags & Flag::kGarbled) != 0) return false;
  if (header.method > 4 || (header.method == 4 && header.archiverVersion == 1)) return false;
  return header.fileType == FileType::kBinary || header.fileType == FileType::kText;
}

}  // namespace arj
