/*
 * Reads the folder table of a lone cabinet, then copies byte ranges of one MSZIP folder's contents
 * to a descriptor. Copy walks the range and calls NextBlock whenever it passes the current block;
 * NextBlock creates the pipeline on demand and takes the next block from it. Both share
 * blockStart_ and block_, which move forward until Restart resets them, and damagedFrom_, which
 * outlives restarts.
 */
#include "platform/cabkit/mszip_folder.h"

#include <algorithm>
#include <exception>

#include "platform/cabkit/mszip_block_pipeline.h"
#include "platform/safefs/full_io.h"
#include "platform/winbase/byte_cursor.h"

namespace cabkit {
namespace {

// Stands in for a block before the first one is fetched: its size of 0 makes NextBlock start at 0
// and Copy fetch at once.
const std::vector<std::uint8_t> kNoBlock;

constexpr std::size_t kFixedHeader = 36;
constexpr std::uint16_t kOtherCabinets = 0x0003;  // a previous or a next cabinet of a set
constexpr std::uint16_t kReservePresent = 0x0004;

}  // namespace

bool ReadSingleCabinetLayout(int fd, CabinetLayout& layout) {
  std::uint8_t header[kFixedHeader + 4] = {};
  if (!safefs::ReadFullyAt(fd, header, kFixedHeader, 0)) return false;
  ByteCursor fixed(header, kFixedHeader);
  if (fixed.Text(4) != "MSCF") return false;
  fixed.Seek(26);
  const std::uint16_t folderCount = fixed.U16();
  fixed.Skip(2);  // the number of files
  const std::uint16_t flags = fixed.U16();
  if (!fixed.Ok() || (flags & kOtherCabinets) != 0) return false;
  std::uint64_t folderTable = kFixedHeader;
  std::uint8_t folderReserve = 0;
  layout.dataReserve = 0;
  if (flags & kReservePresent) {
    if (!safefs::ReadFullyAt(fd, header + kFixedHeader, 4, kFixedHeader)) return false;
    ByteCursor sizes(header + kFixedHeader, 4);
    const std::uint16_t headerReserve = sizes.U16();
    folderReserve = sizes.U8();
    layout.dataReserve = sizes.U8();
    // With a header reserve of 20 bytes the table starts at 36 + 4 + 20 = 60.
    folderTable += 4 + headerReserve;
  }
  const std::size_t entry = 8 + folderReserve;
  std::vector<std::uint8_t> table(folderCount * entry);
  if (!safefs::ReadFullyAt(fd, table.data(), table.size(), folderTable)) return false;
  ByteCursor folders(table.data(), table.size());
  layout.folders.resize(folderCount);
  for (FolderLayout& folder : layout.folders) {
    folder.dataOffset = folders.U32();
    folder.blockCount = folders.U16();
    folder.compression = folders.U16();
    folders.Skip(folderReserve);
  }
  return folders.Ok();
}

std::uint32_t DataBlockChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed) {
  std::uint32_t sum = seed;
  for (std::size_t words = size / 4; words > 0; --words, data += 4) sum ^= LoadLe32(data);
  std::uint32_t tail = 0;
  // Leftover bytes go in with the first one highest, unlike the little-endian words above: 01 02
  // 03 gives 0x010203.
  switch (size & 3) {
    case 3:
      tail |= static_cast<std::uint32_t>(*data++) << 16;
      [[fallthrough]];
    case 2:
      tail |= static_cast<std::uint32_t>(*data++) << 8;
      [[fallthrough]];
    case 1:
      tail |= *data;
  }
  return sum ^ tail;
}

MszipFolder::MszipFolder(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve)
    : fd_(fd), fileSize_(fileSize), folder_(folder), dataReserve_(dataReserve), block_(&kNoBlock) {}

// Defined here because the header only forward-declares MszipBlockPipeline, and unique_ptr needs
// the complete type to delete it.
MszipFolder::~MszipFolder() = default;

bool MszipFolder::Fail(const char* text) {
  error_ = text;
  return false;
}

void MszipFolder::Restart() {
  ahead_.reset();
  blockStart_ = 0;
  // The old block belonged to the pipeline just dropped, so the pointer must not outlive it.
  block_ = &kNoBlock;
}

bool MszipFolder::NextBlock() {
  const std::uint64_t start = blockStart_ + block_->size();
  if (start >= damagedFrom_) return false;
  if (!ahead_) {
    try {
      ahead_ = std::make_unique<MszipBlockPipeline>(fd_, fileSize_, folder_, dataReserve_);
    } catch (const std::exception&) {  // no memory or no thread left
      // damagedFrom_ stays as it was, so a later Copy may try again.
      return Fail("out of memory");
    }
  }
  std::uint64_t failedAt = 0;
  std::string error;
  if (ahead_->Next(blockStart_, block_, failedAt, error)) return true;
  // What went wrong is remembered where it happened, and the folder starts again for anything before.
  damagedFrom_ = std::min(damagedFrom_, failedAt);
  Restart();
  error_ = error;
  return false;
}

bool MszipFolder::Copy(std::uint32_t offset, std::uint32_t length, int out) {
  // Summed in 64 bits, as two 32-bit values could wrap.
  const std::uint64_t end = static_cast<std::uint64_t>(offset) + length;
  writeError_ = 0;
  // Refused before anything is written, with error_ left alone. With damage from 65536, 60000 +
  // 10000 is refused while 100 + 65000 goes on.
  if (end > damagedFrom_) return false;
  if (offset < blockStart_) Restart();
  std::uint64_t at = offset;
  while (at < end) {
    if (at >= blockStart_ + block_->size()) {
      if (!NextBlock()) return false;
      continue;
    }
    const std::size_t from = static_cast<std::size_t>(at - blockStart_);
    // For offset 32760 and length 70000, a first block of 32768 bytes gives 8 bytes here; the rest
    // comes from later blocks.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, block_->size() - from));
    if ((writeError_ = safefs::WriteFully(out, block_->data() + from, count)) != 0)
      return Fail("a file cannot be written");
    at += count;
  }
  return true;
}

}  // namespace cabkit
