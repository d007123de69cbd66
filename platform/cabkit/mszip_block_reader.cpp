/*
 * Walks a folder's block headers in file order and, apart from that, loads, checks and inflates a
 * single block's data. MszipBlockReader::Next fills a BlockInput with sizes and positions;
 * ReadBlockData then loads the bytes, which CheckData must accept before Inflate skips their two
 * signature bytes. The reader carries its position from call to call, while an inflater carries
 * nothing from block to block but its allocated state.
 */
#include "platform/cabkit/mszip_block_reader.h"

#include <isa-l/igzip_lib.h>

#include <cstring>

#include "platform/safefs/full_io.h"
#include "platform/winbase/byte_cursor.h"

namespace cabkit {

std::uint32_t DataBlockChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed) {
  std::uint32_t sum = seed;
  for (std::size_t words = size / 4; words > 0; --words, data += 4) sum ^= LoadLe32(data);
  std::uint32_t tail = 0;
  // The first leftover byte lands highest, unlike in the little-endian words above: 01 02 03 gives
  // 0x010203.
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

MszipBlockReader::MszipBlockReader(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve)
    : fd_(fd), fileSize_(fileSize), folder_(folder), dataReserve_(dataReserve), nextBlockAt_(folder.dataOffset) {}

bool MszipBlockReader::Fail(const char* text) {
  error_ = text;
  return false;
}

bool MszipBlockReader::Next(BlockInput& block) {
  if (nextBlock_ >= folder_.blockCount) return Fail("the cabinet is damaged");
  std::uint8_t header[8];
  const std::uint64_t dataAt = nextBlockAt_ + sizeof header + dataReserve_;
  if (dataAt > fileSize_ || !safefs::ReadFullyAt(fd_, header, sizeof header, nextBlockAt_)) {
    return Fail("the cabinet cannot be read");
  }
  const std::size_t dataSize = LoadLe16(header + 4);
  const std::size_t contentSize = LoadLe16(header + 6);
  // The lower bound of 2 leaves room for the signature, which Inflate subtracts from the data's
  // size.
  if (dataSize < 2 || dataSize > kMszipMaxInput || contentSize == 0 || contentSize > kMszipFrame) {
    return Fail("the cabinet is damaged");
  }
  if (dataAt + dataSize > fileSize_) return Fail("the cabinet cannot be read");
  // The position moves only once every check has passed, so after a failure it still names the
  // block that failed. With no reserve, a header at 100 and 500 data bytes put the data at 108 and
  // the next header at 608.
  block.start = nextStart_;
  block.contentSize = contentSize;
  block.checksum = LoadLe32(header);
  std::memcpy(block.sizeFields, header + 4, sizeof block.sizeFields);
  block.dataAt = dataAt;
  block.dataSize = dataSize;
  nextStart_ += contentSize;
  nextBlockAt_ = dataAt + dataSize;
  ++nextBlock_;
  return true;
}

bool ReadBlockData(int fd, BlockInput& block) {
  block.data.resize(block.dataSize);
  return safefs::ReadFullyAt(fd, block.data.data(), block.data.size(), block.dataAt);
}

BlockInflater::BlockInflater() : state_(std::make_unique<inflate_state>()) { isal_inflate_init(state_.get()); }

BlockInflater::~BlockInflater() = default;

const char* BlockInflater::CheckData(const BlockInput& block) {
  const std::vector<std::uint8_t>& data = block.data;
  // The data's sum seeds the one over the size fields, which chains the two ranges without joining
  // them in a buffer.
  if (block.checksum != 0 &&
      DataBlockChecksum(block.sizeFields, 4, DataBlockChecksum(data.data(), data.size(), 0)) != block.checksum) {
    return "a data block fails its checksum";
  }
  if (data.size() < 2 || data[0] != 'C' || data[1] != 'K') return "the compressed data is damaged";
  return nullptr;
}

bool BlockInflater::Inflate(const BlockInput& block, std::span<const std::uint8_t> history,
                            std::vector<std::uint8_t>& out) {
  inflate_state& state = *state_;
  // Clears what the previous block left, including a stream that failed midway.
  isal_inflate_reset(&state);
  // The inflater copies the dictionary in and never writes through the pointer.
  if (!history.empty() && isal_inflate_set_dict(&state, const_cast<std::uint8_t*>(history.data()),
                                                static_cast<std::uint32_t>(history.size())) != COMP_OK) {
    return false;
  }
  out.resize(block.contentSize);
  state.next_in = const_cast<std::uint8_t*>(block.data.data()) + 2;
  state.avail_in = static_cast<std::uint32_t>(block.data.size() - 2);
  state.next_out = out.data();
  state.avail_out = static_cast<std::uint32_t>(out.size());
  // Output that falls short is a failure too: 32000 bytes of a stated 32768 leave avail_out at
  // 768.
  return isal_inflate(&state) >= 0 && state.avail_out == 0;
}

}  // namespace cabkit
