// A compiled-help file opened for reading: the header, the listing chunks of its directory, the
// section names, and entry reading with a whole-section LZX decode kept for the file's lifetime.
// Every offset, length and count read from the file is checked against the file before use.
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

 private:
  struct Section {
    std::string name;
    std::uint64_t offset = 0;  // in the uncompressed content area
    bool compressed = false;
    bool decoded = false;  // tried; image holds the result when usable
    bool usable = false;
    // Not zero-filled: pages are touched only as far as decoding gets, so a damaged stream that
    // claims a huge section fails before it costs that memory.
    std::unique_ptr<std::uint8_t[]> image;
    std::size_t imageSize = 0;
  };

  bool ReadAt(std::uint64_t position, void* buffer, std::size_t length) const;
  bool ParseDirectory(std::uint64_t directoryOffset);
  bool ParseChunk(const std::vector<std::uint8_t>& chunk);
  void ReadSections();
  const ChmDirectoryEntry* Find(const std::string& name) const;
  int ReadStored(const ChmDirectoryEntry& entry, std::vector<std::uint8_t>& bytes) const;
  bool DecodeSection(Section& section, std::uint64_t neededLength);

  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::uint64_t contentOffset_ = 0;
  std::vector<ChmDirectoryEntry> entries_;
  std::vector<Section> sections_;
  bool haveSections_ = false;
  CLzxDecoder lzx_;
};

// Reads one named entry of a compiled-help file ("/topic.html") into memory: 0, or -1 when the file
// or the entry cannot be read.
int ReadChmEntry(const std::string& path, const std::string& name, std::vector<std::uint8_t>& bytes);
