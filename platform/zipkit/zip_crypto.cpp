/*
 * Encrypts and decrypts ZIP member data and computes the code that authenticates it. For AES,
 * InitEncrypt or InitDecrypt sets the salt, and Derive then cuts one PBKDF2 output into cipher
 * key, MAC key and verifier. After that the data passes in order through Encrypt or Decrypt, in
 * pieces of any length, since Crypt and the MAC carry their state from call to call. FinishMac or
 * CheckMac comes last, because finishing uses up the running MAC state.
 */
#include "platform/zipkit/zip_crypto.h"

// The plain SHA-1 functions carry the library's deprecation mark; they are the ones that copy a
// keyed state without a fetch, an allocation and shared counters (see HmacSha1).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

#include "platform/zipkit/pbkdf2_sha1.h"

namespace zipcrypto {

// The header is encrypted in place and advances the keys, so it must come before the member's
// data, which continues with the same keys. If the random generator fails, the keys are untouched.
bool MakeZipCryptoHeader(ZipCryptoKeys& keys, std::uint8_t checkByte, unsigned char header[kZipCryptoHeaderSize]) {
  if (RAND_bytes(header, static_cast<int>(kZipCryptoHeaderSize - 1)) != 1) return false;
  header[kZipCryptoHeaderSize - 1] = checkByte;
  keys.Encrypt(header, kZipCryptoHeaderSize);
  return true;
}

std::size_t AesKeyLength(int strength) { return strength >= 1 && strength <= 3 ? 8 + 8 * strength : 0; }
std::size_t AesSaltLength(int strength) { return strength >= 1 && strength <= 3 ? 4 + 4 * strength : 0; }

namespace {

// HMAC-SHA1 over plain SHA-1 states, for the data's authentication code: the two keyed states are made
// once; the library's own MAC objects fetch, allocate and share counters on every call.
class HmacSha1 {
 public:
  ~HmacSha1() {
    OPENSSL_cleanse(&inner_, sizeof inner_);
    OPENSSL_cleanse(&outer_, sizeof outer_);
    OPENSSL_cleanse(&message_, sizeof message_);
  }

  void SetKey(const unsigned char* key, std::size_t length) {
    // HMAC fills a key shorter than the 64-byte block with zeros, which this initialiser supplies.
    unsigned char block[SHA_CBLOCK] = {};
    if (length > sizeof block)
      SHA1(key, length, block);
    else
      std::memcpy(block, key, length);
    unsigned char pad[SHA_CBLOCK];
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x36;
    SHA1_Init(&inner_);
    SHA1_Update(&inner_, pad, sizeof pad);
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x5c;
    SHA1_Init(&outer_);
    SHA1_Update(&outer_, pad, sizeof pad);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
    message_ = inner_;
  }
  void Update(const void* data, std::size_t n) { SHA1_Update(&message_, data, n); }
  // The inner digest passes through out on its way into the outer hash. message_ is not set back
  // to inner_, so another message needs SetKey first.
  void Finish(unsigned char out[SHA_DIGEST_LENGTH]) {
    SHA1_Final(out, &message_);
    message_ = outer_;
    SHA1_Update(&message_, out, SHA_DIGEST_LENGTH);
    SHA1_Final(out, &message_);
  }

 private:
  SHA_CTX inner_{}, outer_{}, message_{};
};

// Fetched once for the process: an implicit fetch on every member costs as much as the member.
const EVP_CIPHER* AesEcb(std::size_t keyLength) {
  static EVP_CIPHER* const ciphers[3] = {EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr),
                                         EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr),
                                         EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr)};
  // Lengths 16, 24 and 32 give indexes 0, 1 and 2; any other length must be rejected before the
  // call, as Derive does for 0.
  return ciphers[keyLength / 8 - 2];
}

}  // namespace

struct WinZipAes::Impl {
  EVP_CIPHER_CTX* cipher = nullptr;
  HmacSha1 mac;
  ~Impl() { EVP_CIPHER_CTX_free(cipher); }
};

WinZipAes::WinZipAes() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it; that deletion then frees
// the cipher context and wipes the MAC states.
WinZipAes::~WinZipAes() {
  OPENSSL_cleanse(keystream_, sizeof keystream_);
  OPENSSL_cleanse(counter_, sizeof counter_);
}

bool WinZipAes::Derive(std::string_view password, int strength) {
  std::size_t keyLen = AesKeyLength(strength);
  if (!keyLen) return false;
  unsigned char derived[2 * 32 + kAesVerifierSize];
  const bool derivedOk = Pbkdf2HmacSha1(password, salt_, saltLength_, 1000, derived, 2 * keyLen + kAesVerifierSize);
  const EVP_CIPHER* ecb = AesEcb(keyLen);
  impl_->cipher = EVP_CIPHER_CTX_new();
  // Failures are collected instead of returned at once, so the derived bytes are wiped on every
  // path.
  const bool ok = derivedOk && ecb && impl_->cipher &&
                  EVP_EncryptInit_ex2(impl_->cipher, ecb, derived, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_padding(impl_->cipher, 0) == 1;
  // For strength 3, bytes 0-31 are the AES key, 32-63 the HMAC key and 64-65 the verifier.
  impl_->mac.SetKey(derived + keyLen, keyLen);
  std::memcpy(verifier_, derived + 2 * keyLen, kAesVerifierSize);
  OPENSSL_cleanse(derived, sizeof derived);
  std::memset(counter_, 0, sizeof counter_);
  keystreamUsed_ = keystreamSize_ = 0;
  return ok;
}

// About one wrong password in 65536 matches the two-byte verifier, so only CheckMac after the data
// settles it.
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

// XOR makes this its own inverse. From a fresh start, 5000 bytes use 4096 of the first fill and
// 904 of the second, leaving 3192 for the next call.
void WinZipAes::Crypt(unsigned char* data, std::size_t n) {
  while (n > 0) {
    if (keystreamUsed_ == keystreamSize_) {
      // Many counter blocks at once: one library call per 4 KiB of data.
      std::size_t blocks = sizeof keystream_ / 16;
      for (std::size_t b = 0; b < blocks; ++b) {
        // Adds one before use, carrying while a byte wraps to zero: ff 00 becomes 00 01.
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
  // Must precede Crypt, which overwrites the encrypted bytes the MAC covers.
  impl_->mac.Update(data, n);
  Crypt(data, n);
}

void WinZipAes::Encrypt(unsigned char* data, std::size_t n) {
  Crypt(data, n);
  impl_->mac.Update(data, n);
}

void WinZipAes::FinishMac(unsigned char mac[kAesMacSize]) {
  unsigned char full[SHA_DIGEST_LENGTH];
  impl_->mac.Finish(full);
  std::memcpy(mac, full, kAesMacSize);
}

bool WinZipAes::CheckMac(const unsigned char storedMac[kAesMacSize]) {
  unsigned char mac[kAesMacSize];
  FinishMac(mac);
  return CRYPTO_memcmp(mac, storedMac, kAesMacSize) == 0;
}

}  // namespace zipcrypto
