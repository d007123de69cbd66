#include "platform/winbase/local_time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/winbase/byte_cursor.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Before every change a zone file or rule can name.
constexpr std::int64_t kBeginning = -(std::int64_t{1} << 60);
// Offsets lie within a day and a few hours of UTC, so every moment a local time can stand for lies
// within this of the local time read as UTC.
constexpr std::int64_t kNear = 3 * kSecondsPerDay;
// A rule alone is laid out from the first of these years, a zone file's rule from its last change, up
// to the last: past the DOS years and what their fields reach.
constexpr int kFirstRuleYear = 1900;
constexpr int kLastRuleYear = 2112;
constexpr std::size_t kLargestZoneFile = 1 << 20;
constexpr std::chrono::seconds kLookAgainAfter{1};
constexpr const char* kDefaultZone = "/etc/localtime";
constexpr const char* kDefaultZoneFolder = "/usr/share/zoneinfo";

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = FloorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::int64_t YearOf(std::int64_t t) {
  // Civil year of a moment, from the day count (the inverse of DaysFromCivil).
  const std::int64_t z = FloorDiv(t, kSecondsPerDay) + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthShifted = (5 * dayOfYear + 2) / 153;
  return yearOfEra + era * 400 + (monthShifted >= 10);
}

bool IsLeap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

std::uint32_t LoadBe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// When a rule's daylight saving starts or ends: Jn (day 1 to 365, February 29 never counted), n (day 0
// to 365, counting it) or Mm.w.d (weekday d of week w, 5 the last, of month m); at `seconds` local time.
struct ChangeDate {
  enum Kind { Julian, ZeroBased, Weekday } kind = Weekday;
  int day = 0, week = 0, month = 0;
  std::int32_t seconds = 2 * 3600;
};

struct ZoneRule {
  std::int32_t standard = 0;  // seconds east of UTC
  std::int32_t daylight = 0;
  bool hasDaylight = false;
  ChangeDate start, end;
};

// Reads a rule the way the C library does; false where it takes none.
class RuleReader {
 public:
  explicit RuleReader(const std::string& text) : text_(text) {}

  bool Read(ZoneRule* rule) {
    if (!Name() || !Offset(&rule->standard)) return false;
    if (AtEnd()) {
      rule->daylight = rule->standard;
      return true;
    }
    if (!Name()) return false;
    rule->hasDaylight = true;
    rule->daylight = rule->standard + 3600;
    if (!AtEnd() && Peek() != ',') Offset(&rule->daylight);
    // Without dates the C library takes them from a zone file of its own: not a rule of ours.
    if (AtEnd() || Peek() != ',') return false;
    ++at_;
    if (!Date(&rule->start) || AtEnd() || Peek() != ',') return false;
    ++at_;
    return Date(&rule->end) && AtEnd();
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return text_[at_]; }

