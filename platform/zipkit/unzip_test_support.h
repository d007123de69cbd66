// Helpers of the reading side's tests: running blocks and building small archives by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zipkit/unzip_command.h"

namespace unzip_test {

// A count request: the result, and the count in *count.
int Count(const std::string& archive, std::int64_t* count);

// Every member of a listing (count, then one next-member request per member); empty on failure.
std::vector<UnzipMemberInfo> List(const std::string& archive, int* result = nullptr);

// A function 8 request over the archive, file specification (null for none) and destination, with
// recurse on; the block points into the request's own copies of the texts.
struct Extract {
  Extract(std::string archive, const char* filespec, std::string destination);
  Extract(const Extract&) = delete;
  Extract& operator=(const Extract&) = delete;
  int Run() { return RunUnzipCommand(&b); }

  UnzipCommandBlock b{};

 private:
  std::string archive_, filespec_, destination_;
};

// Every regular file below folder, by relative path, with its bytes.
std::vector<std::pair<std::string, std::string>> TreeFiles(const std::string& folder);

// One member of a hand-made archive.
struct RawMember {
  std::string name;  // stored bytes
  std::string data;  // stored (already compressed) bytes
  std::uint16_t method = 0;
  std::uint32_t crc = 0;  // computed from plain when plain is set
  std::string plain;      // uncompressed bytes (for CRC and size)
  std::uint16_t flags = 0;
  std::uint16_t madeBy = 20;  // host in the high byte
  std::uint32_t external = 0;
  std::string extra;  // the extra field of both headers
  // When set, the central entry points at that earlier member's local header and data (sizes and
  // CRC copied) and no local record of its own is written: entries that overlap.
  int dataOf = -1;
};
// A one-volume archive of those members with an optional archive comment. With a base, the bytes
// are meant to be written at that offset of the file (offsets past 32 bits get Zip64 records). A
// statedCount of 0 or more is the end record's count instead of the members' (a count that lies).
std::string BuildArchive(const std::vector<RawMember>& members, const std::string& comment = "", std::uint64_t base = 0,
                         std::int64_t statedCount = -1);

}  // namespace unzip_test
