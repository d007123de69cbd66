#include "platform/winbase/dos_time.h"

#include <sys/stat.h>

std::time_t DosDateTimeToUnix(std::uint16_t dosDate, std::uint16_t dosTime) {
  std::tm when{};
  when.tm_year = 80 + (dosDate >> 9);
  when.tm_mon = ((dosDate >> 5) & 15) - 1;
  when.tm_mday = dosDate & 31;
  when.tm_hour = dosTime >> 11;
  when.tm_min = (dosTime >> 5) & 63;
  when.tm_sec = 2 * (dosTime & 31);
  when.tm_isdst = -1;
  return std::mktime(&when);
}

bool SetFileTimeFromDos(int descriptor, std::uint16_t dosDate, std::uint16_t dosTime) {
  const struct timespec times[2] = {{0, UTIME_NOW}, {DosDateTimeToUnix(dosDate, dosTime), 0}};
  return futimens(descriptor, times) == 0;
}
