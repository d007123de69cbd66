#include "platform/unlha/lha_crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned n = 0; n < 256; ++n) {
    unsigned value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    table[n] = static_cast<std::uint16_t>(value);
  }
  return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::uint16_t LhaCrc16(std::uint16_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) crc = static_cast<std::uint16_t>(kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}
