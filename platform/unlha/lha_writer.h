// Writing LHA archives: members copied unchanged from an existing archive, new members from files
// (stored, or compressed with -lh5-) under header level 0, 1 or 2, written as an atomic file (see
// platform/safefs/atomic_file.h) that replaces the archive only once it is complete: a new archive
// gets the mode of a new file, an updated one keeps its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/safefs/atomic_file.h"
#include "platform/unlha/lha_header.h"

struct LhaNewMember {
  std::string storedName;  // UTF-8, "/" between folders
  bool folder = false;
  std::int64_t modified = 0;  // seconds since 1970
  std::uint16_t mode = 0644;
  int level = 2;
  bool compress = true;  // -lh5- when it saves space, else -lh0-
};

class CLhaArchiveWriter {
 public:
  explicit CLhaArchiveWriter(std::string archivePath) : archive_(std::move(archivePath)) {}
  CLhaArchiveWriter(const CLhaArchiveWriter&) = delete;
  CLhaArchiveWriter& operator=(const CLhaArchiveWriter&) = delete;
  ~CLhaArchiveWriter();

  bool Begin();
  // The member's header and data bytes exactly as they stand in the source archive.
  bool CopyMember(const CLhaSource& source, const LhaMemberHeader& member);
  // A folder entry, or the contents of the file at diskPath. Codes of UnlhaResult.
  int AddMember(const LhaNewMember& member, const std::string& diskPath);
  // Writes the closing zero byte and puts the new archive in place of the old one.
  bool Commit();
  // After a call that failed: kDiskFull when the disk (or the file size limit) took no more, else
  // kCannotWrite.
  int WriteFailure() const;

 private:
  bool WriteAt(std::uint64_t offset, const std::string& bytes);
  // Keeps the first failure's errno; false.
  bool Failed(int error);

  std::string archive_;
  safefs::AtomicFile output_;
  std::FILE* file_ = nullptr;
  std::uint64_t end_ = 0;
  int error_ = 0;
};

// The header bytes of a new member whose sizes and CRC are known. Empty when the name cannot be
// stored at that level.
std::string BuildLhaHeader(const LhaNewMember& member, const char* method, std::uint64_t compressedSize,
                           std::uint64_t originalSize, std::uint16_t crc);
