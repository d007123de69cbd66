#include "platform/winbase/guid.h"

#include <cstdio>

namespace {

std::optional<std::uint64_t> ParseHex(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
  // {8-4-4-4-12}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return std::nullopt;
  const auto d1 = ParseHex(text.substr(1, 8));
  const auto d2 = ParseHex(text.substr(10, 4));
  const auto d3 = ParseHex(text.substr(15, 4));
  const auto d4a = ParseHex(text.substr(20, 4));
  const auto d4b = ParseHex(text.substr(25, 12));
  if (!d1 || !d2 || !d3 || !d4a || !d4b) return std::nullopt;
  Guid id;
  id.data1 = static_cast<std::uint32_t>(*d1);
  id.data2 = static_cast<std::uint16_t>(*d2);
  id.data3 = static_cast<std::uint16_t>(*d3);
  id.data4[0] = static_cast<std::uint8_t>(*d4a >> 8);
  id.data4[1] = static_cast<std::uint8_t>(*d4a);
  for (int i = 0; i < 6; ++i) id.data4[2 + i] = static_cast<std::uint8_t>(*d4b >> (8 * (5 - i)));
  return id;
}

std::string Guid::ToString() const {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, data4[0],
                data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return text;
}
