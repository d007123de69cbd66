#include "platform/cabkit/mszip_block_reader.h"

#include <algorithm>

#include "platform/safefs/full_io.h"
#include "platform/winbase/byte_cursor.h"

namespace cabkit {

MszipBlockReader::MszipBlockReader(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve)
    : fd_(fd), fileSize_(fileSize), folder_(folder), dataReserve_(dataReserve), nextBlockAt_(folder.dataOffset) {}

MszipBlockReader::~MszipBlockReader() {
  if (ready_) inflateEnd(&stream_);
}

bool MszipBlockReader::Fail(const char* text) {
  error_ = text;
  return false;
}

bool MszipBlockReader::Next(DecodedBlock& block) {
  if (!ready_) {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return Fail("out of memory");
    ready_ = true;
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
  inflateReset(&stream_);
  if (!history_.empty() &&
      inflateSetDictionary(&stream_, history_.data(), static_cast<uInt>(history_.size())) != Z_OK) {
    return Fail("the compressed data is damaged");
  }
  block.bytes.resize(contentSize);
  stream_.next_in = input_.data() + 2;
  stream_.avail_in = static_cast<uInt>(dataSize - 2);
  stream_.next_out = block.bytes.data();
  stream_.avail_out = static_cast<uInt>(contentSize);
  const int status = inflate(&stream_, Z_SYNC_FLUSH);
  if (stream_.avail_out != 0 || (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)) {
    return Fail("the compressed data is damaged");
  }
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
