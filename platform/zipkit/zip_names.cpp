/*
 * Reads what ZIP entries store about themselves, from host number and attribute bits to raw name
 * bytes, and turns names into text to keep or show. The functions are free and hold no state
 * between calls. The folder, link and UTF-8 tests share HasUnixMode, because the high attribute
 * bits count as a mode only for Unix-like hosts. The answer of NameMeansUtf8 is only a hint for
 * DecodeName, which checks the bytes before it keeps them as UTF-8.
 */
#include "platform/zipkit/zip_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/winbase/bstr.h"
#include "platform/winbase/byte_cursor.h"
#include "platform/winbase/callback_codes.h"
#include "platform/winbase/cp437.h"

namespace zipfmt {

// The host is the high byte, so 0x0314 gives host 3 and the low byte plays no part.
bool HasUnixMode(std::uint16_t versionMadeBy) {
  const std::uint8_t host = static_cast<std::uint8_t>(versionMadeBy >> 8);
  return host == ZipHost::Unix || host == ZipHost::OsX;
}

bool NameMeansUtf8(std::uint16_t flags, std::uint16_t versionMadeBy) {
  return (flags & kFlagUtf8) != 0 || HasUnixMode(versionMadeBy);
}

bool UnicodePathName(std::uint32_t rawNameCrc, std::string_view field, std::string* out) {
  // The layout is one version byte, four little-endian CRC bytes, then the name. The size test
  // must come first, as it keeps the version and CRC reads inside the field; a field of exactly
  // five bytes is refused below for its empty name.
  if (field.size() < 5 || field[0] != 1) return false;
  const std::string_view utf8 = field.substr(5);
  if (LoadLe32(reinterpret_cast<const std::uint8_t*>(field.data()) + 1) != rawNameCrc || utf8.empty() ||
      !IsValidUtf8(utf8))
    return false;
  out->assign(utf8);
  return true;
}

bool IsFolderEntry(std::string_view rawName, std::uint32_t externalAttributes, std::uint16_t versionMadeBy) {
  if (!rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\')) return true;
  if (externalAttributes & 0x10) return true;
  // Attributes of 0x41ED0000 shift down to 0x41ED, octal 040755, which is a directory.
  return HasUnixMode(versionMadeBy) && S_ISDIR((externalAttributes >> 16) & 0xffff);
}

bool IsSymlinkEntry(std::uint32_t externalAttributes, std::uint16_t versionMadeBy) {
  return HasUnixMode(versionMadeBy) && S_ISLNK((externalAttributes >> 16) & 0xffff);
}

std::string LinksNotMadeNote(std::size_t count, const std::vector<std::string>& shownNames) {
  std::string text =
      std::to_string(count) + (count == 1 ? " symbolic link was not made: " : " symbolic links were not made: ");
  for (std::size_t i = 0; i < shownNames.size(); ++i) text += (i ? ", " : "") + shownNames[i];
  // With a count of 12 and ten names this adds ", and 2 more". The comparison also keeps the
  // unsigned subtraction from wrapping.
  if (count > shownNames.size()) text += ", and " + std::to_string(count - shownNames.size()) + " more";
  return text;
}

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0, n = s.size();
  while ((i = FirstNonAscii(s, i)) < n) {
    unsigned char c = p[i];
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xe0) == 0xc0)
      len = 2, cp = c & 0x1f;
    else if ((c & 0xf0) == 0xe0)
      len = 3, cp = c & 0x0f;
    else if ((c & 0xf8) == 0xf0)
      len = 4, cp = c & 0x07;
    else
      return false;
    // A sequence cut off by the end of the text is refused here, before the loop below could read
    // past it.
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    // Smallest code point for each length, indexed by len, which refuses overlong forms: C0 AF
    // decodes to 0x2F, below 0x80. The test after it also refuses surrogates, such as ED A0 80 for
    // 0xD800.
    static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

std::string DecodeName(std::string_view raw, bool utf8Flag) {
  std::string name;
  DecodeNameInto(raw, utf8Flag, &name);
  return name;
}

void DecodeNameInto(std::string_view raw, bool utf8Flag, std::string* out) {
  // ASCII reads the same in both, and is what most names are: it goes into the buffer the caller
  // keeps, without a conversion made for it. Most comments are empty.
  if (raw.empty())
    out->clear();
  else if (IsAscii(raw) || (utf8Flag && IsValidUtf8(raw)))
    out->assign(raw);
  else
    *out = Cp437ToUtf8(raw);
}

// The bytes are returned unchanged and unchecked, so the caller must pass valid UTF-8; the flag is
// written on every call.
std::string EncodeName(std::string_view utf8, bool* utf8Flag) {
  *utf8Flag = std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return std::string(utf8);
}

bool IsDos83Name(std::string_view name) {
  // A table of the printable ASCII characters a DOS name takes: a listing asks for every member.
  static constexpr auto kAllowed = [] {
    std::array<bool, 128> allowed{};
    for (unsigned c = 0x21; c < 0x80; ++c) allowed[c] = true;
    for (const char c : std::string_view("\"*+,./:;<=>?[\\]|")) allowed[static_cast<unsigned char>(c)] = false;
    return allowed;
  }();
  // Trailing slashes are dropped so that "DIR/" is judged as "DIR"; an empty name or one of
  // slashes alone passes.
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == '/') --end;
  if (end == 0) return true;
  // No 8.3 name is longer than twelve: the last element's start is looked for in the last thirteen
  // bytes alone, and without a '/' there the name is long before a byte of it is checked.
  constexpr std::size_t kLongest = 12;
  // For an end of 20 the search covers bytes 7 to 19, just enough to find the '/' before a
  // twelve-character element.
  const std::size_t first = end > kLongest + 1 ? end - kLongest - 1 : 0;
  const auto* slash = static_cast<const char*>(::memrchr(name.data() + first, '/', end - first));
  if (!slash && first > 0) return false;
  const std::size_t start = slash ? static_cast<std::size_t>(slash - name.data()) + 1 : 0;
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = start; i < end; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '.' && dot == std::string_view::npos)
      dot = i;
    else if (c >= 0x80 || !kAllowed[c])
      return false;
  }
  // The one dot parts base and extension: a second was refused above as a character.
  if (dot == std::string_view::npos) return end - start <= 8;
  // "README.TXT" gives 6 and 3 and passes; ".profile" fails with an empty base, "NAME." with an
  // empty extension.
  const std::size_t base = dot - start;
  const std::size_t extension = end - dot - 1;
  return base >= 1 && base <= 8 && extension >= 1 && extension <= 3;
}

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass through, which leaves UTF-8 sequences whole.
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    // Four characters and the terminating NUL, as in \x0A for a line feed.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

}  // namespace zipfmt
