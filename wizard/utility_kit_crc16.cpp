/*
 * Keeps the low 16 bits of zlib's CRC-32 of a block, so an empty block gives 0.
 */
#include <zlib.h>

#include "wizard/wizard_utility.h"

namespace CUtilityKit {

void ComputeCrc16(const void* data, std::size_t length, std::uint16_t* out) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(data), static_cast<uInt>(length));
  *out = static_cast<std::uint16_t>(crc & 0xFFFF);
}

}  // namespace CUtilityKit
