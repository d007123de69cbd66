// MS-DOS dates and times of archive members, read as local time, and how they reach extracted files.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

// Seconds since 1970 of a DOS date and time in local time; out-of-range fields are normalised as a
// calendar conversion does.
std::time_t DosDateTimeToUnix(std::uint16_t dosDate, std::uint16_t dosTime);

// The DOS date and time (date << 16 | time) of seconds since 1970, in local time, in two-second
// steps. DOS times hold the years 1980 to 2107: earlier times become 1980-01-01 00:00:00, later
// ones 2107-12-31 23:59:58.
std::uint32_t UnixToDosDateTime(std::int64_t seconds);

// DosDateTimeToUnix for the many members of one operation. The calendar conversion asks the system
// for its time zone file on every call, so the start of each whole hour is converted once (offset
// changes fall on whole hours nearly everywhere) and the minutes and seconds are added. A result that
// does not read back as the asked local time (an offset change inside the hour, a time that does not
// exist, fields out of range) is converted on its own. Keep one per operation: a time zone that
// changes meanwhile is seen by the next one.
class DosTimeConverter {
 public:
  std::time_t ToUnix(std::uint16_t dosDate, std::uint16_t dosTime);

 private:
  struct Hour {
    std::uint32_t key = ~0u;  // dosDate << 5 | hour
    std::time_t start = 0;
  };
  std::array<Hour, 64> hours_{};
};

// Sets the modification time of an open file (the access time becomes now); false when that fails.
bool SetFileTimeFromUnix(int descriptor, std::time_t when);
bool SetFileTimeFromDos(int descriptor, std::uint16_t dosDate, std::uint16_t dosTime);
bool SetFileTimeFromDos(int descriptor, std::uint16_t dosDate, std::uint16_t dosTime, DosTimeConverter& converter);
