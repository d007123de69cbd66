#include "platform/winbase/dos_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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
