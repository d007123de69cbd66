// The data blocks of one MSZIP folder, decoded one after another from the first: each block is read,
// checked against its checksum and inflated with what the blocks before it held as its history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cabkit/mszip_folder.h"

struct inflate_state;

namespace cabkit {

struct DecodedBlock {
  std::uint64_t start = 0;          // its place in the folder's contents
  std::vector<std::uint8_t> bytes;  // its contents
};

class MszipBlockReader {
 public:
  MszipBlockReader(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve);
  ~MszipBlockReader();
  MszipBlockReader(const MszipBlockReader&) = delete;
  MszipBlockReader& operator=(const MszipBlockReader&) = delete;

  // The next block into `block` (its buffer reused); false with Error() set when it cannot be read,
  // is damaged, or the folder has no more blocks.
  bool Next(DecodedBlock& block);
  // Where the block that Next decodes starts in the folder's contents.
  std::uint64_t NextStart() const { return nextStart_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* text);

  int fd_;
  std::uint64_t fileSize_;
  FolderLayout folder_;
  std::uint8_t dataReserve_;
  std::unique_ptr<inflate_state> state_;
  std::uint16_t nextBlock_ = 0;
  std::uint64_t nextBlockAt_;  // where the next block's header starts in the file
  std::uint64_t nextStart_ = 0;
  std::vector<std::uint8_t> input_;
  std::vector<std::uint8_t> history_;  // up to 32 KiB of what came before the next block
  std::string error_;
};

}  // namespace cabkit
