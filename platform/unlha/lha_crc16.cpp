#include "platform/unlha/lha_crc16.h"

#include <array>

namespace {

// kTables[k][n] is the CRC of byte n followed by k zero bytes: eight bytes are folded in per step.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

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

std::uint16_t LhaCrc16(std::uint16_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  unsigned value = crc;
  for (; size >= 8; size -= 8, bytes += 8) {
    const unsigned low = value ^ (bytes[0] | static_cast<unsigned>(bytes[1]) << 8);
    value = kTables[7][low & 0xFF] ^ kTables[6][low >> 8] ^ kTables[5][bytes[2]] ^ kTables[4][bytes[3]] ^
            kTables[3][bytes[4]] ^ kTables[2][bytes[5]] ^ kTables[1][bytes[6]] ^ kTables[0][bytes[7]];
  }
  for (; size > 0; --size, ++bytes) value = kTables[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
  return static_cast<std::uint16_t>(value);
}
