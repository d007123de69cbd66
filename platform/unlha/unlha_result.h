// Result codes of the LHA layer's command entry, item walk and member extraction.
#pragma once

namespace UnlhaResult {
inline constexpr int kOk = 0;
inline constexpr int kBadCommand = 1;   // unknown command or switch, or no archive named
inline constexpr int kBadArchive = 2;   // not an LHA archive, or a damaged or truncated header
inline constexpr int kNotFound = 3;     // a file to add, or a member to delete, was not there
inline constexpr int kCannotWrite = 4;  // the new archive could not be written or put in place
inline constexpr int kBadName = 5;      // a name with no form at the header level, or too long
inline constexpr int kDataError = 6;    // the data did not decode to its size and CRC
inline constexpr int kUnsupported = 7;  // a method no decoder knows, or a file over 4 GiB
inline constexpr int kCannotRead = 8;   // a file to add could not be read
inline constexpr int kStopped = 9;      // the receiver of extracted bytes asked to stop
inline constexpr int kBusy = 10;        // another writer kept the archive (archive_lock.h)
inline constexpr int kDiskFull = 11;    // the new archive did not fit on the disk
inline constexpr int kTruncated = 12;   // the archive ends inside a member's data
}  // namespace UnlhaResult
