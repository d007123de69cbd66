/*
 * Turns the data of a value line into a Value, or checks it without building one. ParseValueData
 * picks the kind by its prefix and hands the rest to the parser for quoted text, hex numbers or
 * byte lists. The text and list parsers take a null output to mean "check only" and run the same
 * tests either way, so data that passed the check can be read later. Errors come back as string
 * literals, and nullptr means success.
 */
#include "platform/registry/reg_data.h"

#include <cstdint>
#include <vector>

#include "platform/winbase/bstr.h"

namespace registry {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Eight digits at most keep the number within 32 bits. "2A" gives 2, then 2 * 16 + 10 = 42. After
// a bad digit number holds a partial result, so callers must look at the return value first.
bool ParseHexNumber(std::string_view digits, std::uint32_t& number) {
  if (digits.empty() || digits.size() > 8) return false;
  number = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Comma-separated two-digit hex bytes into *bytes (when given); *count says how many there are.
bool ParseByteList(std::string_view list, std::vector<std::uint8_t>* bytes, std::size_t& count) {
  count = 0;
  if (bytes) bytes->clear();
  list = Trimmed(list);
  // An empty list is good and means no bytes, but an empty item is not: "1," fails at its second
  // item, because ParseHexNumber refuses empty digits.
  if (list.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = list.find(',', start);
    const std::string_view item = Trimmed(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    std::uint32_t number;
    if (item.size() > 2 || !ParseHexNumber(item, number)) return false;
    if (bytes) bytes->push_back(static_cast<std::uint8_t>(number));
    ++count;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

std::string TextFromUtf16Le(const std::vector<std::uint8_t>& bytes) {
  std::u16string units;
  // The low byte comes first: 48,00 is the unit 0x0048, "H". ParseValueData has refused odd byte
  // counts before this runs.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  if (!units.empty() && units.back() == 0) units.pop_back();  // the terminating zero, not the text's own
  return Utf16ToUtf8(units);
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// rest moves only on success; after a failure *text may already hold part of the text.
bool ParseQuoted(std::string_view& rest, std::string* text) {
  if (rest.empty() || rest.front() != '"') return false;
  if (text) text->clear();
  std::size_t i = 1;
  while (i < rest.size()) {
    const std::size_t stop = rest.find_first_of("\\\"", i);
    if (stop == std::string_view::npos) return false;
    if (text) text->append(rest.substr(i, stop - i));
    if (rest[stop] == '"') {
      rest.remove_prefix(stop + 1);
      return true;
    }
    if (text && stop + 1 < rest.size()) *text += rest[stop + 1];  // an escaped character
    // A backslash at the very end puts i past the end, so the loop stops and the text counts as
    // unterminated.
    i = stop + 2;
  }
  return false;
}

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
// pass for control characters.
bool HasControlCharacters(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

const char* ParseValueData(std::string_view data, Value* value) {
  data = Trimmed(data);
  if (!data.empty() && data.front() == '"') {
    std::string text;
    if (!ParseQuoted(data, value ? &text : nullptr)) return "unterminated text";
    if (!Trimmed(data).empty()) return "characters after the closing quote";
    if (value) *value = Value::String(std::move(text));
    return nullptr;
  }
  if (data.starts_with("dword:")) {
    std::uint32_t number;
    if (!ParseHexNumber(Trimmed(data.substr(6)), number)) return "a DWORD needs one to eight hex digits";
    if (value) *value = Value::Dword(number);
    return nullptr;
  }
  if (data.starts_with("hex")) {
    std::uint32_t type = kTypeBinary;
    std::string_view rest = data.substr(3);
    if (rest.starts_with("(")) {
      const std::size_t close = rest.find(')');
      if (close == std::string_view::npos || !ParseHexNumber(rest.substr(1, close - 1), type)) return "bad hex(type)";
      rest.remove_prefix(close + 1);
    }
    if (!rest.starts_with(":")) return "missing \":\" after hex";
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;
    if (!ParseByteList(rest.substr(1), value ? &bytes : nullptr, count)) return "bad byte list";
    // The test uses count, not bytes.size(), because bytes stays empty when the data is only
    // checked.
    if (type == kTypeString && count % 2 != 0) return "a hex(1) text needs an even number of bytes";
    if (!value) return nullptr;
    if (type == kTypeString) {
      *value = Value::String(TextFromUtf16Le(bytes));
    } else if (type == kTypeDword && bytes.size() == 4) {
      *value = Value::Dword(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    } else {
      // Binary data, other types and a DWORD type without exactly four bytes keep their raw bytes.
      // The text and number are reset because *value may hold earlier contents.
      value->type = type;
      value->text.clear();
      value->number = 0;
      value->bytes = std::move(bytes);
    }
    return nullptr;
  }
  if (data == "-") return "value deletions do not belong in a store file";
  return "unknown kind of data";
}

}  // namespace registry
