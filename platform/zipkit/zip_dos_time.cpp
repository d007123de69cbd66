#include "platform/zipkit/zip_dos_time.h"

#include <algorithm>
#include <cstdio>

namespace zipfmt {

DosDateTime DosFromUnix(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) return {static_cast<std::uint16_t>((1 << 5) | 1), 0};
  if (tm.tm_year > 207) tm.tm_year = 207;
  DosDateTime d;
  d.date = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  d.time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return d;
}

std::time_t UnixFromDos(std::uint16_t date, std::uint16_t time) {
  // mktime is slow and every member needs it: the local time of the whole hour is cached (time
  // zone changes fall on whole hours), the minutes and seconds are added to it.
  thread_local std::uint32_t cachedKey = 0xffffffffu;
  thread_local std::time_t cachedHour = 0;
  std::uint32_t key = (static_cast<std::uint32_t>(date) << 5) | ((time >> 11) & 0x1f);
  if (key != cachedKey) {
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 0x7f) + 80;
    tm.tm_mon = std::max(((date >> 5) & 0x0f) - 1, 0);
    tm.tm_mday = std::max(date & 0x1f, 1);
    tm.tm_hour = (time >> 11) & 0x1f;
    tm.tm_isdst = -1;
    cachedHour = std::mktime(&tm);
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
