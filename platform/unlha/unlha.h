// The LHA library the engine's LHA adapter drives: an item walk over an archive (open, first and
// next item), extraction of the item last found as a stream of bytes, and the command entry that adds
// files to and deletes members from an archive. Reading decodes through liblhasa; writing is our own.
// Commands arrive as a structured record, so no name is ever parsed as a switch.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unlha/unlha_result.h"
#include "platform/winbase/callback_codes.h"
#include "platform/winbase/left_out.h"

struct UnlhaItemInfo {
  std::uint64_t originalSize = 0;
  std::uint64_t compressedSize = 0;
  std::uint16_t crc = 0;
  std::uint16_t ratio = 0;  // compressed per mille of the original
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  // Seconds since 1970, when the header holds the time so (levels 2 and 3, a Unix extension): the
  // exact time, which the DOS fields keep only to two seconds.
  bool hasUnixTime = false;
  std::int64_t unixTime = 0;
  std::string name;  // UTF-8, "/" between folders, a leading "/" kept as stored
  std::string attributeText;
  std::string methodText;  // "-lh5-"
  std::uint8_t attributes = 0;
  bool folder = false;
  // A symbolic-link entry: a -lhd- header named "name|target", or any header whose Unix mode says
  // link (its target empty when the name has no "|"); name holds the part before "|".
  bool link = false;
  std::string linkTarget;
  std::uint64_t position = 0;  // where its header starts: UnlhaFindAt finds it there again
  std::uint64_t end = 0;       // where its data ends
};

class CUnlhaArchive;
struct UnlhaArchiveCloser {
  void operator()(CUnlhaArchive* archive) const;
};
using UnlhaArchiveHandle = std::unique_ptr<CUnlhaArchive, UnlhaArchiveCloser>;

// An open archive, or none when the file cannot be read or does not start with an LHA header.
UnlhaArchiveHandle UnlhaOpenArchive(const std::string& path);
// 0 with the first (next) item; kEndOfList after the last; kBadArchive at a damaged header.
int UnlhaFindFirst(CUnlhaArchive& archive, UnlhaItemInfo& item);
int UnlhaFindNext(CUnlhaArchive& archive, UnlhaItemInfo& item);
// Takes the item whose header starts at `position` and whose data ends at `end` (an item's own, from
// any handle of the same archive) for UnlhaExtractMem, without reading out its information, which
// the walk that found it has; the next item follows it. kBadArchive when no header starts there.
// The item's bytes are read in one go where they fit the handle's window: a handle that takes every
// few members reads only theirs, not the archive between them.
int UnlhaFindAt(CUnlhaArchive& archive, std::uint64_t position, std::uint64_t end);

// Decodes the item last found and hands its bytes to the sink in pieces; the sink answers false to
// stop (kStopped). kDataError when the bytes do not come to the stored size and CRC (the size alone
// for a level-0 header without a CRC); kTruncated, with no bytes, when the archive ends inside the
// item's data. Folders and links have no bytes.
using UnlhaSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
int UnlhaExtractMem(CUnlhaArchive& archive, const UnlhaSink& sink);

struct UnlhaCommand {
  std::string command;                // "a" add, "d" delete
  std::vector<std::string> switches;  // see README.md
  std::string archive;
  std::vector<std::string> files;  // files or folders to add; member names or patterns to delete
  // "a": when given, one name for each file: what it is stored under (and what lies below a folder
  // below that name), in place of the name the file's own name would give.
  std::vector<std::string> storedNames;
  // "d": members named by their whole name, "*" and "?" in it ordinary characters, taken as the names
  // of files are (a folder's with what lies below it under "-r").
  std::vector<std::string> wholeNames;
};

// Runs a command; output receives a line for each member added or deleted, and leftOut (when given)
// each item an add met and left out (a socket, a pipe, a device, a linked folder, a link to nothing),
// while it stores the rest.
int Unlha(const UnlhaCommand& command, std::string& output, std::vector<LeftOutItem>* leftOut = nullptr);
