// The traditional PKWARE cipher ("ZipCrypto") of ZIP members, both directions. It needs nothing but
// zlib's CRC table, so the self-extractor decrypts with the kit's code. Key material is wiped when
// the keys are destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zipcrypto {

inline constexpr std::size_t kZipCryptoHeaderSize = 12;

class ZipCryptoKeys {
 public:
  explicit ZipCryptoKeys(std::string_view password);
  ~ZipCryptoKeys();
  ZipCryptoKeys(const ZipCryptoKeys&) = default;
  ZipCryptoKeys& operator=(const ZipCryptoKeys&) = default;

  void Decrypt(unsigned char* data, std::size_t n);
  void Encrypt(unsigned char* data, std::size_t n);

  // Decrypts the 12-byte header in place; true when its last byte equals checkByte (the high byte
  // of the CRC, or of the DOS time for members written with a data descriptor).
  bool CheckHeader(unsigned char header[kZipCryptoHeaderSize], std::uint8_t checkByte);

 private:
  void Update(std::uint8_t plain);
  std::uint8_t StreamByte() const;
  std::uint32_t key0_, key1_, key2_;
};

}  // namespace zipcrypto
