// Extract and test (UNZIP function 8): member selection, safe target paths, the rename hook, and
// the worker threads that decode the members while every hook runs on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/safefs/safe_destination.h"
#include "platform/zipkit/unzip_command.h"
#include "platform/zipkit/zip_format.h"

// What a next-member request reports of one member.
void FillMemberInfo(const zipfmt::CentralEntry& entry, UnzipMemberInfo* info);
// The same but the name, which the caller gives the member its own way.
void FillMemberFields(const zipfmt::CentralEntry& entry, UnzipMemberInfo* info);

// Member data a request holds at most, whatever the count of members (one member alone always goes):
// what is read ahead for the workers, and each member waiting for one.
inline constexpr std::uint64_t kExtractBytesInHand = 4 << 20;

// What an extract works on: the archive, its directory's reader (walked from the start twice, left at
// its end) and where the directory lies.
struct ExtractArchive {
  const zipfmt::ZipSource& source;
  zipfmt::CentralDirectoryReader& reader;
  std::uint64_t directoryStart = 0;  // logical offset
  std::uint64_t directorySize = 0;
  unsigned threads = 0;  // 0: by the cores the process may run on (WorkerThreads)
  // Told the members and their bytes in hand each time one more goes out.
  std::function<void(std::size_t members, std::uint64_t bytes)> inHand;
};

// Runs function 8 over the archive's entries; the result code of the request.
int RunExtract(const UnzipCommandBlock& block, const ExtractArchive& archive);

// The member name as a path below the destination, by the suite's one rule (safe_destination.h):
// leading separators and a drive prefix dropped, "." and empty elements dropped, a ".." element or
// a NUL byte refusing the member. Backslashes count as separators. With flatten only the file name
// is kept.
safefs::StoredName MemberPath(std::string_view name, bool flatten, std::vector<std::string>* parts);
