// A walk over the headers of a plain tar file that reads nothing but them and parses them itself: what a
// count of the entries and a test of the archive need, for the archives the usual tools write (ustar and
// GNU headers, the long names of either, pax headers). The full reader (TarReader) spends most of such a
// walk in its own parsing and in converting every name to wide characters.
//
// Whatever the walk does not know for certain (an entry type other than the plain ones, a checksum that
// does not add up, sizes it does not take, an archive cut short or ending without its end block) it
// leaves to the full reader: the caller then runs that from the start, so a count or a test comes out as
// the full reader's would, only sooner.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gztarkit/gztar_result.h"
#include "platform/safefs/read_buffer.h"

namespace gtkit {

// Where the entry whose first header (a long name, pax records or its own header) starts at `at` in
// the open file ends, by its size fields alone, and the name its headers give it: how a reader passes
// over an entry whose headers it cannot take otherwise (a sparse map that wants more than the entry
// holds) and names it. False when its headers are not all there or do not add up.
bool TarEntryBounds(int fd, std::uint64_t fileSize, std::uint64_t at, std::uint64_t* end, std::string* name);

// What a GNU header's own fields say of the data after it. Such a header keeps a real size beside its
// size field, which the library takes as the entry's size whatever its type, though only an old sparse
// entry ('S') means it: elsewhere the data is what the size field says, as GNU tar reads it.
struct GnuHeaderSizes {
  char type = 0;
  std::uint64_t stored = 0;  // the size field: the data bytes that follow the header
  bool hasRealSize = false;  // the real-size field is filled
  std::uint64_t realSize = 0;
  // A sparse entry's map held whole in the header (no extension records): the data its pieces want.
  bool wholeMap = false;
  std::uint64_t mapped = 0;
};
// False when the 512-byte block is no GNU header or its numbers do not read.
bool ReadGnuHeaderSizes(const unsigned char* block, GnuHeaderSizes* sizes);

class TarHeaderWalk {
 public:
  static constexpr int kEnd = 1;      // the end block came
  static constexpr int kUnsure = -1;  // the full reader decides

  TarHeaderWalk() = default;
  ~TarHeaderWalk();
  TarHeaderWalk(const TarHeaderWalk&) = delete;
  TarHeaderWalk& operator=(const TarHeaderWalk&) = delete;

  // kOk, kNotFound, kCannotOpen, or kUnsure when the full reader does not take the archive's first
  // header: where it cannot read an archive, neither a count nor a test may call it whole.
  int Open(const std::string& path);
  // kOk with the next entry's name (UTF-8; none made for a null name, a count), kEnd, or kUnsure.
  int Next(std::string* name);

 private:
  // The 512-byte block at `at`, read with the blocks after it; null when the file ends first.
  const unsigned char* Block(std::uint64_t at);
  // An extension's data (a long name, pax records): false when it is too long to be one or not there.
  bool Data(std::uint64_t at, std::uint64_t size, std::string* out);

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::uint64_t position_ = 0;  // of the next header
  safefs::ReadBuffer buffer_;
  std::uint64_t bufferAt_ = 0;
  std::size_t bufferLength_ = 0;
  std::size_t readSize_ = 0;  // of the next read
  int served_ = 0;            // headers the buffer has given
};

}  // namespace gtkit
