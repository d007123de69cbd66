// MS-DOS dates and times of archive members, read as local time, and how they reach extracted files.
#pragma once

#include <cstdint>
#include <ctime>

// Seconds since 1970 of a DOS date and time in local time; out-of-range fields are normalised as a
// calendar conversion does.
std::time_t DosDateTimeToUnix(std::uint16_t dosDate, std::uint16_t dosTime);

// Sets the modification time of an open file (the access time becomes now); false when that fails.
bool SetFileTimeFromDos(int descriptor, std::uint16_t dosDate, std::uint16_t dosTime);
