// Result codes of the ZIP kit. They are the codes of the suite's result text table (0-50), so a
// caller can show the text that belongs to a failure; the quoted text is the table's.
#pragma once

#include "platform/safefs/safe_destination.h"

namespace zipkit {

inline constexpr int kOk = 0;
inline constexpr int kUnexpected = 1;  // "Undefined/Unexpected error [code 121]"
inline constexpr int kTruncated = 2;   // "Unexpected end of zip file"
inline constexpr int kInvalid = 3;     // "Zip file structure invalid"
inline constexpr int kOutOfMemory = 4;
inline constexpr int kNotFound = 9;          // "File not found"
inline constexpr int kNothingSelected = 11;  // "Undefined number of files to process"
// "Buffer overrun potential error situation...": the one result of every format for a refused name.
inline constexpr int kLeavesDestination = safefs::kResultLeavesDestination;
inline constexpr int kCannotCreate = 28;           // "Output file cannot be created..."
inline constexpr int kCannotOpen = 29;             // "Archive/File could not be open..."
inline constexpr int kBadCrc = 39;                 // "Bad CRC"
inline constexpr int kStopped = 40;                // "Application cancelled operation": a hook said stop
inline constexpr int kUnsupportedEncryption = 41;  // "File skipped, encrypted"
inline constexpr int kUnknownMethod = 42;          // "File skipped, unknown compression method"
inline constexpr int kBadPassword = 44;            // "Bad or missing decryption code"
inline constexpr int kBusy = 45;                   // "Shared resources locked, cannot allocate": another
                                                   // request of this process, or another writer of the archive
inline constexpr int kVolumeLabel = 46;            // "Can't extract a Volume ID item"
inline constexpr int kSyntaxError = 47;            // "Command syntax error"
inline constexpr int kSkipped = 49;                // "Operation has been skipped...": counts as success
inline constexpr int kDiskFull = 50;               // "Disk is full!?"
// Beyond the table's codes: the only members not extracted were symbolic links, which are never made
// from a ZIP archive; a note names them.
inline constexpr int kLinksNotMade = 51;

// Why a member failed, in a few words, for the message the kit shows about it.
inline const char* ResultReason(int code) {
  switch (code) {
    case kTruncated:
      return "the archive ends inside it";
    case kInvalid:
      return "its headers are damaged";
    case kOutOfMemory:
      return "out of memory";
    case kNotFound:
      return "a volume of the archive is missing";
    case kLeavesDestination:
      return "it would be written outside the destination";
    case kCannotCreate:
      return "the file cannot be created";
    case kBadCrc:
      return "bad CRC";
    case kUnsupportedEncryption:
      return "its encryption is not supported";
    case kUnknownMethod:
      return "unknown compression method";
    case kBadPassword:
      return "bad or missing password";
    case kVolumeLabel:
      return "it is a volume label";
    case kDiskFull:
      return "the disk is full";
    default:
      return "unexpected error";
  }
}

}  // namespace zipkit
