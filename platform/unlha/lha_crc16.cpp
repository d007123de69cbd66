#include "platform/unlha/lha_crc16.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// kTables[k][n] is the CRC of byte n followed by k zero bytes: sixteen bytes are folded in per step.
using Tables = std::array<std::array<std::uint16_t, 256>, 16>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (unsigned n = 0; n < 256; ++n) {
    unsigned value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    tables[0][n] = static_cast<std::uint16_t>(value);
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (unsigned n = 0; n < 256; ++n)
      tables[k][n] = static_cast<std::uint16_t>((tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF]);
  return tables;
}

constexpr Tables kTables = MakeTables();

}  // namespace

static_assert(std::endian::native == std::endian::little, "the words are read as little-endian");

std::uint16_t LhaCrc16(std::uint16_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  unsigned value = crc;
  for (; size >= 16; size -= 16, bytes += 16) {
    std::uint64_t low, high;
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    low ^= value;
    value = 0;
    for (unsigned k = 0; k < 8; ++k)
      value ^= kTables[15 - k][(low >> (8 * k)) & 0xFF] ^ kTables[7 - k][(high >> (8 * k)) & 0xFF];
  }
  for (; size > 0; --size, ++bytes) value = kTables[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
  return static_cast<std::uint16_t>(value);
}
