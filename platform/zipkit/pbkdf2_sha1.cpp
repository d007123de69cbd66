#include "platform/zipkit/pbkdf2_sha1.h"

// SHA1_Transform carries the library's deprecation mark; it is the one call that runs a single block
// on a state of our own, which is all a round needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define PARVEL_SHA_LANES 1
#endif

namespace zipcrypto {
namespace {

using Words = std::array<std::uint32_t, 5>;
constexpr std::size_t kBlock = 64;
constexpr std::size_t kDigest = 20;
// Every round hashes one digest after a keyed block: 84 bytes in all, one padded block.
constexpr std::uint32_t kRoundBits = (kBlock + kDigest) * 8;

void PutBe32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

Words Transform(const Words& from, const unsigned char block[kBlock]) {
  SHA_CTX ctx{};
  ctx.h0 = from[0], ctx.h1 = from[1], ctx.h2 = from[2], ctx.h3 = from[3], ctx.h4 = from[4];
  SHA1_Transform(&ctx, block);
  Words to = {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
  OPENSSL_cleanse(&ctx, sizeof ctx);
  return to;
}

// The two keyed states of HMAC: SHA-1 after the key XOR ipad, and after the key XOR opad.
struct KeyedStates {
  Words inner, outer;

  explicit KeyedStates(std::string_view password) {
    unsigned char key[kBlock] = {};
    if (password.size() > kBlock)
      SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key);
    else
      std::memcpy(key, password.data(), password.size());
    constexpr Words kInitial = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};
    unsigned char pad[kBlock];
    for (std::size_t i = 0; i < kBlock; ++i) pad[i] = key[i] ^ 0x36;
    inner = Transform(kInitial, pad);
    for (std::size_t i = 0; i < kBlock; ++i) pad[i] = key[i] ^ 0x5c;
    outer = Transform(kInitial, pad);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
  }
  ~KeyedStates() {
    OPENSSL_cleanse(inner.data(), sizeof inner);
    OPENSSL_cleanse(outer.data(), sizeof outer);
  }
};

// Pads the last block of a message that began with one keyed block and ends with the first n bytes of
// `block` (at most 55): the end mark, zeros and the length of the whole in bits.
void Pad(unsigned char block[kBlock], std::size_t n) {
  std::memset(block + n, 0, kBlock - n);
  block[n] = 0x80;
  PutBe32(block + kBlock - 4, static_cast<std::uint32_t>((kBlock + n) * 8));
}

// U1 of output block `index`: the MAC of the salt and the block's number.
Words FirstRound(const KeyedStates& keys, const unsigned char* salt, std::size_t saltLength, std::uint32_t index) {
  unsigned char block[kBlock];
  std::memcpy(block, salt, saltLength);
  PutBe32(block + saltLength, index);
  Pad(block, saltLength + 4);
  const Words inner = Transform(keys.inner, block);
  for (int i = 0; i < 5; ++i) PutBe32(block + 4 * i, inner[i]);
  Pad(block, kDigest);
  const Words u = Transform(keys.outer, block);
  OPENSSL_cleanse(block, sizeof block);
  return u;
}

// The rounds after the first, one output block at a time.
Words PortableRounds(const KeyedStates& keys, Words u, int rounds) {
  Words t = u;
  unsigned char block[kBlock];
  Pad(block, kDigest);  // the digest goes in front of the padding every round
  for (int round = 1; round < rounds; ++round) {
    for (int i = 0; i < 5; ++i) PutBe32(block + 4 * i, u[i]);
    const Words inner = Transform(keys.inner, block);
    for (int i = 0; i < 5; ++i) PutBe32(block + 4 * i, inner[i]);
    u = Transform(keys.outer, block);
    for (int i = 0; i < 5; ++i) t[i] ^= u[i];
  }
  OPENSSL_cleanse(block, sizeof block);
  OPENSSL_cleanse(u.data(), sizeof u);
  return t;
}

#ifdef PARVEL_SHA_LANES

bool HasShaInstructions() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    const bool sha = (b & (1u << 29)) != 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    return sha && (c & bit_SSE4_1) != 0 && (c & bit_SSSE3) != 0;
  }();
  return has;
}

// A SHA-1 state in the instructions' form: A B C D in one register (A in the top word), E in the top word
// of another, the rest zero.
struct LaneState {
  __m128i abcd, e;
};

#define PARVEL_SHA_TARGET __attribute__((target("sha,sse4.1")))

// Four rounds of every lane, then the word group of the next four: group q >= 4 is made from groups
// q-4 .. q-1, kept in four registers that roll over (slot q & 3 holds group q).
template <int Lanes, int Q>
PARVEL_SHA_TARGET __attribute__((always_inline)) inline void Step(__m128i (&abcd)[Lanes], __m128i (&e)[Lanes],
                                                                  __m128i (&previous)[Lanes],
                                                                  __m128i (&message)[Lanes][4]) {
  for (int l = 0; l < Lanes; ++l) {
    previous[l] = abcd[l];
    abcd[l] = _mm_sha1rnds4_epu32(abcd[l], e[l], Q / 5);
  }
  if constexpr (Q < 19) {
    for (int l = 0; l < Lanes; ++l) {
      __m128i* w = message[l];
      if constexpr (Q + 1 >= 4) {
        w[(Q + 1) & 3] = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(w[(Q + 1) & 3], w[(Q + 2) & 3]), w[(Q + 3) & 3]), w[Q & 3]);
      }
      e[l] = _mm_sha1nexte_epu32(previous[l], w[(Q + 1) & 3]);
    }
  }
}

