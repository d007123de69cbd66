#include "platform/zipkit/zip_dos_time.h"

#include <cstdio>

#include "platform/winbase/dos_time.h"

namespace zipfmt {

DosDateTime DosFromUnix(std::time_t t) {
  const std::uint32_t both = UnixToDosDateTime(static_cast<std::int64_t>(t));
  return {static_cast<std::uint16_t>(both >> 16), static_cast<std::uint16_t>(both & 0xffff)};
}

std::string DosDateTimeText(std::uint16_t date, std::uint16_t time) {
  // "MM/DD/YYYY  hh:mm:ss", digit by digit: a listing makes one for every member, and a formatted print
  // of each cost more than the rest of its entry.
  std::string text = "00/00/0000  00:00:00";
  const auto put = [&text](std::size_t at, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(0, (date >> 5) & 0x0fu, 2);
  put(3, date & 0x1fu, 2);
  put(6, ((date >> 9) & 0x7fu) + 1980u, 4);
  put(12, (time >> 11) & 0x1fu, 2);
  put(15, (time >> 5) & 0x3fu, 2);
  put(18, (time & 0x1fu) * 2u, 2);
  return text;
}

}  // namespace zipfmt
