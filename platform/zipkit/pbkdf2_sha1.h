// PBKDF2 with HMAC-SHA1 (RFC 8018), the key derivation of WinZip AES. It is most of what an encrypted
// small member costs (1000 rounds of two SHA-1 blocks for every 20 bytes of key), so where the processor
// has SHA instructions the output blocks, which do not depend on each other, are computed two side by
// side; elsewhere the rounds run over the crypto library's SHA-1, one block at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace zipcrypto {

enum class Pbkdf2Path { Fastest, Portable };

// The salt and the block number fit one SHA-1 block after the keyed one; WinZip salts are 8 to 16 bytes.
inline constexpr std::size_t kMaxPbkdf2Salt = 51;
inline constexpr std::size_t kMaxPbkdf2Output = 320;

// Fills out[0, length) from the password and salt; false (nothing written) for a longer salt or output
// than the limits, or no round. Portable forces the library path (for tests that hold the two against
// each other).
bool Pbkdf2HmacSha1(std::string_view password, const unsigned char* salt, std::size_t saltLength, int rounds,
                    unsigned char* out, std::size_t length, Pbkdf2Path path = Pbkdf2Path::Fastest);

}  // namespace zipcrypto
