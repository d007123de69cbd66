#include "platform/zipkit/zip_dos_time.h"

#include <cstdio>

#include "platform/winbase/dos_time.h"

namespace zipfmt {

DosDateTime DosFromUnix(std::time_t t) {
  const std::uint32_t both = UnixToDosDateTime(static_cast<std::int64_t>(t));
  return {static_cast<std::uint16_t>(both >> 16), static_cast<std::uint16_t>(both & 0xffff)};
}

std::time_t UnixFromDos(std::uint16_t date, std::uint16_t time) {
  // The conversion goes through mktime, which is slow, and a listing needs it for every member:
  // the local time of the whole hour is cached (time zone changes fall on whole hours) and the
  // minutes and seconds are added to it.
  thread_local std::uint32_t cachedKey = 0xffffffffu;
  thread_local std::time_t cachedHour = 0;
  const std::uint16_t hour = static_cast<std::uint16_t>(time & 0xf800);
  const std::uint32_t key = (static_cast<std::uint32_t>(date) << 16) | hour;
  if (key != cachedKey) {
    cachedHour = DosDateTimeToUnix(date, hour);
    cachedKey = key;
  }
  return cachedHour + ((time >> 5) & 0x3f) * 60 + (time & 0x1f) * 2;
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
