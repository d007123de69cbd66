#include "platform/cabkit/cabinet_header.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/safefs/full_io.h"
#include "platform/winbase/byte_cursor.h"

namespace cabkit {
namespace {

constexpr std::size_t kFixedHeader = 36;
constexpr std::uint16_t kPreviousCabinet = 0x0001;
constexpr std::uint16_t kNextCabinet = 0x0002;
constexpr std::uint16_t kReservePresent = 0x0004;

// The folder index of a member that goes on from the cabinet before, into the one after, or both.
constexpr std::uint16_t kFromPrevious = 0xFFFD;
constexpr std::uint16_t kToNext = 0xFFFE;
constexpr std::uint16_t kPreviousAndNext = 0xFFFF;

// A file table entry: sizes, offset, folder, date, time and attributes, then a name of at most 255
// bytes and its NUL.
constexpr std::size_t kFileFields = 16;
constexpr std::size_t kLongestName = 256;

// The bytes of the file from at on, at most size of them (fewer where the file ends); false when they
// cannot be read.
bool ReadUpTo(int fd, std::uint64_t fileSize, std::uint64_t at, std::size_t size, std::vector<std::uint8_t>& out) {
  out.resize(at >= fileSize ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, fileSize - at)));
  return safefs::ReadFullyAt(fd, out.data(), out.size(), at);
}

// Skips a NUL-terminated text of at most kLongestName bytes with its NUL; false (and the cursor failed)
// when there is none.
bool SkipName(ByteCursor& cursor) {
  for (std::size_t i = 0; i < kLongestName; ++i) {
    if (!cursor.Ok()) return false;
    if (cursor.U8() == 0) return cursor.Ok();
  }
  return false;
}

bool ReadFileTable(int fd, std::uint64_t fileSize, std::uint32_t at, std::uint16_t count, CabinetLayout& layout) {
  std::vector<std::uint8_t> table;
  if (!ReadUpTo(fd, fileSize, at, count * (kFileFields + kLongestName), table)) return false;
  ByteCursor files(table.data(), table.size());
  for (std::uint16_t i = 0; i < count; ++i) {
    files.Skip(8);
    const std::uint16_t folder = files.U16();
    files.Skip(6);
    if (!SkipName(files)) return false;
    layout.firstFolderContinued |= folder == kFromPrevious || folder == kPreviousAndNext;
    layout.lastFolderContinues |= folder == kToNext || folder == kPreviousAndNext;
  }
  return true;
}

}  // namespace

bool ReadCabinetLayout(int fd, CabinetLayout& layout) {
  layout = CabinetLayout{};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  // The fixed fields, the reserve's sizes, a reserve of at most 64 KiB and the four names of the set.
  std::vector<std::uint8_t> header;
  if (!ReadUpTo(fd, fileSize, 0, kFixedHeader + 4 + 0xFFFF + 4 * kLongestName, header)) return false;
  ByteCursor cursor(header.data(), header.size());
  if (cursor.Text(4) != "MSCF") return false;
  cursor.Seek(16);
  const std::uint32_t fileTable = cursor.U32();
  cursor.Seek(26);
  const std::uint16_t folderCount = cursor.U16();
  const std::uint16_t fileCount = cursor.U16();
  const std::uint16_t flags = cursor.U16();
  cursor.Seek(kFixedHeader);
  layout.previousCabinet = (flags & kPreviousCabinet) != 0;
  layout.nextCabinet = (flags & kNextCabinet) != 0;
  std::uint8_t folderReserve = 0;
  if (flags & kReservePresent) {
    const std::uint16_t headerReserve = cursor.U16();
    folderReserve = cursor.U8();
    layout.dataReserve = cursor.U8();
    cursor.Skip(headerReserve);
  }
  // The names of the cabinets before and after, and of their disks.
  const int names = (layout.previousCabinet ? 2 : 0) + (layout.nextCabinet ? 2 : 0);
  for (int i = 0; i < names; ++i)
    if (!SkipName(cursor)) return false;
  if (!cursor.Ok()) return false;
  const std::size_t entry = 8 + folderReserve;
  std::vector<std::uint8_t> table;
  if (!ReadUpTo(fd, fileSize, cursor.Position(), folderCount * entry, table)) return false;
  ByteCursor folders(table.data(), table.size());
  layout.folders.resize(folderCount);
  for (FolderLayout& folder : layout.folders) {
    folder.dataOffset = folders.U32();
    folder.blockCount = folders.U16();
    folder.compression = folders.U16();
    folders.Skip(folderReserve);
  }
  return folders.Ok() && ReadFileTable(fd, fileSize, fileTable, fileCount, layout);
}

}  // namespace cabkit
