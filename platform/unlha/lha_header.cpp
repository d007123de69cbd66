#include "platform/unlha/lha_header.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/safefs/full_io.h"
#include "platform/unlha/lha_crc16.h"
#include "platform/unlha/lha_names.h"
#include "platform/winbase/bstr.h"
#include "platform/winbase/byte_cursor.h"

namespace {

constexpr std::size_t kMaxLevel3Header = 1u << 20;

// One extension: its type byte and data (without the trailing size of the next one).
void ApplyExtension(std::uint8_t type, const std::uint8_t* data, std::size_t size, LhaMemberHeader& header) {
  switch (type) {
    case 0x01:
      header.nameBytes.assign(reinterpret_cast<const char*>(data), size);
      break;
    case 0x02:
      header.folderBytes.assign(reinterpret_cast<const char*>(data), size);
      break;
    case 0x44:
      header.utf16Name.assign(reinterpret_cast<const char*>(data), size);
      header.hasUtf16Name = true;
      break;
    case 0x45:
      header.utf16Folder.assign(reinterpret_cast<const char*>(data), size);
      header.hasUtf16Folder = true;
      break;
    case 0x40:
      if (size >= 2) header.attributes = data[0];
      break;
    case 0x50:
      if (size >= 2) {
        header.unixMode = LoadLe16(data);
        header.hasUnixMode = true;
      }
      break;
    case 0x42:
      // The sizes of a member of 4 GiB or more, whose 32-bit fields hold only their low part: the
      // packed size, then the original size.
      if (size >= 16) {
        header.compressedSize = LoadLe64(data);
        header.originalSize = LoadLe64(data + 8);
      }
      break;
    case 0x54:
      if (size >= 4) {
        header.unixTime = LoadLe32(data);
        header.hasDosTime = false;
      }
      break;
    default:
      break;
  }
}

// A UTF-16LE name or folder path: 0xFFFF (as 0xFF in the byte form) or "\\" between components, as
// its writers put them.
std::string Utf16PathText(const std::string& bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = LoadLe16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2 * i);
    units[i] = unit == 0xFFFF || unit == u'\\' ? u'/' : unit;
  }
  while (!units.empty() && units.back() == 0) units.pop_back();
  return Utf16ToUtf8(units);
}

// Extensions in memory (levels 2 and 3): each is type, data and the size of the next, whose first
// size comes from the base header. False when one does not fit inside the header.
bool WalkExtensions(const std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t nextSize,
                    std::size_t sizeWidth, LhaMemberHeader& header, std::size_t* crcAt) {
  while (nextSize != 0) {
    if (nextSize < 1 + sizeWidth || nextSize > bytes.size() - at) return false;
    const std::uint8_t* ext = bytes.data() + at;
    const std::size_t dataSize = static_cast<std::size_t>(nextSize) - 1 - sizeWidth;
    if (ext[0] == 0x00 && dataSize >= 2 && crcAt != nullptr) *crcAt = at + 1;
    ApplyExtension(ext[0], ext + 1, dataSize, header);
    const std::uint8_t* next = ext + 1 + dataSize;
    at += static_cast<std::size_t>(nextSize);
    nextSize = sizeWidth == 2 ? LoadLe16(next) : LoadLe32(next);
  }
  return true;
}

