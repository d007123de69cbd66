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
  char text[48];
  std::snprintf(text, sizeof text, "%02u/%02u/%04u  %02u:%02u:%02u", (date >> 5) & 0x0fu, date & 0x1fu,
                ((date >> 9) & 0x7fu) + 1980u, (time >> 11) & 0x1fu, (time >> 5) & 0x3fu, (time & 0x1fu) * 2u);
  return text;
}

}  // namespace zipfmt
