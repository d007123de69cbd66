/*
 * Password bytes, then plaintext bytes, advance three chained 32-bit keys, and each keystream byte
 * is drawn from the third. A member must therefore pass through one object in order, header first,
 * though calls may split it anywhere. Both directions feed back plaintext, which keeps them in
 * step.
 */
#include "platform/zipkit/zip_traditional_cipher.h"

#include <zlib.h>

#include <cstring>

namespace zipcrypto {

namespace {

const z_crc_t* CrcTable() {
  static const z_crc_t* table = get_crc_table();
  return table;
}

std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t b) { return CrcTable()[(crc ^ b) & 0xff] ^ (crc >> 8); }

}  // namespace

ZipCryptoKeys::ZipCryptoKeys(std::string_view password) : key0_(0x12345678u), key1_(0x23456789u), key2_(0x34567890u) {
  for (char c : password) Update(static_cast<std::uint8_t>(c));
}

ZipCryptoKeys::~ZipCryptoKeys() {
  // Not optimised away as a store to an object about to die.
  explicit_bzero(&key0_, sizeof key0_);
  explicit_bzero(&key1_, sizeof key1_);
  explicit_bzero(&key2_, sizeof key2_);
}

void ZipCryptoKeys::Update(std::uint8_t plain) {
  key0_ = Crc32Byte(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xff)) * 134775813u + 1;
  key2_ = Crc32Byte(key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

std::uint8_t ZipCryptoKeys::StreamByte() const {
  // Unsigned: promoted to int, the product of two 16-bit values overflows.
  const std::uint32_t t = (key2_ & 0xffff) | 2;
  // With the starting key2_ of 0x34567890, t is 0x7892 and the product ends in 0xabd6, which gives
  // 0xab.
  return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
}

void ZipCryptoKeys::Decrypt(unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t plain = static_cast<std::uint8_t>(data[i] ^ StreamByte());
    Update(plain);
    data[i] = plain;
  }
}

void ZipCryptoKeys::Encrypt(unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Saved first, since the buffer is overwritten in place and the keys must advance on the
    // plaintext.
    std::uint8_t plain = data[i];
    data[i] = static_cast<unsigned char>(plain ^ StreamByte());
    Update(plain);
  }
}

// Only one byte is compared, so about one wrong password in 256 still passes. The call moves the
// keys past the header, so a second call needs fresh keys.
bool ZipCryptoKeys::CheckHeader(unsigned char header[kZipCryptoHeaderSize], std::uint8_t checkByte) {
  Decrypt(header, kZipCryptoHeaderSize);
  return header[kZipCryptoHeaderSize - 1] == checkByte;
}

}  // namespace zipcrypto
