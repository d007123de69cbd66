#include "platform/cabkit/mszip_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/safefs/full_io.h"
#include "platform/winbase/byte_cursor.h"

namespace cabkit {
namespace {

constexpr std::size_t kFrame = 32 * 1024;            // a block's contents at most
constexpr std::size_t kMaxInput = kFrame + 6 * 1024;  // a block's data at most, as cabinet readers allow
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
  switch (size & 3) {
    case 3: tail |= static_cast<std::uint32_t>(*data++) << 16; [[fallthrough]];
    case 2: tail |= static_cast<std::uint32_t>(*data++) << 8; [[fallthrough]];
    case 1: tail |= *data;
  }
  return sum ^ tail;
}

MszipFolder::MszipFolder(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve)
    : fd_(fd), fileSize_(fileSize), folder_(folder), dataReserve_(dataReserve) {}

MszipFolder::~MszipFolder() {
  if (ready_) inflateEnd(&stream_);
}

bool MszipFolder::Fail(const char* text) {
  error_ = text;
  return false;
}

bool MszipFolder::Restart() {
  if (!ready_) {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return Fail("out of memory");
    ready_ = true;
  }
  nextBlock_ = 0;
  nextBlockAt_ = folder_.dataOffset;
  blockStart_ = 0;
  blockLength_ = 0;
  history_.clear();
  return true;
}

bool MszipFolder::NextBlock() {
  const std::uint64_t start = blockStart_ + blockLength_;
  // What went wrong is remembered where it happened, and the folder starts again for anything before.
  const auto damaged = [&](const char* text) {
    damagedFrom_ = std::min(damagedFrom_, start);
    Restart();
    return Fail(text);
  };
  if (start >= damagedFrom_) return false;
  if (nextBlock_ >= folder_.blockCount) return damaged("the cabinet is damaged");
  std::uint8_t header[8 + 255];
  const std::size_t headerSize = 8u + dataReserve_;
  if (nextBlockAt_ + headerSize > fileSize_ || !safefs::ReadFullyAt(fd_, header, headerSize, nextBlockAt_)) {
    return damaged("the cabinet cannot be read");
  }
  const std::uint32_t checksum = LoadLe32(header);
  const std::size_t dataSize = LoadLe16(header + 4);
  const std::size_t contentSize = LoadLe16(header + 6);
  if (dataSize < 2 || dataSize > kMaxInput || contentSize == 0 || contentSize > kFrame) {
    return damaged("the cabinet is damaged");
  }
  input_.resize(dataSize);
  if (nextBlockAt_ + headerSize + dataSize > fileSize_ || !safefs::ReadFullyAt(fd_, input_.data(), dataSize, nextBlockAt_ + headerSize)) {
    return damaged("the cabinet cannot be read");
  }
  if (checksum != 0 && DataBlockChecksum(header + 4, 4, DataBlockChecksum(input_.data(), dataSize, 0)) != checksum) {
    return damaged("a data block fails its checksum");
  }
  if (input_[0] != 'C' || input_[1] != 'K') return damaged("the compressed data is damaged");

  // The block may refer back up to 32 KiB into what the blocks before it held.
  if (blockLength_ == kFrame) {
    history_.swap(block_);
  } else if (blockLength_ > 0) {
    history_.insert(history_.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(blockLength_));
    if (history_.size() > kFrame) history_.erase(history_.begin(), history_.end() - kFrame);
  }
  block_.resize(kFrame);
  inflateReset(&stream_);
  if (!history_.empty() &&
      inflateSetDictionary(&stream_, history_.data(), static_cast<uInt>(history_.size())) != Z_OK) {
    return damaged("the compressed data is damaged");
  }
  stream_.next_in = input_.data() + 2;
  stream_.avail_in = static_cast<uInt>(dataSize - 2);
  stream_.next_out = block_.data();
  stream_.avail_out = static_cast<uInt>(contentSize);
  const int status = inflate(&stream_, Z_SYNC_FLUSH);
  if (stream_.avail_out != 0 || (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)) {
    return damaged("the compressed data is damaged");
  }
  blockStart_ = start;
  blockLength_ = contentSize;
  nextBlockAt_ += headerSize + dataSize;
  ++nextBlock_;
  return true;
}

bool MszipFolder::Copy(std::uint32_t offset, std::uint32_t length, int out) {
  const std::uint64_t end = static_cast<std::uint64_t>(offset) + length;
  if (end > damagedFrom_) return false;
  if (!ready_ || offset < blockStart_) {
    if (!Restart()) return false;
  }
  std::uint64_t at = offset;
  while (at < end) {
    if (at >= blockStart_ + blockLength_) {
      if (!NextBlock()) return false;
      continue;
    }
    const std::size_t from = static_cast<std::size_t>(at - blockStart_);
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, blockLength_ - from));
    if (safefs::WriteFully(out, block_.data() + from, count) != 0) return Fail("a file cannot be written");
    at += count;
  }
  return true;
}

}  // namespace cabkit