  bool Name() {
    const std::size_t first = at_;
    if (!AtEnd() && Peek() == '<') {
      while (++at_ < text_.size() && Peek() != '>') {
        if (!std::isalnum(static_cast<unsigned char>(Peek())) && Peek() != '+' && Peek() != '-') return false;
      }
      if (AtEnd() || at_ - first < 4) return false;
      ++at_;
      return true;
    }
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) ++at_;
    return at_ - first >= 3;
  }

  bool Number(int* value) {
    if (AtEnd() || !std::isdigit(static_cast<unsigned char>(Peek()))) return false;
    long read = 0;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek())) && read < 100000)
      read = read * 10 + (text_[at_++] - '0');
    *value = static_cast<int>(read);
    return true;
  }

  // [+-]hh[:mm[:ss]], as seconds.
  bool Clock(int* seconds, int mostHours) {
    int hours = 0, minutes = 0, rest = 0;
    if (!Number(&hours)) return false;
    if (!AtEnd() && Peek() == ':') {
      ++at_;
      if (!Number(&minutes)) return false;
      if (!AtEnd() && Peek() == ':') {
        ++at_;
        if (!Number(&rest)) return false;
      }
    }
    *seconds = std::min(hours, mostHours) * 3600 + std::min(minutes, 59) * 60 + std::min(rest, 59);
    return true;
  }

  // An offset west of UTC, kept as seconds east.
  bool Offset(std::int32_t* east) {
    const bool negative = !AtEnd() && Peek() == '-';
    if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++at_;
    int seconds = 0;
    if (!Clock(&seconds, 24)) return false;
    *east = negative ? seconds : -seconds;
    return true;
  }

  bool Date(ChangeDate* date) {
    if (AtEnd()) return false;
    if (Peek() == 'M') {
      ++at_;
      int month = 0, week = 0, day = 0;
      if (!Number(&month) || AtEnd() || text_[at_++] != '.' || !Number(&week) || AtEnd() || text_[at_++] != '.' ||
          !Number(&day) || month < 1 || month > 12 || week < 1 || week > 5 || day > 6)
        return false;
      *date = {ChangeDate::Weekday, day, week, month};
    } else {
      const bool julian = Peek() == 'J';
      if (julian) ++at_;
      int day = 0;
      if (!Number(&day) || day > 365 || (julian && day == 0)) return false;
      *date = {julian ? ChangeDate::Julian : ChangeDate::ZeroBased, day, 0, 0};
    }
    if (!AtEnd() && Peek() == '/') {
      ++at_;
      const bool negative = !AtEnd() && Peek() == '-';
      if (negative) ++at_;
      int seconds = 0;
      if (!Clock(&seconds, 167)) return false;
      date->seconds = negative ? -seconds : seconds;
    }
    return true;
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

// The moment a change happens in a year, given the offset in force before it.
std::int64_t ChangeMoment(const ChangeDate& date, std::int64_t year, std::int32_t offsetBefore) {
  std::int64_t day = DaysFromCivil(year, 1, 1);
  switch (date.kind) {
    case ChangeDate::Julian:
      day += date.day - 1 + (date.day >= 60 && IsLeap(year) ? 1 : 0);
      break;
    case ChangeDate::ZeroBased:
      day += date.day;
      break;
    case ChangeDate::Weekday: {
      const std::int64_t first = DaysFromCivil(year, date.month, 1);
      const int firstWeekday = static_cast<int>(((first % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
      int dayOfMonth = (date.day - firstWeekday + 7) % 7;
      for (int week = 1; week < date.week && dayOfMonth + 7 < DaysInMonth(year, date.month); ++week) dayOfMonth += 7;
      day = first + dayOfMonth;
      break;
    }
  }
  return day * kSecondsPerDay + date.seconds - offsetBefore;
}

// The offset a rule gives at the moment t: as the C library has it, the year's changes are those of
// the year t falls in, in UTC.
LocalTimeZone::Offset RuleOffsetAt(const ZoneRule& rule, std::int64_t t) {
  if (!rule.hasDaylight) return {rule.standard, false};
  const std::int64_t year = YearOf(t);
  const std::int64_t start = ChangeMoment(rule.start, year, rule.standard);
  const std::int64_t end = ChangeMoment(rule.end, year, rule.daylight);
  const bool daylight = start > end ? (t < end || t >= start) : (t >= start && t < end);
  return {daylight ? rule.daylight : rule.standard, daylight};
}

// Every moment from `from` on at which a rule's offset may change, with the offset from then: each
// year's two changes, and the turn of the year, where the next year's changes take over.
std::vector<std::pair<std::int64_t, LocalTimeZone::Offset>> RuleChanges(const ZoneRule& rule, std::int64_t from) {
  std::vector<std::pair<std::int64_t, LocalTimeZone::Offset>> changes{{from, RuleOffsetAt(rule, from)}};
  if (!rule.hasDaylight) return changes;
  for (std::int64_t year = YearOf(from); year <= kLastRuleYear; ++year) {
    std::int64_t moments[] = {DaysFromCivil(year, 1, 1) * kSecondsPerDay, ChangeMoment(rule.start, year, rule.standard),
                              ChangeMoment(rule.end, year, rule.daylight)};
    std::sort(std::begin(moments), std::end(moments));
    for (const std::int64_t t : moments)
      if (t > from && YearOf(t) == year) changes.emplace_back(t, RuleOffsetAt(rule, t));
  }
  return changes;
}

// Offsets beyond a day and two hours are no zone's (and would pass the reach of kNear).
bool PlausibleOffset(std::int32_t offset) { return offset > -26 * 3600 && offset < 26 * 3600; }

enum class FileRead { Read, Missing, Failed };

FileRead ReadWholeFile(const std::string& path, std::string* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FileRead::Missing;
  bytes->clear();
  char buffer[8192];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && bytes->size() < kLargestZoneFile)
    bytes->append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return got == 0 ? FileRead::Read : FileRead::Failed;
}

}  // namespace

void LocalTimeZone::Append(std::int64_t start, Offset offset) {
  if (!offsets_.empty() && offsets_.back() == offset) return;
  if (!starts_.empty() && starts_.back() >= start) {
    // A change at the moment of the one before replaces it.
    starts_.pop_back();
    offsets_.pop_back();
    if (!offsets_.empty() && offsets_.back() == offset) return;
  }
  starts_.push_back(starts_.empty() ? kBeginning : start);
  offsets_.push_back(offset);
}

std::shared_ptr<const LocalTimeZone> LocalTimeZone::FromRule(const std::string& text) {
  ZoneRule rule;
  if (!RuleReader(text).Read(&rule) || !PlausibleOffset(rule.standard) || !PlausibleOffset(rule.daylight))
    return nullptr;
  std::shared_ptr<LocalTimeZone> zone(new LocalTimeZone);
  for (const auto& [start, offset] : RuleChanges(rule, DaysFromCivil(kFirstRuleYear, 1, 1) * kSecondsPerDay))
    zone->Append(start, offset);
  return zone;
}

std::shared_ptr<const LocalTimeZone> LocalTimeZone::FromZoneFile(const std::string& bytes) {
  ByteCursor in(bytes.data(), bytes.size());
  struct Counts {
    std::uint32_t utIndicators, standardIndicators, leaps, transitions, types, characters;
  };
  const auto header = [&in](char* version) {
    Counts c{};
    const auto magic = in.Text(4);
    *version = static_cast<char>(in.U8());
    in.Skip(15);
    const auto fields = in.Bytes(24);
    if (!in.Ok() || magic != "TZif") return std::optional<Counts>();
    std::uint32_t* cells[] = {&c.utIndicators, &c.standardIndicators, &c.leaps, &c.transitions,
                              &c.types,        &c.characters};
    for (std::size_t i = 0; i < 6; ++i) *cells[i] = LoadBe32(fields.data() + 4 * i);
    return std::optional<Counts>(c);
  };
  char version = 0;
  std::optional<Counts> counts = header(&version);
  if (!counts) return nullptr;
  std::size_t timeBytes = 4;
  if (version >= '2') {
    // The first block, with 32-bit times, is there for old readers: the second has the full range.
    const Counts& c = *counts;
    in.Skip(std::size_t{c.transitions} * 5 + std::size_t{c.types} * 6 + c.characters + std::size_t{c.leaps} * 8 +
            c.standardIndicators + c.utIndicators);
    char second = 0;
    counts = header(&second);
    if (!counts) return nullptr;
    timeBytes = 8;
  }
  const Counts c = *counts;
  // Moments that count leap seconds are not the seconds since 1970 of the rest of the system.
  if (c.leaps != 0 || c.types == 0 || c.types > 256 || c.transitions > bytes.size()) return nullptr;
  const auto times = in.Bytes(std::size_t{c.transitions} * timeBytes);
  const auto indices = in.Bytes(c.transitions);
  const auto types = in.Bytes(std::size_t{c.types} * 6);
  in.Skip(c.characters + std::size_t{c.standardIndicators} + c.utIndicators);
  if (!in.Ok()) return nullptr;
  const auto typeOffset = [&types](std::size_t type) {
    return static_cast<std::int32_t>(LoadBe32(types.data() + 6 * type));
  };
  const auto typeIsDaylight = [&types](std::size_t type) { return types[6 * type + 4] != 0; };
  const auto type = [&](std::size_t i) { return Offset{typeOffset(i), typeIsDaylight(i)}; };

  std::shared_ptr<LocalTimeZone> zone(new LocalTimeZone);
  // Before the first change the C library takes the first type that is not daylight saving time.
  std::size_t before = 0;
  while (before < c.types && typeIsDaylight(before)) ++before;
  const Offset first = type(before == c.types ? 0 : before);
  if (!PlausibleOffset(first.seconds)) return nullptr;
  zone->Append(kBeginning, first);
  std::int64_t last = kBeginning;
  for (std::uint32_t i = 0; i < c.transitions; ++i) {
    const std::uint8_t* at = times.data() + std::size_t{i} * timeBytes;
    const std::int64_t t = timeBytes == 8
                               ? static_cast<std::int64_t>(std::uint64_t{LoadBe32(at)} << 32 | LoadBe32(at + 4))
                               : static_cast<std::int32_t>(LoadBe32(at));
    if (indices[i] >= c.types || t < last || !PlausibleOffset(typeOffset(indices[i]))) return nullptr;
    zone->Append(t, type(indices[i]));
    last = t;
  }
  if (version < '2' || c.transitions == 0) return zone;
  // From the last change on, the rule at the file's end gives the offsets.
  if (in.U8() != '\n') return zone;
  std::string footer;
  for (char ch = static_cast<char>(in.U8()); in.Ok() && ch != '\n'; ch = static_cast<char>(in.U8())) footer += ch;
  if (footer.empty()) return zone;
  ZoneRule rule;
  if (!in.Ok() || !RuleReader(footer).Read(&rule)) return nullptr;
  if (!PlausibleOffset(rule.standard) || !PlausibleOffset(rule.daylight)) return nullptr;
  for (const auto& [start, offset] : RuleChanges(rule, last)) zone->Append(start, offset);
  return zone;
}

// The zone file a TZ value names (null: TZ unset), as the C library looks for it; empty for UTC.
std::string LocalTimeZone::ZoneFile(const char* tz, const std::string& zoneFolder) {
  if (!tz) return kDefaultZone;
  std::string_view name = tz;
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  if (name.empty()) return {};
  return name.front() == '/' ? std::string(name) : zoneFolder + "/" + std::string(name);
}

std::shared_ptr<const LocalTimeZone> LocalTimeZone::ReadFor(const char* tz, const std::string& zoneFolder) {
  const std::string path = ZoneFile(tz, zoneFolder);
  std::string bytes;
  switch (path.empty() ? FileRead::Missing : ReadWholeFile(path, &bytes)) {
    case FileRead::Read:
      return FromZoneFile(bytes);
    case FileRead::Failed:
      return nullptr;
    case FileRead::Missing:
      break;
  }
  // No file: TZ is a rule; without TZ, or with one that is empty, the C library keeps to UTC.
  std::string_view rule = tz ? tz : "";
  if (!rule.empty() && rule.front() == ':') rule.remove_prefix(1);
  return FromRule(rule.empty() ? "UTC0" : std::string(rule));
}

std::shared_ptr<const LocalTimeZone> LocalTimeZone::Read() {
  const char* folder = std::getenv("TZDIR");
  return ReadFor(std::getenv("TZ"), folder && *folder ? folder : kDefaultZoneFolder);
}

std::shared_ptr<const LocalTimeZone> LocalTimeZone::Current() {
  // What the kept zone was read from: TZ, the folder of zone files, and the file's identity as last seen.
  struct Kept {
    bool read = false;
    bool tzSet = false;
    std::string tz, folder;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    std::chrono::steady_clock::time_point looked;
    std::shared_ptr<const LocalTimeZone> zone;
  };
  static std::mutex lock;
  static Kept kept;

  const char* tz = std::getenv("TZ");
  const char* folderVariable = std::getenv("TZDIR");
  const std::string_view folder = folderVariable && *folderVariable ? folderVariable : kDefaultZoneFolder;
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard<std::mutex> held(lock);
  const bool sameNames =
      kept.read && kept.tzSet == (tz != nullptr) && kept.tz == (tz ? tz : "") && kept.folder == folder;
  // The file is looked at again once a second at most: an operation takes the zone for every archive
  // it opens, and a look costs more than reading a small archive's directory.
  if (sameNames && now - kept.looked < kLookAgainAfter) return kept.zone;
  struct stat status {};
  const std::string path = ZoneFile(tz, std::string(folder));
  if (path.empty() || ::stat(path.c_str(), &status) != 0) status = {};
  const bool sameFile = status.st_dev == kept.device && status.st_ino == kept.inode && status.st_size == kept.size &&
                        status.st_mtim.tv_sec == kept.modified.tv_sec &&
                        status.st_mtim.tv_nsec == kept.modified.tv_nsec;
  kept.looked = now;
  if (sameNames && sameFile) return kept.zone;
  kept.read = true;
  kept.tzSet = tz != nullptr;
  kept.tz = tz ? tz : "";
  kept.folder = folder;
  kept.device = status.st_dev;
  kept.inode = status.st_ino;
  kept.size = status.st_size;
  kept.modified = status.st_mtim;
  kept.zone = ReadFor(tz, kept.folder);
  return kept.zone;
}

std::int64_t LocalTimeZone::LocalSeconds(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                         std::int64_t minute, std::int64_t second) {
  year += FloorDiv(month - 1, 12);
  const int inYear = static_cast<int>(month - 1 - FloorDiv(month - 1, 12) * 12) + 1;
  return (DaysFromCivil(year, inYear, 1) + day - 1) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::size_t LocalTimeZone::SpanOf(std::int64_t t) const {
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), t) - starts_.begin()) - 1;
}

