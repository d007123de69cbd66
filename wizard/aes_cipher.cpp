/*
 * Computes Rijndael with two byte tables and runs it over buffers. SetupKey must come first: it
 * fixes the sizes and the number of rounds, expands the key and loads the chain. The block methods
 * only read that state. The buffer methods walk the input block by block and, in CBC and CFB,
 * leave the latest cipher block in m_chain, so calls must come in stream order. Both directions
 * share that one chain, so changing direction on a new stream needs SetupKey again.
 */
#include "wizard/aes_cipher.h"

#include <algorithm>
#include <cstring>

namespace {

// The S-box and its inverse, built once from the multiplicative inverse in GF(2^8) and the affine map.
struct Tables {
  std::uint8_t sbox[256];
  std::uint8_t inverse[256];
  // p is multiplied by 3 and q divided by 3 on each pass, so q stays the inverse of p, and p meets
  // all 255 nonzero bytes before it returns to 1. The first pass gives p = 0x03 and q = 0xF6,
  // hence sbox[0x03] = 0x7B.
  Tables() {
    std::uint8_t p = 1, q = 1;
    do {
      p = static_cast<std::uint8_t>(p ^ (p << 1) ^ (p & 0x80 ? 0x1B : 0));
      q ^= static_cast<std::uint8_t>(q << 1);
      q ^= static_cast<std::uint8_t>(q << 2);
      q ^= static_cast<std::uint8_t>(q << 4);
      if (q & 0x80) q ^= 0x09;
      const auto rotl = [](std::uint8_t x, int s) { return static_cast<std::uint8_t>((x << s) | (x >> (8 - s))); };
      const std::uint8_t value =
          static_cast<std::uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
      sbox[p] = value;
    } while (p != 1);
    // Zero has no inverse and the loop never reaches it, so its entry is the constant of the
    // affine map alone.
    sbox[0] = 0x63;
    for (int i = 0; i < 256; ++i) inverse[sbox[i]] = static_cast<std::uint8_t>(i);
  }
};
const Tables& T() {
  static const Tables tables;
  return tables;
}

std::uint8_t Times2(std::uint8_t x) { return static_cast<std::uint8_t>((x << 1) ^ (x & 0x80 ? 0x1B : 0)); }
// Shift and add in the field: a doubles for each bit of b and is added where the bit is set, so b
// = 9 gives a ^ 8a.
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t result = 0;
  for (; b; b >>= 1, a = Times2(a))
    if (b & 1) result ^= a;
  return result;
}

// Row r of a state of nb columns moves left by this many columns.
int Shift(int nb, int row) {
  static constexpr int offsets[3][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 3, 4}};
  return offsets[nb == 4 ? 0 : nb == 6 ? 1 : 2][row];
}

bool ValidLength(int length) { return length == 16 || length == 24 || length == 32; }

}  // namespace

