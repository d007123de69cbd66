// The DOS date and time ZIP stores for every member, in local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace zipfmt {

// DOS date and time (local time, two-second steps; years 1980-2107).
struct DosDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};
DosDateTime DosFromUnix(std::time_t t);
std::string DosDateTimeText(std::uint16_t date, std::uint16_t time);

}  // namespace zipfmt
