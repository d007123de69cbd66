// The two ciphers of ZIP members: the traditional PKWARE cipher ("ZipCrypto", in the format library)
// and WinZip AES (AE-1 / AE-2) over OpenSSL. Both directions, so the writing side uses the same code.
// Passwords stay in memory only; key material is wiped when an object is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/zipkit/zip_traditional_cipher.h"

namespace zipcrypto {

// Makes the encrypted header of a member: 11 random bytes (RAND_bytes) and the check byte. False
// when the random generator failed.
bool MakeZipCryptoHeader(ZipCryptoKeys& keys, std::uint8_t checkByte, unsigned char header[kZipCryptoHeaderSize]);

// Key strength 1, 2, 3 -> AES-128, -192, -256.
std::size_t AesKeyLength(int strength);   // 16, 24, 32; 0 for another strength
std::size_t AesSaltLength(int strength);  // 8, 12, 16; 0 for another strength
inline constexpr std::size_t kAesVerifierSize = 2;
inline constexpr std::size_t kAesMacSize = 10;

// WinZip AES: PBKDF2-HMAC-SHA1 (1000 rounds) gives the AES key, the HMAC key and the two-byte
// password verifier; AES runs in CTR mode with a little-endian counter starting at 1; the first 10
// bytes of HMAC-SHA1 over the encrypted data authenticate it.
class WinZipAes {
 public:
  WinZipAes();
  ~WinZipAes();
  WinZipAes(const WinZipAes&) = delete;
  WinZipAes& operator=(const WinZipAes&) = delete;

  // Reading: derives the keys from the stored salt; false when the strength is invalid, the
  // crypto library failed, or the stored verifier does not match (wrong password).
  bool InitDecrypt(std::string_view password, int strength, const unsigned char* salt,
                   const unsigned char storedVerifier[kAesVerifierSize]);
  // Writing: makes a random salt (RAND_bytes) and derives the keys; salt() and verifier() are then
  // what goes before the data.
  bool InitEncrypt(std::string_view password, int strength);

  void Decrypt(unsigned char* data, std::size_t n);  // authenticates, then decrypts
  void Encrypt(unsigned char* data, std::size_t n);  // encrypts, then authenticates

  // The authentication code of all data so far (10 bytes).
  void FinishMac(unsigned char mac[kAesMacSize]);
  // Reading: true when the stored code equals the computed one.
  bool CheckMac(const unsigned char storedMac[kAesMacSize]);

  const unsigned char* salt() const { return salt_; }
  std::size_t saltLength() const { return saltLength_; }
  const unsigned char* verifier() const { return verifier_; }

 private:
  bool Derive(std::string_view password, int strength);
  void Crypt(unsigned char* data, std::size_t n);

  struct Impl;  // OpenSSL contexts
  std::unique_ptr<Impl> impl_;
  unsigned char salt_[16] = {};
  std::size_t saltLength_ = 0;
  unsigned char verifier_[kAesVerifierSize] = {};
  unsigned char counter_[16] = {};
  unsigned char keystream_[16 * 256] = {};
  std::size_t keystreamUsed_ = 0;
  std::size_t keystreamSize_ = 0;
};

}  // namespace zipcrypto
