/*
 * Compares local calendar fields from year down to day, and the first difference decides: 31
 * December seen from 1 January is kOlder, though only a day apart.
 */
#include "common/utility/date_group.h"

#include <ctime>

namespace date_groups {

DateGroup DateGroupOf(std::int64_t time, std::int64_t now) {
  const std::time_t then = static_cast<std::time_t>(time);
  const std::time_t current = static_cast<std::time_t>(now);
  std::tm a{}, b{};
  localtime_r(&then, &a);
  localtime_r(&current, &b);
  if (a.tm_year != b.tm_year) return kOlder;
  if (a.tm_mon != b.tm_mon) return kThisYear;
  if (a.tm_mday != b.tm_mday) return kThisMonth;
  return kToday;
}

}  // namespace date_groups
