// What the kit reads of a cabinet's header itself: where its folders' data blocks are, and whether
// its first and last folders go on from and into the other cabinets of its set.
#pragma once

#include <cstdint>
#include <vector>

namespace cabkit {

struct FolderLayout {
  std::uint32_t dataOffset = 0;   // the first data block in the file
  std::uint16_t blockCount = 0;   // in this cabinet
  std::uint16_t compression = 0;  // the low four bits: 0 stored, 1 MSZIP, 2 Quantum, 3 LZX
};

struct CabinetLayout {
  std::vector<FolderLayout> folders;
  std::uint8_t dataReserve = 0;  // bytes reserved in every data block's header
  bool previousCabinet = false;  // the header names a cabinet before this one in its set
  bool nextCabinet = false;      // and one after it
  // Members are marked as going on from the cabinet before (they lie in the first folder) or into the
  // one after (in the last folder).
  bool firstFolderContinued = false;
  bool lastFolderContinues = false;
};

// The header of the cabinet at the start of the file, with its folder and file tables; false for
// anything else or tables cut short.
bool ReadCabinetLayout(int fd, CabinetLayout& layout);

}  // namespace cabkit
