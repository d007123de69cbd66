// MS-DOS dates and times of archive members, read as local time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>

#include "platform/winbase/local_time_zone.h"

// Seconds since 1970 of a DOS date and time in local time; out-of-range fields are normalised as a
// calendar conversion does.
std::time_t DosDateTimeToUnix(std::uint16_t dosDate, std::uint16_t dosTime);

// The DOS date and time (date << 16 | time) of seconds since 1970, in local time, in two-second
// steps. DOS times hold the years 1980 to 2107: earlier times become 1980-01-01 00:00:00, later
// ones 2107-12-31 23:59:58.
std::uint32_t UnixToDosDateTime(std::int64_t seconds);

// DosDateTimeToUnix for the many members of one operation: the local time zone is taken once, when the
// converter is made (LocalTimeZone::Current), and every date is converted from its table without asking
// the system (a zone the table cannot hold is asked of the calendar conversion date by date). Where a
// date is ambiguous, it reads as LocalTimeZone::ToUtc has it. Keep one per operation: a time zone that
// changes meanwhile is seen by the next one.
class DosTimeConverter {
 public:
  DosTimeConverter();
  std::time_t ToUnix(std::uint16_t dosDate, std::uint16_t dosTime);

 private:
  std::shared_ptr<const LocalTimeZone> zone_;
  std::size_t hint_ = 0;
  struct Day {
    std::uint32_t date = ~0u;  // the DOS date, none at first
    std::int64_t start = 0;    // its local midnight as seconds read as UTC
  } day_;
};
