#include "platform/winbase/local_time_zone.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/winbase/dos_time.h"
#include "testing/test_env.h"

namespace {

constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

void SetZone(const char* tz) {
  if (tz)
    setenv("TZ", tz, 1);
  else
    unsetenv("TZ");
  tzset();
}

bool HaveZoneFile(const char* tz) {
  return !tz || tz[0] == '\0' || access((std::string(kZoneFolder) + "/" + tz).c_str(), R_OK) == 0 ||
         std::string(tz).find(',') != std::string::npos;
}

std::time_t CalendarConversion(int year, int month, int day, int hour, int minute, int second) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

// Every zone the suite's users may have, the time zone files' and the rules' kinds of change: whole
// and half hours, southern summers, a standard time with negative daylight saving (Dublin), a day
// skipped (Apia, 2011), changes undone within a year (Casablanca), rules alone, TZ unset and empty.
const char* const kZones[] = {nullptr,
                              "",
                              "UTC",
                              "Europe/Berlin",
                              "America/New_York",
                              "Australia/Lord_Howe",
                              "Asia/Kolkata",
                              "America/Sao_Paulo",
                              "America/St_Johns",
                              "Europe/Dublin",
                              "Pacific/Apia",
                              "Africa/Casablanca",
                              ":Europe/Berlin",
                              "CET-1CEST,M3.5.0,M10.5.0/3",
                              "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
                              "EST5EDT,M3.2.0/-1,J365/25"};

// Walking the local times of a year in order, each conversion agrees with the calendar conversion's: a
// local time the clocks pass twice is its first passing, as the calendar conversion gives it after
// the times before it; a skipped one reads with the offset before the change.
TEST(LocalTimeZone, ConvertsLocalTimesAsTheCalendarConversionDoes) {
  const int years[] = {1980, 1996, 2011, 2024, 2040, 2107};
  for (const char* tz : kZones) {
    SCOPED_TRACE(tz ? tz : "(TZ unset)");
    if (!HaveZoneFile(tz)) continue;
    SetZone(tz);
    const std::shared_ptr<const LocalTimeZone> zone = LocalTimeZone::Read();
    ASSERT_NE(zone, nullptr);
    std::size_t hint = 0;
    int differing = 0;
    for (const int year : years) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
          for (int hour = 0; hour < 24; ++hour) {
            for (const int minute : {0, 30, 59}) {
              const std::time_t expected = CalendarConversion(year, month, day, hour, minute, 58);
              const std::int64_t got =
                  zone->ToUtc(LocalTimeZone::LocalSeconds(year, month, day, hour, minute, 58), hint);
              if (got != expected && ++differing <= 5)
                ADD_FAILURE() << year << "-" << month << "-" << day << " " << hour << ":" << minute << " got " << got
                              << " expected " << expected;
              std::tm local{};
              if (localtime_r(&expected, &local) && local.tm_gmtoff != zone->OffsetAt(expected) && ++differing <= 5)
                ADD_FAILURE() << "offset at " << expected << ": " << zone->OffsetAt(expected);
            }
          }
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
  SetZone(nullptr);
}

// A local time the clocks pass twice is its first passing whatever was converted before it: the span
// the last conversion left in the hint may be a later one (the dates of an archive's members come in
// any order).
TEST(LocalTimeZone, ATimePassedTwiceIsTheFirstPassingAfterALaterDate) {
  constexpr std::int64_t kDay = 86400;
  for (const char* tz : {"CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Dublin", "Australia/Lord_Howe", "America/New_York"}) {
    SCOPED_TRACE(tz);
    if (!HaveZoneFile(tz)) continue;
    SetZone(tz);
    const std::shared_ptr<const LocalTimeZone> zone = LocalTimeZone::Read();
    ASSERT_NE(zone, nullptr);
    int repeated = 0;
    for (std::int64_t local = LocalTimeZone::LocalSeconds(2024, 1, 1, 0, 0, 0);
         local < LocalTimeZone::LocalSeconds(2025, 1, 1, 0, 0, 0); local += 900) {
      // The moments the offsets of two days before and after make of it, where they read back as it.
      const std::int64_t before = local - zone->OffsetAt(local - 2 * kDay);
      const std::int64_t after = local - zone->OffsetAt(local + 2 * kDay);
      if (before == after || before + zone->OffsetAt(before) != local || after + zone->OffsetAt(after) != local)
        continue;
      ++repeated;
      for (const std::int64_t later : {local + 7 * kDay, local + 200 * kDay}) {
        std::size_t hint = 0;
        zone->ToUtc(later, hint);
        EXPECT_EQ(zone->ToUtc(local, hint), std::min(before, after)) << "local " << local << " after " << later;
      }
    }
    EXPECT_GT(repeated, 0);
  }
  SetZone(nullptr);
}

TEST(LocalTimeZone, CarriesOverFieldsOutOfRangeAsTheCalendarConversionDoes) {
  SetZone("Europe/Berlin");
  const std::shared_ptr<const LocalTimeZone> zone = LocalTimeZone::Read();
  ASSERT_NE(zone, nullptr);
  const struct {
    int month, day, hour, minute, second;
  } cases[] = {{0, 15, 12, 0, 0}, {13, 1, 0, 0, 0},  {15, 31, 31, 63, 62}, {2, 0, 10, 0, 0},
               {2, 31, 24, 0, 0}, {3, 31, 2, 30, 0}, {10, 27, 2, 60, 0}};
  for (const auto& c : cases) {
    std::size_t hint = 0;
    EXPECT_EQ(zone->ToUtc(LocalTimeZone::LocalSeconds(2024, c.month, c.day, c.hour, c.minute, c.second), hint),
              CalendarConversion(2024, c.month, c.day, c.hour, c.minute, c.second))
        << c.month << "/" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
  SetZone(nullptr);
}

// A zone file of version 2 with the given changes ({moment, type}) and offsets; leaps leap seconds.
std::string ZoneFile(const std::vector<std::pair<std::int64_t, std::uint8_t>>& changes,
                     const std::vector<std::int32_t>& offsets, std::uint32_t leaps, const std::string& footer) {
  const auto be = [](std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
  };
  const auto header = [&](std::string& out, std::uint32_t transitions, std::uint32_t types, std::uint32_t leapCount) {
    out += "TZif2";
    out += std::string(15, '\0');
    for (const std::uint32_t count : {0u, 0u, leapCount, transitions, types, 4u}) be(out, count, 4);
  };
  std::string file;
  header(file, 0, 1, 0);  // a first block for old readers, of one type
  be(file, 0, 4);
  file += std::string("\0\0", 2) + std::string("UTC\0", 4);
  header(file, static_cast<std::uint32_t>(changes.size()), static_cast<std::uint32_t>(offsets.size()), leaps);
  for (const auto& change : changes) be(file, static_cast<std::uint64_t>(change.first), 8);
  for (const auto& change : changes) file += static_cast<char>(change.second);
  for (const std::int32_t offset : offsets) {
    be(file, static_cast<std::uint32_t>(offset), 4);
    file += std::string("\0\0", 2);
  }
  file += std::string("ABC\0", 4);
  for (std::uint32_t i = 0; i < leaps; ++i) be(file, 78796800 + i, 8), be(file, i + 1, 4);
  return file + "\n" + footer + "\n";
}

TEST(LocalTimeZone, TakesTheZonesItCanHoldAndRefusesTheRest) {
  // One change to an hour east in 2000, then a rule of its own.
  const std::string good = ZoneFile({{946684800, 1}}, {0, 3600}, 0, "<+01>-1");
  ASSERT_NE(LocalTimeZone::FromZoneFile(good), nullptr);
  EXPECT_EQ(LocalTimeZone::FromZoneFile(good)->OffsetAt(946684799), 0);
  EXPECT_EQ(LocalTimeZone::FromZoneFile(good)->OffsetAt(946684800), 3600);
  EXPECT_EQ(LocalTimeZone::FromZoneFile(good)->OffsetAt(4102444800), 3600);
  const std::string refused[] = {
      ZoneFile({{946684800, 1}}, {0, 3600}, 2, "<+01>-1"),           // counts leap seconds
      ZoneFile({{946684800, 2}}, {0, 3600}, 0, "<+01>-1"),           // a type that is not there
      ZoneFile({{946684800, 1}}, {0, 30 * 3600}, 0, ""),             // no zone's offset
      ZoneFile({{946684800, 1}, {946684700, 0}}, {0, 3600}, 0, ""),  // changes out of order
      ZoneFile({{946684800, 1}}, {0, 3600}, 0, "EST5EDT"),           // daylight saving without its dates
      good.substr(0, good.size() / 2),
      "TZif",
      "not a zone file at all",
  };
  for (const std::string& bytes : refused) EXPECT_EQ(LocalTimeZone::FromZoneFile(bytes), nullptr) << bytes.size();

  const struct {
    const char* rule;
    std::optional<std::int32_t> januaryOffset;
  } rules[] = {{"UTC0", 0},
               {"<+0530>-5:30", 19800},
               {"EST5EDT,M3.2.0,M11.1.0", -18000},
               {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", -10800},
               {"EST5EDT", std::nullopt},
               {"CET-1CEST,M3.5.0", std::nullopt},
               {"XY5", std::nullopt},
               {"EST", std::nullopt},
               {"EST5EDT,M13.1.0,M11.1.0", std::nullopt},
               {"EST5EDT,M3.2.0,M11.1.0x", std::nullopt}};
  for (const auto& r : rules) {
    const std::shared_ptr<const LocalTimeZone> zone = LocalTimeZone::FromRule(r.rule);
    ASSERT_EQ(zone != nullptr, r.januaryOffset.has_value()) << r.rule;
    if (zone) {
      EXPECT_EQ(zone->OffsetAt(1704067200), *r.januaryOffset) << r.rule;  // 2024-01-01
    }
  }
}

// What the table cannot hold is converted by the calendar conversion, date by date.
TEST(LocalTimeZone, ConverterFallsBackToTheCalendarConversion) {
  const std::string folder = parvel_test::MakeDir("leap-zone");
  const std::string path = folder + "/Leaping";
  parvel_test::WriteFile(path, ZoneFile({{946684800, 1}}, {0, 3600}, 1, "<+01>-1"));
  SetZone(path.c_str());
  EXPECT_EQ(LocalTimeZone::Read(), nullptr);
  DosTimeConverter converter;
  const std::uint16_t date = (44 << 9) | (6 << 5) | 15, time = (12 << 11) | (30 << 5);
  EXPECT_EQ(converter.ToUnix(date, time), DosDateTimeToUnix(date, time));
  SetZone(nullptr);
}

TEST(LocalTimeZone, CurrentReadsTheZoneAgainOnlyWhenItChanged) {
  const std::int64_t july = 1720000000;  // 2024-07-03, summer time north
  SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const auto first = LocalTimeZone::Current();
  EXPECT_EQ(LocalTimeZone::Current(), first);
  EXPECT_EQ(first->OffsetAt(july), 7200);
  SetZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(LocalTimeZone::Current()->OffsetAt(july), -14400);

  // A file written anew under the same name: read again once the zone is asked for by name again.
  const std::string folder = parvel_test::MakeDir("changing-zone");
  const std::string path = folder + "/Zone";
  parvel_test::WriteFile(path, ZoneFile({}, {0}, 0, "UTC0"));
  SetZone(path.c_str());
  EXPECT_EQ(LocalTimeZone::Current()->OffsetAt(july), 0);
  parvel_test::WriteFile(path, ZoneFile({{946684800, 1}}, {0, 19800}, 0, "<+0530>-5:30"));
  SetZone(nullptr);
  LocalTimeZone::Current();
  SetZone(path.c_str());
  EXPECT_EQ(LocalTimeZone::Current()->OffsetAt(july), 19800);
  // Rewritten again while TZ stays: read again once the file is looked at anew (once a second at most).
  parvel_test::WriteFile(path, ZoneFile({{946684800, 1}, {978307200, 2}}, {0, 19800, -36000}, 0, "<-10>10"));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (LocalTimeZone::Current()->OffsetAt(july) != -36000 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(LocalTimeZone::Current()->OffsetAt(july), -36000);
  SetZone(nullptr);
}

}  // namespace
