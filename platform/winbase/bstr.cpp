/*
 * Converts between UTF-8 and UTF-16 one code point at a time, turning damaged input into U+FFFD
 * rather than refusing it. Utf8ToUtf16 takes its characters from DecodeUtf8, and Utf16ToUtf8 joins
 * surrogate pairs before AppendUtf8 writes them out. NormalisedUtf8 uses FirstNonAscii to leap
 * over ASCII runs, and makes the round trip through both converters only once it meets a malformed
 * byte.
 */
#include "platform/winbase/bstr.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[pos]; malformed, overlong and surrogate sequences give U+FFFD
// and consume one byte, so damaged names stay readable.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass for
  // ASCII below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  // The smallest value that needs this length. C0 AF decodes to 0x2F, below 0x80, so it is refused
  // as overlong.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // Comes before the loop so that no continuation byte is read past the end of the text.
  if (pos + length > text.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // Four bytes can carry values up to 0x1FFFFF, hence the upper bound as well.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: one to three bytes give one unit, and four bytes give two.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = DecodeUtf8(utf8, pos);
    if (c >= 0x10000) {
      // U+1F4E6 less 0x10000 is 0xF4E6: its upper bits, 0x3D, give D83D and its low ten, 0xE6,
      // give DCE6.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;  // a lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

// pos must not lie beyond the size, because the unsigned subtraction would wrap round.
std::size_t FirstNonAscii(std::string_view text, std::size_t pos) {
  // Eight bytes at a time: most names are ASCII, and a listing looks at every one.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::uint64_t word = 0;
  for (; text.size() - pos >= sizeof word; pos += sizeof word) {
    // memcpy reads at any alignment, and byte order does not matter, as the test only asks whether
    // some byte has its high bit set.
    std::memcpy(&word, text.data() + pos, sizeof word);
    if (word & kHighBits) break;
  }
  // The bytes left, read as the word that ends the text: without a high bit there, there is none in them.
  if (pos < text.size() && text.size() - pos < sizeof word && text.size() >= sizeof word) {
    std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word);
    // With 11 bytes and pos 8, this word covers bytes 3 to 10. A high bit in it may stand before
    // pos when the search began later, so the byte loop below settles that case.
    if (!(word & kHighBits)) return text.size();
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

bool IsAscii(std::string_view text) { return FirstNonAscii(text, 0) == text.size(); }

std::string_view NormalisedUtf8(std::string_view utf8, std::string& storage) {
  for (std::size_t pos = FirstNonAscii(utf8, 0); pos < utf8.size(); pos = FirstNonAscii(utf8, pos)) {
    const std::size_t at = pos;
    // A U+FFFD that takes one byte stands for a malformed sequence.
    if (DecodeUtf8(utf8, pos) == kReplacement && pos == at + 1) {
      // The result now points into storage, which must outlive it unchanged; otherwise it points
      // into the caller's own text.
      storage = Utf16ToUtf8(Utf8ToUtf16(utf8));
      return storage;
    }
  }
  return utf8;
}

const std::u16string& BStr::Text() const {
  // Shared by all null strings, so that a reference can be returned without a text behind it.
  static const std::u16string empty;
  return text_ ? *text_ : empty;
}
