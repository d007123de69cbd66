#include "platform/winbase/dos_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>

namespace {

TEST(UnixToDosDateTime, LocalTimeInTwoSecondStepsWithinTheDosYears) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // no time zone data needed
  tzset();
  const struct {
    std::int64_t seconds;
    std::uint32_t dos;
  } cases[] = {
      {1700000000, ((43u << 9 | 11u << 5 | 14u) << 16) | (23u << 11 | 13u << 5 | 10u)},  // 2023-11-14 23:13:20
      {1700000001, ((43u << 9 | 11u << 5 | 14u) << 16) | (23u << 11 | 13u << 5 | 10u)},  // odd second rounds down
      {315529200, (0u << 9 | 1u << 5 | 1u) << 16},                                       // 1980-01-01 00:00 local
      {0, (0u << 9 | 1u << 5 | 1u) << 16},                                               // 1970: the earliest DOS time
      {-5000000000LL, (0u << 9 | 1u << 5 | 1u) << 16},
      {5000000000LL, ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u)},  // 2128: the latest
  };
  for (const auto& c : cases) EXPECT_EQ(UnixToDosDateTime(c.seconds), c.dos) << c.seconds;

  const std::uint32_t summer = UnixToDosDateTime(1690000000);  // 2023-07-22, daylight saving time
  EXPECT_EQ(DosDateTimeToUnix(static_cast<std::uint16_t>(summer >> 16), static_cast<std::uint16_t>(summer)),
            1690000000);
}

}  // namespace

namespace {

std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
std::uint16_t DosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// The converter gives what the calendar conversion gives for every time, across a year of offset
// changes on the whole hour and on the half hour; only a local time that happens twice may come out
// as either of its two moments.
TEST(DosTimeConverter, AgreesWithTheCalendarConversion) {
  const char* const zones[] = {"CET-1CEST,M3.5.0,M10.5.0/3", "LHST-10:30LHDT-11,M10.1.0,M4.1.0", "UTC0"};
  const int minutes[] = {0, 1, 29, 30, 31, 59};
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    tzset();
    DosTimeConverter converter;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
          for (const int minute : minutes) {
            const std::uint16_t date = DosDate(2023, month, day);
            const std::uint16_t time = DosTime(hour, minute, 58);
            const std::time_t expected = DosDateTimeToUnix(date, time);
            const std::time_t got = converter.ToUnix(date, time);
            if (got == expected) continue;
            const auto readsAsAsked = [&](std::time_t when) {
              std::tm local{};
              return localtime_r(&when, &local) != nullptr && local.tm_hour == hour && local.tm_min == minute &&
                     local.tm_sec == 58;
            };
            EXPECT_TRUE(readsAsAsked(got) && readsAsAsked(expected))
                << zone << " " << month << "/" << day << " " << hour << ":" << minute << " got " << got << " expected "
                << expected;
          }
        }
      }
    }
  }
  // Fields out of range are normalised as the calendar conversion does them.
  DosTimeConverter converter;
  for (const std::uint16_t time : {DosTime(24, 0, 0), DosTime(10, 63, 0), DosTime(10, 0, 62)}) {
    EXPECT_EQ(converter.ToUnix(DosDate(2023, 2, 30), time), DosDateTimeToUnix(DosDate(2023, 2, 30), time));
  }
}

}  // namespace
