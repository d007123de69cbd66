// Rijndael with keys and blocks of 16, 24 or 32 bytes (AES is the 16-byte block), in ECB, CBC or CFB
// mode. The chain carries on from one call to the next, so a stream of records forms one chain.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace AesMode {
inline constexpr int Ecb = 0;
inline constexpr int Cbc = 1;
inline constexpr int Cfb = 2;
}  // namespace AesMode

class CAesCipher {
 public:
  // 0, or 1 for a missing key or a length other than 16, 24 or 32; the chain takes one block.
  int SetupKey(const std::uint8_t* key, const std::uint8_t* chain, int keyLength, int blockSize);
  // One block of the block size; 1 before SetupKey.
  int EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  int DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  // n bytes, a multiple of the block size; in and out may be the same buffer. 1 before SetupKey or
  // for a length of 0 or not a multiple of the block.
  int EncryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::size_t n, int mode);
  int DecryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::size_t n, int mode);
  int BlockSize() const { return m_blockSize; }

 private:
  static constexpr int kMaxWords = 8;
  static constexpr int kMaxRounds = 14;
  using Block = std::array<std::uint8_t, 4 * kMaxWords>;
  void AddRoundKey(std::uint8_t* state, int round) const;
  // Round key words, each as four bytes (column-major like the state).
  std::array<std::array<std::uint8_t, 4>, kMaxWords*(kMaxRounds + 1)> m_roundKeys{};
  int m_keyLength = 0;
  int m_blockSize = 0;
  int m_rounds = 0;
  Block m_initialChain{};
  Block m_chain{};
  bool m_ready = false;
};