std::int32_t LocalTimeZone::OffsetAt(std::int64_t t) const { return offsets_[SpanOf(std::max(t, kBeginning))].seconds; }

std::int64_t LocalTimeZone::ToUtc(std::int64_t local, std::size_t& hint) const {
  const std::size_t spans = starts_.size();
  if (hint >= spans) hint = 0;
  // Well inside a span no other offset can reach the local time: the one answer is this span's.
  const std::int64_t guess = local - offsets_[hint].seconds;
  if (guess >= starts_[hint] + kNear && (hint + 1 == spans || guess < starts_[hint + 1] - kNear)) return guess;
  const std::size_t first = SpanOf(std::max(local - kNear, kBeginning));
  const std::size_t last = SpanOf(std::max(local + kNear, kBeginning));
  for (std::size_t i = first; i <= last; ++i) {
    const std::int64_t t = local - offsets_[i].seconds;
    if (t >= starts_[i] && (i + 1 == spans || t < starts_[i + 1])) {
      hint = i;
      return t;  // the earliest of the moments it may be
    }
  }
  // Skipped at a change: as the calendar conversion reads it, the moment that falls in daylight saving
  // time when only one of the two sides keeps it, else the one read with the offset before.
  for (std::size_t i = first + 1; i <= last; ++i) {
    const Offset before = offsets_[i - 1], after = offsets_[i];
    if (local - before.seconds >= starts_[i] && local - after.seconds < starts_[i]) {
      hint = i;
      return local - (before.daylight && !after.daylight ? after : before).seconds;
    }
  }
  return local - offsets_[first].seconds;
}
