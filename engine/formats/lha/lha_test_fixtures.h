// LHA archives built byte by byte for the tests: stored (-lh0-) members under header level 0 or 1,
// so the names can be anything a foreign writer might have put there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One member: the raw name bytes exactly as stored, its data, the MS-DOS attribute byte.
std::string StoredMember(int level, const std::string& nameBytes, const std::string& data,
                         std::uint8_t attributes = 0x20);
// The members followed by the closing zero byte.
std::string LhaArchive(const std::vector<std::string>& members);