LhaHeaderResult ReadOldLevels(const CLhaSource& source, std::uint64_t offset, const std::uint8_t* head,
                              LhaMemberHeader& header) {
  const std::size_t baseSize = static_cast<std::size_t>(head[0]) + 2;
  std::vector<std::uint8_t> base(baseSize);
  if (baseSize < 22 || !source.ReadAt(offset, base.data(), baseSize)) return LhaHeaderResult::Damaged;
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < baseSize; ++i) sum = static_cast<std::uint8_t>(sum + base[i]);
  if (sum != base[1]) return LhaHeaderResult::Damaged;
  const std::size_t nameLength = base[21];
  const std::size_t afterName = 22 + nameLength;
  const bool level1 = header.level == 1;
  // The oldest level-0 writers end the header with the name, without the data's CRC.
  header.hasCrc = afterName != baseSize || level1;
  if (header.hasCrc && afterName + 2 + (level1 ? 3 : 0) > baseSize) return LhaHeaderResult::Damaged;
  // The name ends at a NUL: Amiga writers put the file's comment after it.
  const auto* name = reinterpret_cast<const char*>(base.data() + 22);
  header.nameBytes.assign(name, std::find(name, name + nameLength, '\0'));
  if (header.hasCrc) header.crc = LoadLe16(base.data() + afterName);
  header.attributes = base[19];
  header.dosDateTime = LoadLe32(base.data() + 15);
  header.hasDosTime = true;
  header.osType = afterName + 2 < baseSize ? base[afterName + 2] : 0;
  // LHa for UNIX follows the OS id of a level-0 header with a minor version, the Unix time, the mode,
  // the user and the group; LHa for OS-9/68k with the same version and time, then its own fields.
  const std::size_t extendedArea = header.hasCrc ? baseSize - (afterName + 2) : 0;
  if (!level1 && (header.osType == 'U' || header.osType == 'K') && extendedArea >= 6) {
    header.unixTime = LoadLe32(base.data() + afterName + 4);
    header.hasDosTime = false;
  }
  if (!level1 && header.osType == 'U' && extendedArea >= 12) {
    header.unixMode = LoadLe16(base.data() + afterName + 8);
    header.hasUnixMode = header.unixMode != 0;
  }
  std::uint64_t packed = LoadLe32(base.data() + 7);
  std::uint64_t at = offset + baseSize;
  if (level1) {
    // The extensions follow the base header and are counted in the packed size.
    std::uint64_t nextSize = LoadLe16(base.data() + baseSize - 2);
    std::vector<std::uint8_t> ext;
    while (nextSize != 0) {
      if (nextSize < 3 || nextSize > packed) return LhaHeaderResult::Damaged;
      ext.resize(static_cast<std::size_t>(nextSize));
      if (!source.ReadAt(at, ext.data(), ext.size())) return LhaHeaderResult::Damaged;
      ApplyExtension(ext[0], ext.data() + 1, ext.size() - 3, header);
      packed -= nextSize;
      at += nextSize;
      nextSize = LoadLe16(ext.data() + ext.size() - 2);
    }
  }
  header.dataOffset = at;
  header.compressedSize = packed;
  return LhaHeaderResult::Member;
}

// A level-2 or level-3 header of `total` bytes at offset.
LhaHeaderResult ReadNewHeader(const CLhaSource& source, std::uint64_t offset, std::uint64_t total,
                              LhaMemberHeader& header) {
  const bool level3 = header.level == 3;
  const std::size_t sizeWidth = level3 ? 4 : 2;
  const std::size_t fixed = level3 ? 32 : 26;
  if (total < fixed) return LhaHeaderResult::Damaged;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total));
  if (!source.ReadAt(offset, bytes.data(), bytes.size())) return LhaHeaderResult::Damaged;
  header.crc = LoadLe16(bytes.data() + 21);
  header.osType = bytes[23];
  header.unixTime = LoadLe32(bytes.data() + 15);
  header.hasDosTime = false;
  header.compressedSize = LoadLe32(bytes.data() + 7);  // unless an extension gives 64-bit sizes
  const std::uint64_t firstExt = level3 ? LoadLe32(bytes.data() + 28) : LoadLe16(bytes.data() + 24);
  std::size_t crcAt = 0;
  if (!WalkExtensions(bytes, fixed, firstExt, sizeWidth, header, &crcAt)) return LhaHeaderResult::Damaged;
  if (crcAt != 0) {
    const std::uint16_t stored = LoadLe16(bytes.data() + crcAt);
    bytes[crcAt] = bytes[crcAt + 1] = 0;
    if (LhaCrc16(0, bytes.data(), bytes.size()) != stored) return LhaHeaderResult::Damaged;
  }
  header.dataOffset = offset + total;
  return LhaHeaderResult::Member;
}

LhaHeaderResult ReadNewLevels(const CLhaSource& source, std::uint64_t offset, const std::uint8_t* head,
                              LhaMemberHeader& header) {
  const bool level3 = header.level == 3;
  const std::uint64_t total = level3 ? LoadLe32(head + 24) : LoadLe16(head);
  if (level3 && (LoadLe16(head) != 4 || total > kMaxLevel3Header)) return LhaHeaderResult::Damaged;
  const LhaHeaderResult read = ReadNewHeader(source, offset, total, header);
  // LHa for OS-9/68k leaves the last two bytes of a level-2 header out of its length.
  if (read == LhaHeaderResult::Damaged && !level3 && head[23] == 'K')
    return ReadNewHeader(source, offset, total + 2, header);
  return read;
}

}  // namespace

