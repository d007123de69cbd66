#include "platform/zipkit/zip_crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstring>

namespace zipcrypto {

namespace {

const z_crc_t* CrcTable() {
  static const z_crc_t* table = get_crc_table();
  return table;
}

std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t b) {
  return CrcTable()[(crc ^ b) & 0xff] ^ (crc >> 8);
}

}  // namespace

ZipCryptoKeys::ZipCryptoKeys(std::string_view password)
    : key0_(0x12345678u), key1_(0x23456789u), key2_(0x34567890u) {
  for (char c : password) Update(static_cast<std::uint8_t>(c));
}

ZipCryptoKeys::~ZipCryptoKeys() {
  OPENSSL_cleanse(&key0_, sizeof key0_);
  OPENSSL_cleanse(&key1_, sizeof key1_);
  OPENSSL_cleanse(&key2_, sizeof key2_);
}

void ZipCryptoKeys::Update(std::uint8_t plain) {
  key0_ = Crc32Byte(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xff)) * 134775813u + 1;
  key2_ = Crc32Byte(key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

std::uint8_t ZipCryptoKeys::StreamByte() const {
  // Unsigned: promoted to int, the product of two 16-bit values overflows.
  const std::uint32_t t = (key2_ & 0xffff) | 2;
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
    std::uint8_t plain = data[i];
    data[i] = static_cast<unsigned char>(plain ^ StreamByte());
    Update(plain);
  }
}

bool ZipCryptoKeys::CheckHeader(unsigned char header[kZipCryptoHeaderSize], std::uint8_t checkByte) {
  Decrypt(header, kZipCryptoHeaderSize);
  return header[kZipCryptoHeaderSize - 1] == checkByte;
}

bool ZipCryptoKeys::MakeHeader(std::uint8_t checkByte, unsigned char header[kZipCryptoHeaderSize]) {
  if (RAND_bytes(header, static_cast<int>(kZipCryptoHeaderSize - 1)) != 1) return false;
  header[kZipCryptoHeaderSize - 1] = checkByte;
  Encrypt(header, kZipCryptoHeaderSize);
  return true;
}

std::size_t AesKeyLength(int strength) { return strength >= 1 && strength <= 3 ? 8 + 8 * strength : 0; }
std::size_t AesSaltLength(int strength) { return strength >= 1 && strength <= 3 ? 4 + 4 * strength : 0; }

struct WinZipAes::Impl {
  EVP_CIPHER_CTX* cipher = nullptr;
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* macCtx = nullptr;
  ~Impl() {
    EVP_CIPHER_CTX_free(cipher);
    EVP_MAC_CTX_free(macCtx);
    EVP_MAC_free(mac);
  }
};

WinZipAes::WinZipAes() : impl_(std::make_unique<Impl>()) {}

WinZipAes::~WinZipAes() {
  OPENSSL_cleanse(keystream_, sizeof keystream_);
  OPENSSL_cleanse(counter_, sizeof counter_);
}

bool WinZipAes::Derive(std::string_view password, int strength) {
  std::size_t keyLen = AesKeyLength(strength);
  if (!keyLen) return false;
  unsigned char derived[2 * 32 + kAesVerifierSize];
  std::size_t derivedLen = 2 * keyLen + kAesVerifierSize;
  bool ok = PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt_,
                                   static_cast<int>(saltLength_), 1000, static_cast<int>(derivedLen),
                                   derived) == 1;
  const EVP_CIPHER* ecb = keyLen == 16 ? EVP_aes_128_ecb() : keyLen == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
  if (ok) {
    impl_->cipher = EVP_CIPHER_CTX_new();
    ok = impl_->cipher && EVP_EncryptInit_ex(impl_->cipher, ecb, nullptr, derived, nullptr) == 1 &&
         EVP_CIPHER_CTX_set_padding(impl_->cipher, 0) == 1;
  }
  if (ok) {
    impl_->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    impl_->macCtx = impl_->mac ? EVP_MAC_CTX_new(impl_->mac) : nullptr;
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    ok = impl_->macCtx && EVP_MAC_init(impl_->macCtx, derived + keyLen, keyLen, params) == 1;
  }
  std::memcpy(verifier_, derived + 2 * keyLen, kAesVerifierSize);
  OPENSSL_cleanse(derived, sizeof derived);
  std::memset(counter_, 0, sizeof counter_);
  keystreamUsed_ = keystreamSize_ = 0;
  return ok;
}

bool WinZipAes::InitDecrypt(std::string_view password, int strength, const unsigned char* salt,
                            const unsigned char storedVerifier[kAesVerifierSize]) {
  saltLength_ = AesSaltLength(strength);
  if (!saltLength_) return false;
  std::memcpy(salt_, salt, saltLength_);
  return Derive(password, strength) && std::memcmp(verifier_, storedVerifier, kAesVerifierSize) == 0;
}

bool WinZipAes::InitEncrypt(std::string_view password, int strength) {
  saltLength_ = AesSaltLength(strength);
  if (!saltLength_ || RAND_bytes(salt_, static_cast<int>(saltLength_)) != 1) return false;
  return Derive(password, strength);
}

void WinZipAes::Crypt(unsigned char* data, std::size_t n) {
  while (n > 0) {
    if (keystreamUsed_ == keystreamSize_) {
      // Many counter blocks at once: one library call per 4 KiB of data.
      std::size_t blocks = sizeof keystream_ / 16;
      for (std::size_t b = 0; b < blocks; ++b) {
        for (int i = 0; i < 16 && ++counter_[i] == 0; ++i) {
        }
        std::memcpy(keystream_ + 16 * b, counter_, 16);
      }
      int outLen = 0;
      EVP_EncryptUpdate(impl_->cipher, keystream_, &outLen, keystream_, static_cast<int>(sizeof keystream_));
      keystreamSize_ = static_cast<std::size_t>(outLen);
      keystreamUsed_ = 0;
    }
    std::size_t take = std::min(n, keystreamSize_ - keystreamUsed_);
    for (std::size_t i = 0; i < take; ++i) data[i] ^= keystream_[keystreamUsed_ + i];
    keystreamUsed_ += take;
    data += take;
    n -= take;
  }
}

void WinZipAes::Decrypt(unsigned char* data, std::size_t n) {
  EVP_MAC_update(impl_->macCtx, data, n);
  Crypt(data, n);
}

void WinZipAes::Encrypt(unsigned char* data, std::size_t n) {
  Crypt(data, n);
  EVP_MAC_update(impl_->macCtx, data, n);
}

void WinZipAes::FinishMac(unsigned char mac[kAesMacSize]) {
  unsigned char full[EVP_MAX_MD_SIZE];
  std::size_t len = 0;
  EVP_MAC_final(impl_->macCtx, full, &len, sizeof full);
  std::memcpy(mac, full, kAesMacSize);
}

bool WinZipAes::CheckMac(const unsigned char storedMac[kAesMacSize]) {
  unsigned char mac[kAesMacSize];
  FinishMac(mac);
  return CRYPTO_memcmp(mac, storedMac, kAesMacSize) == 0;
}

}  // namespace zipcrypto
