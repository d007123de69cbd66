// MSZIP folders of a cabinet decoded through ISA-L. A folder is a chain of data blocks, each holding a
// checksum, its sizes and "CK" followed by a deflate stream of at most 32 KiB that may refer back into
// the output of the blocks before it. The kit reads the folders of a single cabinet this way (ISA-L's
// inflater is the faster one) and leaves the other methods and cabinet sets to libmspack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cabkit {

struct FolderLayout {
  std::uint32_t dataOffset = 0;  // the first data block in the file
  std::uint16_t blockCount = 0;
  std::uint16_t compression = 0;  // the low four bits: 0 stored, 1 MSZIP, 2 Quantum, 3 LZX
};

struct CabinetLayout {
  std::vector<FolderLayout> folders;
  std::uint8_t dataReserve = 0;  // bytes reserved in every data block's header
};

// The folders of a cabinet that stands alone (no previous or next cabinet), from the header at the
// start of the file; false for anything else or a header cut short.
bool ReadSingleCabinetLayout(int fd, CabinetLayout& layout);

// The checksum of a cabinet data block, over its data and then over its two size fields.
std::uint32_t DataBlockChecksum(const std::uint8_t* data, std::size_t size, std::uint32_t seed);

// A block's contents at most, and its data at most, as cabinet readers allow.
inline constexpr std::size_t kMszipFrame = 32 * 1024;
inline constexpr std::size_t kMszipMaxInput = kMszipFrame + 6 * 1024;

class MszipBlockPipeline;

class MszipFolder {
 public:
  MszipFolder(int fd, std::uint64_t fileSize, const FolderLayout& folder, std::uint8_t dataReserve);
  ~MszipFolder();
  MszipFolder(const MszipFolder&) = delete;
  MszipFolder& operator=(const MszipFolder&) = delete;

  // Writes length bytes of the folder's contents from offset into the descriptor. Members come in
  // order, so decoding goes on from the last one (threads decode the blocks after it meanwhile); an
  // earlier offset starts the folder again. False with Error() set when a block is damaged, the
  // cabinet cannot be read or the bytes not written; once a block is found damaged nothing at or
  // after it is decoded again.
  bool Copy(std::uint32_t offset, std::uint32_t length, int out);
  const std::string& Error() const { return error_; }
  // The errno of the write that failed the last Copy; 0 when it failed otherwise, or did not.
  int WriteError() const { return writeError_; }

 private:
  void Restart();
  bool NextBlock();
  bool Fail(const char* text);

  int fd_;
  std::uint64_t fileSize_;
  FolderLayout folder_;
  std::uint8_t dataReserve_;
  std::unique_ptr<MszipBlockPipeline> ahead_;  // made when a block is wanted, dropped at a restart
  std::uint64_t blockStart_ = 0;               // the current block's place in the folder's contents
  const std::vector<std::uint8_t>* block_;     // the current block's contents, held by ahead_
  std::uint64_t damagedFrom_ = UINT64_MAX;
  std::string error_;
  int writeError_ = 0;
};

}  // namespace cabkit