CLhaFileSource::CLhaFileSource(std::FILE* file) : fd_(file != nullptr ? fileno(file) : -1) {
  struct stat info {};
  if (fd_ >= 0 && ::fstat(fd_, &info) == 0) size_ = static_cast<std::uint64_t>(info.st_size);
}

bool CLhaFileSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
  if (offset > size_ || size > size_ - offset) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (size >= kWindow) return safefs::ReadFullyAt(fd_, out, size, offset);
  if (offset < windowOffset_ || offset + size > windowOffset_ + windowLength_) {
    window_.resize(kWindow);
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - offset));
    windowLength_ = 0;
    if (!safefs::ReadFullyAt(fd_, window_.data(), length, offset)) return false;
    windowOffset_ = offset;
    windowLength_ = length;
  }
  std::memcpy(out, window_.data() + (offset - windowOffset_), size);
  return true;
}

void CLhaFileSource::ReadAhead(std::uint64_t offset, std::uint64_t end) const {
  if (offset >= end || end > size_ || end - offset > kWindow) return;
  if (offset >= windowOffset_ && end <= windowOffset_ + windowLength_) return;
  window_.resize(kWindow);
  const std::size_t length = static_cast<std::size_t>(end - offset);
  windowLength_ = 0;
  if (!safefs::ReadFullyAt(fd_, window_.data(), length, offset)) return;
  windowOffset_ = offset;
  windowLength_ = length;
}

bool CLhaMemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
  if (offset > size_ || size > size_ - offset) return false;
  std::memcpy(buffer, data_ + offset, size);
  return true;
}

bool LhaMemberHeader::IsFolder() const { return std::memcmp(method, "-lhd-", 5) == 0; }

LhaHeaderResult ReadLhaHeader(const CLhaSource& source, std::uint64_t offset, LhaMemberHeader& header) {
  header = LhaMemberHeader{};
  header.offset = offset;
  std::uint8_t first = 0;
  if (offset >= source.Size() || !source.ReadAt(offset, &first, 1) || first == 0) return LhaHeaderResult::End;
  std::uint8_t head[32] = {};
  if (!source.ReadAt(offset, head, 22)) return LhaHeaderResult::Damaged;
  if (head[2] != '-' || head[6] != '-') return LhaHeaderResult::Damaged;
  std::memcpy(header.method, head + 2, 5);
  header.originalSize = LoadLe32(head + 11);
  header.level = head[20];
  LhaHeaderResult result = LhaHeaderResult::Damaged;
  if (header.level <= 1) {
    result = ReadOldLevels(source, offset, head, header);
  } else if (header.level <= 3) {
    if (source.ReadAt(offset, head, header.level == 3 ? 32 : 26)) result = ReadNewLevels(source, offset, head, header);
  }
  if (result != LhaHeaderResult::Member) return result;
  if (header.dataOffset > source.Size()) return LhaHeaderResult::Damaged;
  header.dataCut = header.compressedSize > source.Size() - header.dataOffset;
  return result;
}

std::string LhaMemberName(const LhaMemberHeader& header) {
  const bool backslashSeparates = header.level <= 1 || header.osType != 'U';
  const auto slashed = [&](std::string text) {
    if (backslashSeparates) std::replace(text.begin(), text.end(), '\\', '/');
    return text;
  };
  const auto folderPart = [](std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
  };
  // 0xFF separates folders in the folder extension, and in the level-0 and level-1 names of
  // LHa for UNIX; it is no character of Shift_JIS.
  const auto ffSlashed = [](std::string text) {
    std::replace(text.begin(), text.end(), '\xFF', '/');
    return text;
  };
  const std::string legacyFolder = ffSlashed(header.folderBytes);
  const std::string legacyName = header.level <= 1 ? ffSlashed(header.nameBytes) : header.nameBytes;
  if (!header.hasUtf16Name && !header.hasUtf16Folder) {
    // The folder components and the name are decoded together, so one encoding holds for the path.
    std::string joined = legacyName.empty() ? legacyFolder : folderPart(legacyFolder) + legacyName;
    return slashed(DecodeLhaText(joined, header.osType));
  }
  const std::string folder =
      header.hasUtf16Folder ? Utf16PathText(header.utf16Folder) : slashed(DecodeLhaText(legacyFolder, header.osType));
  const std::string name =
      header.hasUtf16Name ? Utf16PathText(header.utf16Name) : slashed(DecodeLhaText(legacyName, header.osType));
  return name.empty() ? folder : folderPart(folder) + name;
}
