// The local time zone as the C library reads it, read once into a table of the offsets from UTC and
// when each begins, so that converting the dates of many archive members asks the system nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LocalTimeZone {
 public:
  struct Offset {
    std::int32_t seconds = 0;  // east of UTC
    bool daylight = false;     // daylight saving time
    friend bool operator==(const Offset&, const Offset&) = default;
  };

  // The zone TZ names (a zone file, a path to one, or a rule such as "CET-1CEST,M3.5.0,M10.5.0/3";
  // empty for UTC), else /etc/localtime, else UTC, found as the C library finds it. Null for a zone the
  // table cannot hold (a zone file counting leap seconds, a daylight-saving rule without dates, a file
  // that does not read): its callers then ask the C library.
  static std::shared_ptr<const LocalTimeZone> Read();
  // The zone Read gives, kept for the process and read again when TZ or TZDIR has changed, or the zone
  // file (looked at once a second at most): take it once an operation or archive.
  static std::shared_ptr<const LocalTimeZone> Current();
  // The zone of a TZ value (null: TZ unset) and zone folder, as Read finds them.
  static std::shared_ptr<const LocalTimeZone> ReadFor(const char* tz, const std::string& zoneFolder);
  // A zone file's contents; null when they are not one the table can hold.
  static std::shared_ptr<const LocalTimeZone> FromZoneFile(const std::string& bytes);
  // A rule such as "EST5EDT,M3.2.0,M11.1.0"; null when it is not one, or names daylight saving
  // without its dates.
  static std::shared_ptr<const LocalTimeZone> FromRule(const std::string& rule);

  // The seconds since 1970 a local date and time make read as UTC; fields out of range are carried
  // over as a calendar conversion does (month 13 is January of the next year, day 0 the last of the
  // month before).
  static std::int64_t LocalSeconds(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                   std::int64_t minute, std::int64_t second);

  // Seconds east of UTC at the moment t (seconds since 1970).
  std::int32_t OffsetAt(std::int64_t t) const;

  // The moment of a local time, given as the seconds since 1970 its fields make when read as UTC.
  // A local time the clocks pass twice is its first passing. One they skip at a change is, as the
  // calendar conversion has it, the moment read with one side's offset that falls in daylight saving
  // time when only one side keeps it (a half hour into the hour skipped in spring is a half hour into
  // the hour after it), else the moment read with the offset before the change.
  // hint is the caller's: the span last used, which the next local time is most likely in too.
  std::int64_t ToUtc(std::int64_t local, std::size_t& hint) const;

 private:
  LocalTimeZone() = default;
  static std::string ZoneFile(const char* tz, const std::string& zoneFolder);
  std::size_t SpanOf(std::int64_t t) const;
  void Append(std::int64_t start, Offset offset);

  // Span i runs from starts_[i] (the first from the beginning of time) to starts_[i + 1] at offsets_[i].
  std::vector<std::int64_t> starts_;
  std::vector<Offset> offsets_;
};
