/*
 * Turns counts, ratios, file times and paths into display text and answers simple questions about
 * files on disk. The public functions work independently and keep no changing state between calls.
 * String views are copied into a std::string before a system call, because a view need not end in
 * a zero byte. When a file's status cannot be read, the caller gets "N/A", false or 0.
 */
#include "common/utility/utility_kit_text.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace CUtilityKit {

std::string FormatThousands(std::int64_t count) {
  // Work on the magnitude as unsigned so that the most negative count formats too.
  std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the number of digits still to come is a multiple of three. For
    // 1234567 that is at index 1 with six left and at index 4 with three left; the test for i > 0
    // keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return count < 0 ? "-" + grouped : grouped;
}

std::uint32_t RatioPerMille(std::uint64_t part, std::uint64_t whole) {
  constexpr std::uint64_t kScaleAbove = 1048576;
  if (part > kScaleAbove || whole > kScaleAbove) {
    part /= 1024;
    whole /= 1024;
  }
  // Must follow the scaling, which can itself turn a small whole into 0: a part of 2^62 and a
  // whole of 1 become 2^52 and 0.
  if (whole == 0) whole = 1;
  const unsigned __int128 ratio = static_cast<unsigned __int128>(part) * 1000 / whole;
  return ratio > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(ratio);
}

std::string IntToString(int number) { return std::to_string(number); }

namespace {

// The weekday name in the user's time locale (LC_ALL / LC_TIME / LANG), whatever the process locale is.
std::string LocalWeekdayName(int weekday) {
  static const nl_item kDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
  // Builds a separate locale from the environment, so the locale of the process stays untouched
  // for other code.
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!user) user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  if (!user) return "";
  // The name has to be copied before freelocale, since the returned text belongs to the locale
  // object.
  std::string name = nl_langinfo_l(kDays[weekday % 7], user);
  freelocale(user);
  return name;
}

}  // namespace

std::string FormatFileTime(const std::string& path) {
  struct stat status;
  if (path.empty() || stat(path.c_str(), &status) != 0) return "N/A";
  struct tm local;
  const time_t modified = status.st_mtime;
  if (!localtime_r(&modified, &local)) return "N/A";

  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : kMonths[0];
  // 12-hour clock: midnight is 12 AM, noon 12 PM.
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  const char* mark = local.tm_hour < 12 ? "AM" : "PM";

  char text[512];
  std::snprintf(text, sizeof text, "%s, %s %2d, %4d, %2d:%02d %s", LocalWeekdayName(local.tm_wday).c_str(), month,
                local.tm_mday, local.tm_year + 1900, hour, local.tm_min, mark);
  return text;
}

bool EndsWithChar(std::string_view text, char character) {
  if (text.empty()) return false;
  if (text.back() == character) return true;
  return text.size() > 2 && text.front() == '"' && text.back() == '"' && text[text.size() - 2] == character;
}

std::string ShortenPathLeft(std::string_view text, int n, bool with_separator) {
  // Counts UTF-8 characters, so the cut never falls inside one: continuation bytes are 10xxxxxx.
  std::size_t start = text.size();
  // With n at 0 or below nothing is kept and only the dots remain. Reaching the start means that
  // the whole text fits.
  for (int kept = 0; start > 0 && kept < n; ++kept) {
    // Steps back at least one byte, then on over continuation bytes to the lead byte, so a
    // four-byte character counts once.
    do {
      --start;
    } while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
  }
  if (start == 0) return std::string(text);
  return std::string(with_separator ? ".../" : "...") + std::string(text.substr(start));
}

std::string Unquote(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::string(text);
  text.remove_prefix(1);
  // A text of one single quote is empty by now, and back() must not be called on it.
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return std::string(text);
}

std::string QuotePath(std::string_view text) {
  if (!text.empty() && text.front() == '"') return std::string(text);
  return "\"" + std::string(text) + "\"";
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  // access follows links, so a link whose target is gone counts as missing.
  return access(std::string(path).c_str(), F_OK) == 0;
}

std::uint64_t GetFileSizeByName(std::string_view path) {
  if (path.empty()) return 0;
  // O_NONBLOCK keeps the call from waiting for a writer when the path names a pipe.
  const int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat status;
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  close(fd);
  return regular ? static_cast<std::uint64_t>(status.st_size) : 0;
}

}  // namespace CUtilityKit
