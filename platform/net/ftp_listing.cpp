/*
 * Turns the text of an FTP directory listing into entries, one line at a time. ParseListing tries
 * each line as Unix style and then as DOS style, and drops lines that fit neither, such as "total
 * 12". Both parsers rely on it to pass no empty line, because they read the first character
 * unchecked.
 */
#include "platform/net/ftp_listing.h"

#include <cctype>
#include <optional>

namespace net {

namespace {

// Splits off count fields separated by blanks; rest is what follows the last one, its own blanks kept
// apart from the single run that separates it.
bool TakeFields(std::string_view line, int count, std::vector<std::string_view>& fields, std::string_view& rest) {
  std::size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    if (start == pos) return false;
    // The views point into line and are added even when a later field is missing, so callers start
    // each attempt with an empty vector.
    fields.push_back(line.substr(start, pos - start));
  }
  while (pos < line.size() && line[pos] == ' ') ++pos;
  rest = line.substr(pos);
  return !rest.empty();
}

std::optional<std::uint64_t> Number(std::string_view text) {
  // Nineteen digits fit in 64 bits whatever they are; twenty could overflow.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// "drwxr-xr-x 2 user group 4096 Jan 01 12:00 name"; some servers leave out the group.
std::optional<RemoteEntry> UnixLine(std::string_view line) {
  const char kind = line.front();
  if (kind != '-' && kind != 'd' && kind != 'l') return std::nullopt;
  // Size and day are counted from the end of the fields. Without a group, "my file" at 8 fields
  // yields "my" as the last one and the month where the size should be, so Number fails and the
  // round with 7 finds the size in fields[3].
  for (int fieldCount : {8, 7}) {
    std::vector<std::string_view> fields;
    std::string_view rest;
    if (!TakeFields(line, fieldCount, fields, rest)) continue;
    const auto size = Number(fields[fieldCount - 4]);
    if (!size || !Number(fields[1])) continue;
    const std::string_view day = fields[fieldCount - 2];
    if (!Number(day)) continue;
    RemoteEntry entry;
    entry.isFolder = kind == 'd';
    entry.size = *size;
    if (kind == 'l') {
      const std::size_t arrow = rest.find(" -> ");
      if (arrow != std::string_view::npos) rest = rest.substr(0, arrow);
    }
    entry.name = std::string(rest);
    return entry;
  }
  return std::nullopt;
}

// "01-31-24  09:15AM       <DIR>          name" or "... 1234 name".
std::optional<RemoteEntry> DosLine(std::string_view line) {
  if (!std::isdigit(static_cast<unsigned char>(line.front()))) return std::nullopt;
  std::vector<std::string_view> fields;
  std::string_view rest;
  if (!TakeFields(line, 3, fields, rest)) return std::nullopt;
  // The length test comes first so that index 2 exists; "01-31-24" has exactly 8 characters.
  if (fields[0].size() < 8 || fields[0][2] != '-' || fields[1].find(':') == std::string_view::npos) return std::nullopt;
  RemoteEntry entry;
  if (fields[2] == "<DIR>") {
    entry.isFolder = true;
  } else if (const auto size = Number(fields[2])) {
    entry.size = *size;
  } else {
    return std::nullopt;
  }
  entry.name = std::string(rest);
  return entry;
}

}  // namespace

std::vector<RemoteEntry> ParseListing(std::string_view text) {
  std::vector<RemoteEntry> entries;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. npos + 1 would wrap to 0 and hand back the same text
    // forever, hence the separate case.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::optional<RemoteEntry> entry = UnixLine(line);
    if (!entry) entry = DosLine(line);
    if (!entry || entry->name == "." || entry->name == "..") continue;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace net
