// The gzip format of RFC 1952: member headers (with the original name and comment), whole files of
// one or more members with their CRC-32 and length checks, and the writing of one member.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gztarkit/gztar_result.h"

namespace gtkit {

struct GzipHeader {
  std::uint8_t method = 0;  // 8: deflate, the only method the format defines
  std::uint8_t flags = 0;
  std::uint32_t mtime = 0;  // 0: no time stored
  std::uint8_t os = 255;
  bool hasName = false;
  bool hasComment = false;
  std::string name;      // FNAME, decoded from Latin-1 to UTF-8
  std::string comment;   // FCOMMENT, decoded from Latin-1 to UTF-8
  std::size_t size = 0;  // bytes of the header, up to the compressed data
};

// Parses a member header at the start of the bytes: kOk, kTruncated when the bytes end inside the
// header, kInvalid when they are not a gzip member header (wrong magic, method or reserved flags).
int ParseGzipHeader(const unsigned char* data, std::size_t size, GzipHeader& header);

// The first member's header, and the file's last eight bytes (the trailer of its last member).
struct GzipProbe {
  GzipHeader header;
  std::uint32_t trailerCrc = 0;
  std::uint32_t trailerSize = 0;  // ISIZE: the last member's length modulo 2^32
  std::uint64_t fileSize = 0;
};
int ProbeGzipFile(const std::string& path, GzipProbe& probe);

struct GzipTotals {
  int members = 0;
  std::uint64_t originalSize = 0;  // exact, whatever the members' ISIZE fields wrap to
  std::uint32_t crc = 0;           // CRC-32 of all the decoded data
};

// Decodes every member of the file in turn, checking each member's CRC-32 and length. Bytes after the
// last member that do not begin another member are ignored, as gzip does. The file is read in pieces of
// 64 KiB and decoded by ISA-L's inflater, about three times as fast as zlib's. The decoded bytes are
// checked and reach the sink in order, in pieces of 256 KiB, on a second thread when the process may use
// more than one core (one call at a time, all ended before the function returns); the first failure in
// the data's order is the one returned, and a sink that refuses a piece is handed no more. The sink may
// be empty (a test: the pieces are then checked on the calling thread, and in a file of 1 MiB or more a
// second thread with a core of its own decodes the second half of the member that holds the middle, see
// inflate_ahead.h). progress gets the percent of the file read so far, never less than before, on the
// calling thread, and returns false to stop (kCancelled).
int InflateGzipFile(const std::string& path, const ByteSink& sink, const std::function<bool(int)>& progress,
                    GzipTotals* totals);

struct GzipWriteOptions {
  std::string name;     // stored as FNAME (Latin-1 where every character allows it); empty: none
  std::string comment;  // stored as FCOMMENT when not empty
  std::uint32_t mtime = 0;
  int level = 6;  // 0 to 9
};

// Writes the whole of the source descriptor as one member into the sink.
int WriteGzipMember(int sourceFd, const ByteSink& out, const GzipWriteOptions& options,
                    const std::function<bool(int)>& progress);

}  // namespace gtkit
