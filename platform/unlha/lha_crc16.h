// The 16-bit CRC of LHA archives (polynomial 0x8005, bit-reflected, starting at 0): over member data
// and over level-2 headers.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint16_t LhaCrc16(std::uint16_t crc, const void* data, std::size_t size);
