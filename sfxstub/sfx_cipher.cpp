/*
 * Reads a member's cipher and encryption header size from its flag bits, and decrypts the
 * traditional cipher. Init derives the three keys from the password; DecryptBuffer then moves them
 * on with each decrypted byte. Header and data must therefore pass through one key object, in
 * order and once.
 */
#include "sfxstub/sfx_cipher.h"

#include <zlib.h>

namespace {

std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte) {
  static const z_crc_t* table = get_crc_table();
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

int SfxCipherIdFromFlags(std::uint16_t flags) {
  if (!(flags & 1)) return kSfxNotEncrypted;
  // Bits 7 to 9 hold the kind: flags 0x0101 give 2 and so id 82, while 0, 6 and 7 count as
  // traditional.
  const int kind = (flags >> 7) & 7;
  if (kind >= 1 && kind <= 5) return 80 + kind;
  return kSfxTraditional;
}

int SfxEncryptionHeaderSize(std::uint16_t flags) {
  if (!(flags & 1)) return 0;
  return ((flags >> 7) & 7) == 0 ? 12 : 16;
}

void CSfxTraditionalKeys::Init(const std::string& password) {
  key0_ = 0x12345678;
  key1_ = 0x23456789;
  key2_ = 0x34567890;
  for (unsigned char c : password) Update(c);
}

void CSfxTraditionalKeys::Update(std::uint8_t plain) {
  key0_ = CrcStep(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
  key2_ = CrcStep(key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

std::uint8_t CSfxTraditionalKeys::StreamByte() const {
  const std::uint32_t t = (key2_ | 2) & 0xFFFF;
  return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
}

void CSfxTraditionalKeys::DecryptBuffer(std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] ^= StreamByte();
    Update(bytes[i]);
  }
}

bool SfxTraditionalHeaderFits(CSfxTraditionalKeys& keys, const std::uint8_t header[12], std::uint8_t checkByte) {
  std::uint8_t copy[12];
  for (int i = 0; i < 12; ++i) copy[i] = header[i];
  keys.DecryptBuffer(copy, sizeof copy);
  return copy[11] == checkByte;
}
