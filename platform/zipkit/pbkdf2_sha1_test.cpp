/*
 * Holds the key derivation to reference results and to its limits. One test runs a table of
 * passwords, salts, rounds and lengths through both computing paths and compares each result with
 * OpenSSL's, while the other checks that requests outside the limits are refused.
 */
#include "platform/zipkit/pbkdf2_sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace {

using zipcrypto::Pbkdf2HmacSha1;
using zipcrypto::Pbkdf2Path;

std::vector<unsigned char> LibraryKeys(const std::string& password, const std::string& salt, int rounds,
                                       std::size_t length) {
  std::vector<unsigned char> out(length);
  // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void.
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                              reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                              rounds, EVP_sha1(), static_cast<int>(length), out.data()),
            1);
  return out;
}

// Both paths against the crypto library's own PBKDF2: one to five output blocks side by side (AES-128,
// -192 and -256 take two, three and four), keys longer than a block (hashed first), a partial last block.
TEST(Pbkdf2HmacSha1, MatchesTheLibraryOnEveryPath) {
  struct Case {
    std::string password, salt;
    int rounds;
    std::size_t length;
  };
  // Lengths 34, 50 and 66 are two keys of 16, 24 or 32 bytes plus 2 more, so 66 takes three whole
  // 20-byte blocks and 6 bytes of a fourth. Passwords of 64 and 65 bytes stand on either side of
  // HMAC's hashing of long keys.
  const std::vector<Case> cases = {
      {"password", "salt", 1, 20},
      {"password", "salt", 2, 20},
      {"", "12345678", 1000, 34},
      {"bench password", "123456789012", 1000, 50},
      {"bench password", "1234567890123456", 1000, 66},
      {std::string(64, 'k'), "1234567890123456", 3, 66},
      {std::string(65, 'k'), "abcdefgh", 3, 66},
      {std::string(200, '\xe9'), "", 7, 100},
      {std::string("pass\0word", 9), std::string(51, 's'), 5, 7},
  };
  for (const Case& c : cases) {
    const auto expected = LibraryKeys(c.password, c.salt, c.rounds, c.length);
    for (Pbkdf2Path path : {Pbkdf2Path::Fastest, Pbkdf2Path::Portable}) {
      SCOPED_TRACE(c.password.substr(0, 16) + " / " + c.salt + " / " + std::to_string(c.length) +
                   (path == Pbkdf2Path::Fastest ? " fastest" : " portable"));
      // One byte more than requested, preset to 0xAA, shows a write beyond the length.
      std::vector<unsigned char> out(c.length + 1, 0xAA);
      ASSERT_TRUE(Pbkdf2HmacSha1(c.password, reinterpret_cast<const unsigned char*>(c.salt.data()), c.salt.size(),
                                 c.rounds, out.data(), c.length, path));
      EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.end() - 1), expected);
      EXPECT_EQ(out.back(), 0xAA) << "wrote past the output";
    }
  }
}

TEST(Pbkdf2HmacSha1, RefusesWhatOneBlockCannotHold) {
  // 52 is one over the limit: salt, 4-byte block number, padding byte and 8-byte length would make
  // 65 bytes, not 64.
  const std::string salt(52, 's');
  unsigned char out[400] = {};
  EXPECT_FALSE(Pbkdf2HmacSha1("pw", reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), 10, out, 20));
  // The salt length is valid here, so only the output length, one over 320, can cause the refusal.
  EXPECT_FALSE(Pbkdf2HmacSha1("pw", reinterpret_cast<const unsigned char*>(salt.data()), 8, 10, out, 321));
  EXPECT_FALSE(Pbkdf2HmacSha1("pw", reinterpret_cast<const unsigned char*>(salt.data()), 8, 0, out, 20));
}

}  // namespace
