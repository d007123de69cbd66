// Our own walker over the headers of RAR 4 and RAR 5 archives: the sizes, CRC, method, host and
// version of every item, which the decompression library does not expose. It reads headers only and
// bounds every field by the file before trusting it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace unrar {

// What an item that is not a plain file or folder stands for (the redirection types of RAR 5; a RAR 4
// item of a Unix host whose mode is a link's is a UnixSymlink).
enum class RarLink : std::uint32_t {
  None = 0,
  UnixSymlink = 1,
  WindowsSymlink = 2,
  Junction = 3,
  HardLink = 4,
  FileCopy = 5,
};

struct RarEntry {
  std::string name;              // UTF-8, "/" between folders; an older version "name;n"
  std::uint64_t packedSize = 0;  // over all volumes the item spans
  std::uint64_t unpackedSize = 0;
  std::uint32_t crc = 0;
  bool hasCrc = false;
  std::uint32_t dosDateTime = 0;  // DOS date << 16 | DOS time, local time
  std::int64_t unixTime = 0;
  std::uint32_t versionNeeded = 0;  // 20, 29, ... ; 50 for RAR 5 items
  std::uint32_t method = '0';       // '0' stored to '5' best
  std::uint32_t attributes = 0;     // DOS attributes, or the Unix mode for Unix hosts
  std::uint32_t hostOs = 0;         // RAR 4: 0 MS-DOS, 2 Windows, 3 Unix; RAR 5: 0 Windows, 1 Unix
  bool unixHost = false;
  bool directory = false;
  bool encrypted = false;
  bool solid = false;
  RarLink link = RarLink::None;
  std::string linkTarget;  // RAR 5: the redirection record's target; RAR 4 keeps it as the item's data
  // Not empty for an item that goes on in a volume that cannot be opened: that volume's file name, or
  // "after NAME" when the volume before it gives no name for it.
  std::string missingVolume;
  std::size_t volume = 0;  // the volume its first part is in, an index into RarArchive::volumes
};

struct RarArchive {
  int format = 0;  // 4 or 5
  bool multiVolume = false;
  bool solid = false;
  std::string comment;               // only a stored comment is read
  std::vector<std::string> volumes;  // every volume file, the given one first
  std::vector<RarEntry> entries;
  // Not empty when a volume ends between two items, says that more follow, and the next one cannot
  // be opened: that volume's file name, or "after NAME" (see RarEntry::missingVolume).
  std::string missingVolume;
};

enum class WalkResult { Ok, NotRar, Damaged, EncryptedHeaders, CannotOpen };

// Walks the archive and every following volume: the next one is read when an item goes on into it or
// the end block says that one follows. error names what went wrong. A set whose next volume is
// missing walks as far as its volumes go: the item that goes on names the volume it needs, or the
// archive does when the volume before ends between items.
WalkResult WalkRarArchive(const std::string& path, RarArchive& archive, std::string& error);

// The names RAR gives the volume after this one ("a.part1.rar" -> "a.part2.rar"; "a.rar" -> "a.r00").
std::string NextVolumeName(const std::string& path, bool newNaming);

// RAR 4 stores a Unicode name after the legacy one in a compact encoding of its own. Data cut short
// gives what was decoded before the cut, maybe nothing.
std::u16string DecodeRar4UnicodeName(const std::string& legacy, const std::uint8_t* encoded, std::size_t size);

}  // namespace unrar
