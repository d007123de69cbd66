// The 16-bit CRC of LHA archives (polynomial 0x8005, bit-reflected, starting at 0): over member data
// and over level-2 headers.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint16_t LhaCrc16(std::uint16_t crc, const void* data, std::size_t size);

// The same CRC through tables alone: what LhaCrc16 takes on a processor without carry-less
// multiplication, and the check of the folding on one that has it.
std::uint16_t LhaCrc16ByTables(std::uint16_t crc, const void* data, std::size_t size);
