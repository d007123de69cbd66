// A compiled-help file opened for reading: the header, the listing chunks of its directory, the
// section names, and entry reading. An entry of an LZX section costs the reset intervals it spans,
// found through the section's reset table; entries read in stored order decode each interval once.
// Memory stays at a window and an interval, whatever the section's size. Every offset, length and
// count read from the file is checked against the file before use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/chmkit/lzx_decoder.h"

struct ChmDirectoryEntry {
  std::string name;  // UTF-8, as stored ("/index.html", "::DataSpace/NameList")
  std::uint64_t section = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

namespace ChmOpen {
inline constexpr int kOk = 0;
inline constexpr int kCannotOpen = 1;   // not a readable file
inline constexpr int kNoDirectory = 2;  // readable, but no directory could be parsed from it
}  // namespace ChmOpen

class CChmContainer {
 public:
  static constexpr std::size_t kMaxEntries = 65536;

  CChmContainer() = default;
  CChmContainer(const CChmContainer&) = delete;
  CChmContainer& operator=(const CChmContainer&) = delete;
  ~CChmContainer();

  int Open(const std::string& path);
  const std::vector<ChmDirectoryEntry>& Entries() const { return entries_; }
  std::uint64_t FileSize() const { return fileSize_; }

  // 0 with the entry's bytes; -1 when the entry is missing, lies outside its section, or its
  // section cannot be decoded.
  int ReadEntry(const std::string& name, std::vector<std::uint8_t>& bytes);
  int ReadEntry(const ChmDirectoryEntry& entry, std::vector<std::uint8_t>& bytes);
  // The entries in the order their bytes are stored: reading them so decodes every section once.
  std::vector<const ChmDirectoryEntry*> InStoredOrder() const;
  // LZX output bytes decoded so far, for the tests of what a read costs.
  std::uint64_t DecodedBytes() const { return decodedBytes_; }

 private:
  struct Section {
    std::string name;
    std::uint64_t offset = 0;  // in the uncompressed content area
    bool compressed = false;
    bool prepared = false;  // tried; the layout below holds when usable
    bool usable = false;
    int windowBits = 0;
    std::uint64_t resetInterval = 0;
    std::uint64_t readable = 0;         // output as far as the furthest entry reaches
    std::uint64_t contentStart = 0;     // in the file
    std::vector<std::uint64_t> starts;  // compressed offset of each interval, then the stream's end
  };

  bool ReadAt(std::uint64_t position, void* buffer, std::size_t length) const;
  bool ParseDirectory(std::uint64_t directoryOffset);
  bool ParseChunk(const std::vector<std::uint8_t>& chunk);
  void ReadSections();
  const ChmDirectoryEntry* Find(const std::string& name) const;
  int ReadStored(const ChmDirectoryEntry& entry, std::vector<std::uint8_t>& bytes) const;
  bool PrepareSection(std::size_t index);
  bool ProvideInterval(std::size_t sectionIndex, std::uint64_t interval);
  bool DecodeInterval(std::size_t sectionIndex, std::uint64_t interval, bool continuing);

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::uint64_t contentOffset_ = 0;
  std::vector<ChmDirectoryEntry> entries_;
  std::vector<Section> sections_;
  bool haveSections_ = false;
  CLzxDecoder lzx_;
  // The decoder's place: the section and interval it continues with; the last interval's output.
  static constexpr std::uint64_t kNone = UINT64_MAX;
  std::size_t lzxSection_ = SIZE_MAX;
  std::uint64_t lzxNext_ = kNone;
  bool runFromStart_ = false;  // the decoder's run began at the stream's start
  std::uint64_t heldInterval_ = kNone;
  // Not zero-filled: pages are touched only as far as decoding gets.
  std::unique_ptr<std::uint8_t[]> held_;
  std::size_t heldCapacity_ = 0;
  std::size_t heldSize_ = 0;
  std::vector<std::uint8_t> input_;
  std::uint64_t decodedBytes_ = 0;
};

// Reads one named entry of a compiled-help file ("/topic.html") into memory: 0, or -1 when the file
// or the entry cannot be read.
int ReadChmEntry(const std::string& path, const std::string& name, std::vector<std::uint8_t>& bytes);
