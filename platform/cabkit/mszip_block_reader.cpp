#include "platform/cabkit/mszip_block_reader.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>

#include "platform/safefs/full_io.h"
#include "platform/winbase/byte_cursor.h"

namespace cabkit {

MszipBlockReader::MszipBlockReader(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve)
    : fd_(fd), fileSize_(fileSize), folder_(folder), dataReserve_(dataReserve), nextBlockAt_(folder.dataOffset) {}

MszipBlockReader::~MszipBlockReader() = default;

bool MszipBlockReader::Fail(const char* text) {
  error_ = text;
  return false;
}

bool MszipBlockReader::Next(DecodedBlock& block) {
  if (!state_) {
    state_ = std::make_unique<inflate_state>();
    isal_inflate_init(state_.get());
  }
  if (nextBlock_ >= folder_.blockCount) return Fail("the cabinet is damaged");
  std::uint8_t header[8 + 255];
  const std::size_t headerSize = 8u + dataReserve_;
  if (nextBlockAt_ + headerSize > fileSize_ || !safefs::ReadFullyAt(fd_, header, headerSize, nextBlockAt_)) {
    return Fail("the cabinet cannot be read");
  }
  const std::uint32_t checksum = LoadLe32(header);
  const std::size_t dataSize = LoadLe16(header + 4);
  const std::size_t contentSize = LoadLe16(header + 6);
  if (dataSize < 2 || dataSize > kMszipMaxInput || contentSize == 0 || contentSize > kMszipFrame) {
    return Fail("the cabinet is damaged");
  }
  input_.resize(dataSize);
  if (nextBlockAt_ + headerSize + dataSize > fileSize_ ||
      !safefs::ReadFullyAt(fd_, input_.data(), dataSize, nextBlockAt_ + headerSize)) {
    return Fail("the cabinet cannot be read");
  }
  if (checksum != 0 && DataBlockChecksum(header + 4, 4, DataBlockChecksum(input_.data(), dataSize, 0)) != checksum) {
    return Fail("a data block fails its checksum");
  }
  if (input_[0] != 'C' || input_[1] != 'K') return Fail("the compressed data is damaged");

  // The block may refer back up to 32 KiB into what the blocks before it held.
  inflate_state& state = *state_;
  isal_inflate_reset(&state);
  if (!history_.empty() &&
      isal_inflate_set_dict(&state, history_.data(), static_cast<std::uint32_t>(history_.size())) != COMP_OK) {
    return Fail("the compressed data is damaged");
  }
  block.bytes.resize(contentSize);
  state.next_in = input_.data() + 2;
  state.avail_in = static_cast<std::uint32_t>(dataSize - 2);
  state.next_out = block.bytes.data();
  state.avail_out = static_cast<std::uint32_t>(contentSize);
  if (isal_inflate(&state) < 0 || state.avail_out != 0) return Fail("the compressed data is damaged");
  if (contentSize == kMszipFrame) {
    history_.assign(block.bytes.begin(), block.bytes.end());
  } else {
    history_.insert(history_.end(), block.bytes.begin(), block.bytes.end());
    if (history_.size() > kMszipFrame) history_.erase(history_.begin(), history_.end() - kMszipFrame);
  }
  block.start = nextStart_;
  nextStart_ += contentSize;
  nextBlockAt_ += headerSize + dataSize;
  ++nextBlock_;
  return true;
}

}  // namespace cabkit
