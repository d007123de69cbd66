// Result codes of the GZIP/TAR kit. They are the codes of the suite's result text table, so a caller
// can show the text that belongs to a failure.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace gtkit {

inline constexpr int kOk = 0;
inline constexpr int kTruncated = 2;  // "Unexpected end of zip file"
inline constexpr int kInvalid = 3;    // "Zip file structure invalid"
inline constexpr int kOutOfMemory = 4;
inline constexpr int kNotFound = 9;        // "File not found"
inline constexpr int kCannotCreate = 28;   // "Output file cannot be created..."
inline constexpr int kCannotOpen = 29;     // "Archive/File could not be open..."
inline constexpr int kBadCrc = 39;         // "Bad CRC"
inline constexpr int kUnknownMethod = 42;  // "File skipped, unknown compression method"
inline constexpr int kBusy = 45;           // another writer kept the archive (archive_lock.h)
inline constexpr int kCancelled = 48;      // "Operation cancelled"
inline constexpr int kDiskFull = 50;       // "Disk is full!?"

// The code of a write that failed with errno error: the disk or the file size limit took no more,
// or something else kept the file from being written.
inline int WriteFailureCode(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? kDiskFull : kCannotCreate;
}

// Why a member failed, for a note that names it: "Skipping 'name': " and this.
inline const char* ResultReason(int code) {
  switch (code) {
    case kTruncated:
      return "the archive ends inside it";
    case kInvalid:
      return "its header is damaged";
    case kOutOfMemory:
      return "out of memory";
    case kNotFound:
      return "the file is not found";
    case kCannotCreate:
      return "the file cannot be created";
    case kCannotOpen:
      return "the file cannot be opened";
    case kBadCrc:
      return "bad CRC";
    case kUnknownMethod:
      return "unknown compression method";
    case kDiskFull:
      return "the disk is full";
    default:
      return "unexpected error";
  }
}

// Receives decoded bytes; false stops the operation (a write failed).
using ByteSink = std::function<bool(const unsigned char* data, std::size_t size)>;
// Receives a run of zeros the receiver may leave as a hole; false stops the operation.
using HoleSink = std::function<bool(std::uint64_t size)>;

}  // namespace gtkit