template <int Lanes, int... Q>
PARVEL_SHA_TARGET __attribute__((always_inline)) inline void Steps(std::integer_sequence<int, Q...>,
                                                                   __m128i (&abcd)[Lanes], __m128i (&e)[Lanes],
                                                                   __m128i (&previous)[Lanes],
                                                                   __m128i (&message)[Lanes][4]) {
  (Step<Lanes, Q>(abcd, e, previous, message), ...);
}

// One block of each of `Lanes` messages after the same keyed state, interleaved: a lone SHA-1 stream
// waits on its own rounds, so independent ones fill the gaps. A message is sixteen words in four
// registers (word 0 in the top word of the first); it is used up on the way.
template <int Lanes>
PARVEL_SHA_TARGET void CompressLanes(const LaneState& from, __m128i (&message)[Lanes][4], LaneState (&to)[Lanes]) {
  __m128i abcd[Lanes], e[Lanes], previous[Lanes];
  for (int l = 0; l < Lanes; ++l) {
    abcd[l] = from.abcd;
    e[l] = _mm_add_epi32(from.e, message[l][0]);
  }
  Steps<Lanes>(std::make_integer_sequence<int, 20>{}, abcd, e, previous, message);
  for (int l = 0; l < Lanes; ++l) {
    to[l].abcd = _mm_add_epi32(abcd[l], from.abcd);
    to[l].e = _mm_sha1nexte_epu32(previous[l], from.e);
  }
}

PARVEL_SHA_TARGET LaneState ToLane(const Words& w) {
  return {_mm_set_epi32(static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2]), static_cast<int>(w[3])),
          _mm_set_epi32(static_cast<int>(w[4]), 0, 0, 0)};
}

PARVEL_SHA_TARGET Words FromLane(const LaneState& s) {
  return {static_cast<std::uint32_t>(_mm_extract_epi32(s.abcd, 3)),
          static_cast<std::uint32_t>(_mm_extract_epi32(s.abcd, 2)),
          static_cast<std::uint32_t>(_mm_extract_epi32(s.abcd, 1)),
          static_cast<std::uint32_t>(_mm_extract_epi32(s.abcd, 0)),
          static_cast<std::uint32_t>(_mm_extract_epi32(s.e, 3))};
}

// The rounds after the first for `Lanes` output blocks at once. A digest is the next message as it
// stands: A B C D are words 0-3, E word 4, then the padding and the length.
template <int Lanes>
PARVEL_SHA_TARGET void LaneRounds(const KeyedStates& keys, Words* u, int rounds) {
  LaneState keyed[2] = {ToLane(keys.inner), ToLane(keys.outer)};
  LaneState state[Lanes], total[Lanes];
  for (int l = 0; l < Lanes; ++l) state[l] = total[l] = ToLane(u[l]);
  const __m128i padding = _mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0);
  const __m128i length = _mm_set_epi32(0, 0, 0, static_cast<int>(kRoundBits));
  __m128i message[Lanes][4];
  for (int round = 1; round < rounds; ++round) {
    for (const LaneState& from : keyed) {
      for (int l = 0; l < Lanes; ++l) {
        message[l][0] = state[l].abcd;
        message[l][1] = _mm_or_si128(state[l].e, padding);
        message[l][2] = _mm_setzero_si128();
        message[l][3] = length;
      }
      CompressLanes<Lanes>(from, message, state);
    }
    for (int l = 0; l < Lanes; ++l) {
      total[l].abcd = _mm_xor_si128(total[l].abcd, state[l].abcd);
      total[l].e = _mm_xor_si128(total[l].e, state[l].e);
    }
  }
  for (int l = 0; l < Lanes; ++l) u[l] = FromLane(total[l]);
  OPENSSL_cleanse(keyed, sizeof keyed);
  OPENSSL_cleanse(state, sizeof state);
  OPENSSL_cleanse(total, sizeof total);
  OPENSSL_cleanse(message, sizeof message);
}

// Output blocks two side by side: a pair keeps every register of both streams in the sixteen the
// instructions can use, and runs nearly twice as fast as one; three or four spill and gain nothing.
bool RunLanes(const KeyedStates& keys, Words* u, int count, int rounds) {
  if (!HasShaInstructions()) return false;
  for (int done = 0; done < count; done += 2) {
    if (count - done >= 2)
      LaneRounds<2>(keys, u + done, rounds);
    else
      LaneRounds<1>(keys, u + done, rounds);
  }
  return true;
}

#else

bool RunLanes(const KeyedStates&, Words*, int, int) { return false; }

#endif

}  // namespace

bool Pbkdf2HmacSha1(std::string_view password, const unsigned char* salt, std::size_t saltLength, int rounds,
                    unsigned char* out, std::size_t length, Pbkdf2Path path) {
  if (saltLength > kMaxPbkdf2Salt || length > kMaxPbkdf2Output || rounds < 1) return false;
  const KeyedStates keys(password);
  Words u[kMaxPbkdf2Output / kDigest];
  const int blocks = static_cast<int>((length + kDigest - 1) / kDigest);
  for (int b = 0; b < blocks; ++b) u[b] = FirstRound(keys, salt, saltLength, static_cast<std::uint32_t>(b + 1));
  if (path == Pbkdf2Path::Portable || !RunLanes(keys, u, blocks, rounds))
    for (int b = 0; b < blocks; ++b) u[b] = PortableRounds(keys, u[b], rounds);
  for (int b = 0; b < blocks && length > 0; ++b) {
    unsigned char bytes[kDigest];
    for (int i = 0; i < 5; ++i) PutBe32(bytes + 4 * i, u[b][i]);
    const std::size_t n = std::min(length, kDigest);
    std::memcpy(out, bytes, n);
    out += n;
    length -= n;
    OPENSSL_cleanse(bytes, sizeof bytes);
  }
  OPENSSL_cleanse(u, sizeof u);
  return true;
}

}  // namespace zipcrypto
