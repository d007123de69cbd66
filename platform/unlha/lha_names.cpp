/*
 * Turns stored member names into UTF-8 and UTF-8 names into DOS bytes. Both directions pass plain
 * ASCII through, try code page 932 by iconv and fall back to code page 437. Decoding also weighs a
 * strict UTF-8 check against the header's OS byte, since the same bytes can be valid in more than
 * one encoding.
 */
#include "platform/unlha/lha_names.h"

#include <iconv.h>

#include <cerrno>

#include "platform/winbase/bstr.h"
#include "platform/winbase/cp437.h"

namespace {

bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      value = lead & 0x07;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates and values past U+10FFFF are refused: C0 80 decodes to 0, below
    // the 0x80 a two-byte form must reach.
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Whole-text conversion; false when any byte sequence has no form in the target set.
bool Convert(const char* to, const char* from, std::string_view text, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input(text);
  // One code page 932 byte can grow to three in UTF-8 (half-width katakana), so four per byte
  // leaves room to finish in a single call.
  out.assign(input.size() * 4 + 8, '\0');
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  return true;
}

}  // namespace

std::string DecodeLhaText(std::string_view bytes, std::uint8_t osType) {
  if (IsAscii(bytes)) return std::string(bytes);
  const bool utf8 = IsUtf8(bytes);
  if (utf8 && osType == 'U') return std::string(bytes);
  std::string text;
  if (Convert("UTF-8", "CP932", bytes, text)) return text;
  if (utf8) return std::string(bytes);
  return Cp437ToUtf8(bytes);
}

bool EncodeDosName(std::string_view utf8, std::string& out) {
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  if (Convert("CP932", "UTF-8", utf8, out)) return true;
  // A failed Convert can leave its zero-filled buffer in out.
  out.clear();
  return Utf8ToCp437(utf8, out);
}
