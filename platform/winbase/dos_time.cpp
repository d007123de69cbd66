/*
 * Converts packed DOS dates to Unix time and back, in local time. DosDateTimeToUnix asks mktime
 * for each date, while DosTimeConverter works from a zone taken at construction and falls back to
 * mktime when it has none.
 */
#include "platform/winbase/dos_time.h"

std::time_t DosDateTimeToUnix(std::uint16_t dosDate, std::uint16_t dosTime) {
  std::tm when{};
  when.tm_year = 80 + (dosDate >> 9);
  when.tm_mon = ((dosDate >> 5) & 15) - 1;
  when.tm_mday = dosDate & 31;
  when.tm_hour = dosTime >> 11;
  when.tm_min = (dosTime >> 5) & 63;
  when.tm_sec = 2 * (dosTime & 31);
  // DOS fields do not say whether daylight saving applies, so mktime has to decide.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

std::uint32_t UnixToDosDateTime(std::int64_t seconds) {
  constexpr std::uint32_t kEarliest = (((0u << 9) | (1u << 5) | 1u) << 16);
  constexpr std::uint32_t kLatest = (((127u << 9) | (12u << 5) | 31u) << 16) | (23u << 11) | (59u << 5) | 29u;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // Seconds that do not fit time_t or the calendar go to the end of the range that their sign
  // points to.
  if (static_cast<std::int64_t>(t) != seconds || localtime_r(&t, &local) == nullptr) {
    return seconds < 0 ? kEarliest : kLatest;
  }
  if (local.tm_year < 80) return kEarliest;
  // tm_year counts from 1900, so 207 is 2107, the last year that seven bits counted from 1980 can
  // hold.
  if (local.tm_year > 207) return kLatest;
  const std::uint32_t date = (static_cast<std::uint32_t>(local.tm_year - 80) << 9) |
                             (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                             static_cast<std::uint32_t>(local.tm_mday);
  const std::uint32_t time = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                             (static_cast<std::uint32_t>(local.tm_min) << 5) |
                             static_cast<std::uint32_t>(local.tm_sec / 2);
  return date << 16 | time;
}

DosTimeConverter::DosTimeConverter() : zone_(LocalTimeZone::Current()) {}

// Updates the remembered day, so threads must not share one converter without locking.
std::time_t DosTimeConverter::ToUnix(std::uint16_t dosDate, std::uint16_t dosTime) {
  if (!zone_) return DosDateTimeToUnix(dosDate, dosTime);
  // Members come in runs of one date: its day is reckoned once a run.
  if (dosDate != day_.date) {
    day_.date = dosDate;
    // The initial ~0u matches no 16-bit date, so the first call always fills this in.
    day_.start = LocalTimeZone::LocalSeconds(1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31, 0, 0, 0);
  }
  const std::int64_t local = day_.start + (dosTime >> 11) * 3600 + ((dosTime >> 5) & 63) * 60 + 2 * (dosTime & 31);
  return static_cast<std::time_t>(zone_->ToUtc(local, hint_));
}
