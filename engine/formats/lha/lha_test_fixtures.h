// LHA archives built byte by byte for the tests: members under header levels 0 to 2, so the names
// and extensions can be anything a foreign writer might have put there.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One stored (-lh0-) member: the raw name bytes exactly as stored, its data, the MS-DOS attribute byte.
std::string StoredMember(int level, const std::string& nameBytes, const std::string& data,
                         std::uint8_t attributes = 0x20);

// A member of any form, its data stored as given.
struct FixtureMember {
  int level = 0;
  std::string method = "-lh0-";
  std::string nameBytes;  // the name field of levels 0 and 1; at level 2 a 0x01 extension when not empty
  std::string data;
  bool withCrc = true;  // level 0 only: the oldest writers end the header with the name
  // Level 0: the extended area after the CRC (its first byte the OS id); levels 1 and 2: the OS id.
  std::string osArea = "M";
  std::vector<std::pair<std::uint8_t, std::string>> extensions;  // levels 1 and 2
  std::uint32_t unixTime = 1744718400;                           // level 2: 2025-04-15 12:00:00 UTC
  // Level 2: the header's length says this many bytes fewer than it has (LHa for OS-9/68k says 2).
  int lengthShort = 0;
  // Level 2: what both 32-bit size fields say, when not the data's size (a member of 4 GiB or more
  // keeps only the low part there).
  std::int64_t sizeFields = -1;
};
std::string BuildMember(const FixtureMember& member);

// A name as the UTF-16LE bytes of an extension.
std::string Utf16Le(const std::u16string& text);

// The members followed by the closing zero byte.
std::string LhaArchive(const std::vector<std::string>& members);
