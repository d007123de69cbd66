// MS-DOS dates and times of archive members, read as local time, and how they reach extracted files.
#pragma once

#include <cstdint>
#include <ctime>

// Seconds since 1970 of a DOS date and time in local time; out-of-range fields are normalised as a
// calendar conversion does.
std::time_t DosDateTimeToUnix(std::uint16_t dosDate, std::uint16_t dosTime);

// The DOS date and time (date << 16 | time) of seconds since 1970, in local time, in two-second
// steps. DOS times hold the years 1980 to 2107: earlier times become 1980-01-01 00:00:00, later
// ones 2107-12-31 23:59:58.
std::uint32_t UnixToDosDateTime(std::int64_t seconds);

// Sets the modification time of an open file (the access time becomes now); false when that fails.
bool SetFileTimeFromDos(int descriptor, std::uint16_t dosDate, std::uint16_t dosTime);
