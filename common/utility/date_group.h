// The date group of a time, as lists caption and strike out their rows: today, this month, this year
// or older, compared with now in local time. The values are the groups' caption ids.
#pragma once

#include <cstdint>

namespace date_groups {

enum DateGroup { kOlder = 2000, kThisYear = 2001, kThisMonth = 2002, kToday = 2003 };
DateGroup DateGroupOf(std::int64_t time, std::int64_t now);

}  // namespace date_groups