int CAesCipher::SetupKey(const std::uint8_t* key, const std::uint8_t* chain, int keyLength, int blockSize) {
  // Checked before any member changes, so a refused call leaves an earlier key in force.
  if (!key || !ValidLength(keyLength) || !ValidLength(blockSize)) return 1;
  m_keyLength = keyLength;
  m_blockSize = blockSize;
  const int nk = keyLength / 4, nb = blockSize / 4;
  // The longer of key and block decides: 16 and 16 bytes give 4 + 6 = 10 rounds, a 32-byte key or
  // block gives 14, which is kMaxRounds.
  m_rounds = std::max(nk, nb) + 6;
  m_initialChain.fill(0);
  if (chain) std::memcpy(m_initialChain.data(), chain, static_cast<std::size_t>(blockSize));
  m_chain = m_initialChain;

  // One block of key for each round and one more before the first: 4 * 11 = 44 words for 16-byte
  // key and block, at most 8 * 15 = 120, the size of m_roundKeys.
  const int words = nb * (m_rounds + 1);
  for (int i = 0; i < nk; ++i) std::memcpy(m_roundKeys[static_cast<std::size_t>(i)].data(), key + 4 * i, 4);
  std::uint8_t rcon = 1;
  for (int i = nk; i < words; ++i) {
    std::array<std::uint8_t, 4> t = m_roundKeys[static_cast<std::size_t>(i - 1)];
    if (i % nk == 0) {
      t = {static_cast<std::uint8_t>(T().sbox[t[1]] ^ rcon), T().sbox[t[2]], T().sbox[t[3]], T().sbox[t[0]]};
      // Doubled in the field, so it never becomes zero: after 0x80 comes 0x1B. A short key with a
      // long block goes that far.
      rcon = Times2(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Only 32-byte keys (nk = 8) get this extra substitution, halfway between two rotated words:
      // at i = 12, 20 and so on.
      for (std::uint8_t& b : t) b = T().sbox[b];
    }
    for (int j = 0; j < 4; ++j)
      m_roundKeys[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(
          m_roundKeys[static_cast<std::size_t>(i - nk)][static_cast<std::size_t>(j)] ^ t[static_cast<std::size_t>(j)]);
  }
  m_ready = true;
  return 0;
}

void CAesCipher::AddRoundKey(std::uint8_t* state, int round) const {
  const int nb = m_blockSize / 4;
  for (int c = 0; c < nb; ++c)
    for (int r = 0; r < 4; ++r)
      state[4 * c + r] ^= m_roundKeys[static_cast<std::size_t>(round * nb + c)][static_cast<std::size_t>(r)];
}

int CAesCipher::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  if (!m_ready) return 1;
  const int nb = m_blockSize / 4;
  std::uint8_t s[4 * kMaxWords], t[4 * kMaxWords];
  const auto addKey = [&](int round) { AddRoundKey(s, round); };
  std::memcpy(s, in, static_cast<std::size_t>(m_blockSize));
  addKey(0);
  for (int round = 1; round <= m_rounds; ++round) {
    // Substitution and row shift in one pass. It writes to t because each row reads from other
    // columns: with nb = 4, row 1 of column 3 comes from column 0.
    for (int c = 0; c < nb; ++c)
      for (int r = 0; r < 4; ++r) t[4 * c + r] = T().sbox[s[4 * ((c + Shift(nb, r)) % nb) + r]];
    if (round != m_rounds) {
      for (int c = 0; c < nb; ++c) {
        const std::uint8_t* a = t + 4 * c;
        // Times 3 is written as Times2(x) ^ x.
        s[4 * c + 0] = static_cast<std::uint8_t>(Times2(a[0]) ^ Times2(a[1]) ^ a[1] ^ a[2] ^ a[3]);
        s[4 * c + 1] = static_cast<std::uint8_t>(a[0] ^ Times2(a[1]) ^ Times2(a[2]) ^ a[2] ^ a[3]);
        s[4 * c + 2] = static_cast<std::uint8_t>(a[0] ^ a[1] ^ Times2(a[2]) ^ Times2(a[3]) ^ a[3]);
        s[4 * c + 3] = static_cast<std::uint8_t>(Times2(a[0]) ^ a[0] ^ a[1] ^ a[2] ^ Times2(a[3]));
      }
    } else {
      std::memcpy(s, t, static_cast<std::size_t>(m_blockSize));
    }
    addKey(round);
  }
  std::memcpy(out, s, static_cast<std::size_t>(m_blockSize));
  return 0;
}

int CAesCipher::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  if (!m_ready) return 1;
  const int nb = m_blockSize / 4;
  std::uint8_t s[4 * kMaxWords], t[4 * kMaxWords];
  const auto addKey = [&](int round) { AddRoundKey(s, round); };
  std::memcpy(s, in, static_cast<std::size_t>(m_blockSize));
  addKey(m_rounds);
  // Undoes the rounds from the last to the first, with the same round keys, since XOR is its own
  // inverse.
  for (int round = m_rounds - 1; round >= 0; --round) {
    for (int c = 0; c < nb; ++c)
      for (int r = 0; r < 4; ++r) t[4 * ((c + Shift(nb, r)) % nb) + r] = T().inverse[s[4 * c + r]];
    std::memcpy(s, t, static_cast<std::size_t>(m_blockSize));
    addKey(round);
    // Round key 0 went in before the first round, with no column mix ahead of it, so there is none
    // to undo.
    if (round == 0) break;
    for (int c = 0; c < nb; ++c) {
      const std::uint8_t a[4] = {s[4 * c], s[4 * c + 1], s[4 * c + 2], s[4 * c + 3]};
      for (int r = 0; r < 4; ++r)
        s[4 * c + r] = static_cast<std::uint8_t>(Multiply(a[r], 14) ^ Multiply(a[(r + 1) % 4], 11) ^
                                                 Multiply(a[(r + 2) % 4], 13) ^ Multiply(a[(r + 3) % 4], 9));
    }
  }
  std::memcpy(out, s, static_cast<std::size_t>(m_blockSize));
  return 0;
}

int CAesCipher::EncryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::size_t n, int mode) {
  const std::size_t block = static_cast<std::size_t>(m_blockSize);
  // m_ready is tested first because the block size is 0 until SetupKey, and n % block would then
  // divide by zero.
  if (!m_ready || n == 0 || n % block != 0) return 1;
  for (std::size_t at = 0; at < n; at += block) {
    if (mode == AesMode::Cbc) {
      // The plain block is taken into the chain before the output is written, which lets in and
      // out be one buffer.
      for (std::size_t i = 0; i < block; ++i) m_chain[i] ^= in[at + i];
      EncryptBlock(m_chain.data(), out + at);
      std::memcpy(m_chain.data(), out + at, block);
    } else if (mode == AesMode::Cfb) {
      Block stream{};
      EncryptBlock(m_chain.data(), stream.data());
      for (std::size_t i = 0; i < block; ++i) out[at + i] = static_cast<std::uint8_t>(stream[i] ^ in[at + i]);
      std::memcpy(m_chain.data(), out + at, block);
    } else {
      EncryptBlock(in + at, out + at);
    }
  }
  return 0;
}

int CAesCipher::DecryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::size_t n, int mode) {
  const std::size_t block = static_cast<std::size_t>(m_blockSize);
  if (!m_ready || n == 0 || n % block != 0) return 1;
  for (std::size_t at = 0; at < n; at += block) {
    // The input block is kept before the output is written: the two may be one buffer.
    Block cipher{};
    std::memcpy(cipher.data(), in + at, block);
    if (mode == AesMode::Cbc) {
      DecryptBlock(cipher.data(), out + at);
      for (std::size_t i = 0; i < block; ++i) out[at + i] ^= m_chain[i];
      m_chain = cipher;
    } else if (mode == AesMode::Cfb) {
      Block stream{};
      // CFB encrypts the chain in this direction too: the same key stream, XORed again, gives back
      // the plain bytes.
      EncryptBlock(m_chain.data(), stream.data());
      for (std::size_t i = 0; i < block; ++i) out[at + i] = static_cast<std::uint8_t>(stream[i] ^ cipher[i]);
      m_chain = cipher;
    } else {
      DecryptBlock(cipher.data(), out + at);
    }
  }
  return 0;
}
