// The data blocks of one MSZIP folder. A folder is a chain of data blocks, each holding a checksum,
// its sizes and "CK" followed by a deflate stream of at most 32 KiB that may refer back into the
// output of the blocks before it. The headers are read one after another from the first (each says
// where the next one is); a block's data is read, checked and inflated on its own, with or without
// what the blocks before it held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/cabkit/cabinet_header.h"

struct inflate_state;

namespace cabkit {

// The checksum of a cabinet data block, over its data and then over its two size fields.
std::uint32_t DataBlockChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed);

// A block's contents at most, and its data at most, as cabinet readers allow.
inline constexpr std::size_t kMszipFrame = 32 * 1024;
inline constexpr std::size_t kMszipMaxInput = kMszipFrame + 6 * 1024;

// One block as the cabinet holds it.
struct BlockInput {
  std::uint64_t start = 0;       // its place in the folder's contents
  std::size_t contentSize = 0;   // what it holds once inflated
  std::uint8_t sizeFields[4]{};  // as stored: the checksum covers them
  std::uint32_t checksum = 0;    // 0: none
  std::uint64_t dataAt = 0;      // its data in the file
  std::size_t dataSize = 0;
  std::vector<std::uint8_t> data;  // "CK" and the deflate stream, once read
};

class MszipBlockReader {
 public:
  MszipBlockReader(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve);

  // The next block's header into `block`, its data not read; false with Error() set when
  // the header cannot be read, its sizes are impossible or the data lies past the file's end, or
  // the folder has no more blocks.
  bool Next(BlockInput& block);
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* text);

  int fd_;
  std::uint64_t fileSize_;
  FolderLayout folder_;
  std::uint8_t dataReserve_;
  std::uint16_t nextBlock_ = 0;
  std::uint64_t nextBlockAt_;    // where the next block's header starts in the file
  std::uint64_t nextStart_ = 0;  // where the next block starts in the folder's contents
  std::string error_;
};

// Reads the block's data from the cabinet; false when it cannot be read.
bool ReadBlockData(int fd, BlockInput& block);

// A decoder's state, made once and used for block after block.
class BlockInflater {
 public:
  BlockInflater();
  ~BlockInflater();
  BlockInflater(const BlockInflater&) = delete;
  BlockInflater& operator=(const BlockInflater&) = delete;

  // Why the block's data is not sound (checksum, signature), or nullptr.
  static const char* CheckData(const BlockInput& block);
  // Inflates the block into out (resized to its contents) with history, up to 32 KiB of what came
  // before it, as what its back references reach; false when the data does not give the block's
  // contents. With no history a block that refers back before its start fails, so a block that
  // inflates alone gives the same contents with any history.
  bool Inflate(const BlockInput& block, std::span<const std::uint8_t> history, std::vector<std::uint8_t>& out);

 private:
  std::unique_ptr<inflate_state> state_;
};

}  // namespace cabkit
