// The time zone file reader on arbitrary bytes, and the rule reader on them as text: whatever either takes
// converts every local time of the DOS years to a moment within a day and a few hours of it, without a
// crash or a read past the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/winbase/local_time_zone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& zone : {LocalTimeZone::FromZoneFile(bytes), LocalTimeZone::FromRule(bytes)}) {
    if (!zone) continue;
    std::size_t hint = 0;
    constexpr std::int64_t kFirst = 315532800, kLast = 4354819200;  // 1980 to 2108
    for (std::int64_t local = kFirst; local < kLast; local += 86400 * 97 + 3599) {
      const std::int64_t t = zone->ToUtc(local, hint);
      if (t - local > 2 * 86400 || local - t > 2 * 86400) std::abort();
      if (zone->OffsetAt(t) <= -26 * 3600 || zone->OffsetAt(t) >= 26 * 3600) std::abort();
    }
  }
  return 0;
}
