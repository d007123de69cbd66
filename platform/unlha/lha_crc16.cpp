#include "platform/unlha/lha_crc16.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define PARVEL_CRC16_FOLDING 1
#endif

namespace {

// kTables[k][n] is the CRC of byte n followed by k zero bytes: sixteen bytes are folded in per step.
using Tables = std::array<std::array<std::uint16_t, 256>, 16>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (unsigned n = 0; n < 256; ++n) {
    unsigned value = n;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    tables[0][n] = static_cast<std::uint16_t>(value);
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (unsigned n = 0; n < 256; ++n)
      tables[k][n] = static_cast<std::uint16_t>((tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF]);
  return tables;
}

constexpr Tables kTables = MakeTables();

unsigned Bytewise(unsigned value, const std::uint8_t* bytes, std::size_t size) {
  for (; size > 0; --size, ++bytes) value = kTables[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
  return value;
}

#ifdef PARVEL_CRC16_FOLDING

// The data as a polynomial, its first bit the highest term. Its CRC depends only on its remainder
// modulo the CRC's polynomial, so 16-byte blocks are folded onto later ones by carry-less
// multiplication with x^n mod P, and the last block left is run through the tables.
//
// In a register, bit i of a block read little-endian is the term x^(127 - i); a 64-bit half holds
// x^(63 - j) at bit j, and the product of two such halves comes out one term lower than the block's
// own order, so each constant is x^(n - 1) mod P.
constexpr std::uint64_t Reflected(unsigned n) {
  unsigned value = 1;  // x^n mod P, bit d the term x^d
  for (unsigned k = 0; k < n; ++k) value = (value & 0x8000) ? ((value << 1) ^ 0x18005u) & 0xFFFF : value << 1;
  std::uint64_t reflected = 0;
  for (unsigned d = 0; d < 16; ++d)
    if ((value >> d) & 1) reflected |= std::uint64_t{1} << (63 - d);
  return reflected;
}

// The constants that move a block `bits` further on: its first half by bits + 64, its second by bits.
struct Fold {
  std::uint64_t first, second;
};
constexpr Fold FoldBy(unsigned bits) { return {Reflected(bits + 64 - 1), Reflected(bits - 1)}; }

constexpr unsigned kLanes = 8;  // blocks in flight, so the multiplier's latency overlaps
constexpr Fold kByLanes = FoldBy(128 * kLanes), kByOne = FoldBy(128);

#define PARVEL_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

PARVEL_CLMUL_TARGET inline __m128i Constants(const Fold& fold) {
  return _mm_set_epi64x(static_cast<long long>(fold.second), static_cast<long long>(fold.first));
}

PARVEL_CLMUL_TARGET inline __m128i Folded(__m128i block, __m128i constants, __m128i next) {
  return _mm_xor_si128(
      _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x00), _mm_clmulepi64_si128(block, constants, 0x11)), next);
}

PARVEL_CLMUL_TARGET unsigned ByFolding(unsigned value, const std::uint8_t* bytes, std::size_t size) {
  const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  // The register's value enters as the first two bytes of the data do.
  __m128i lane[kLanes];
  lane[0] = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(value)));
  for (unsigned k = 1; k < kLanes; ++k) lane[k] = load(bytes + 16 * k);
  bytes += 16 * kLanes;
  size -= 16 * kLanes;
  const __m128i byLanes = Constants(kByLanes), byOne = Constants(kByOne);
  for (; size >= 16 * kLanes; size -= 16 * kLanes, bytes += 16 * kLanes)
    for (unsigned k = 0; k < kLanes; ++k) lane[k] = Folded(lane[k], byLanes, load(bytes + 16 * k));
  __m128i block = lane[0];
  for (unsigned k = 1; k < kLanes; ++k) block = Folded(block, byOne, lane[k]);
  for (; size >= 16; size -= 16, bytes += 16) block = Folded(block, byOne, load(bytes));
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), block);
  return Bytewise(Bytewise(0, last, 16), bytes, size);
}

bool HasCarrylessMultiply() {
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) != 0 && (c & bit_PCLMUL) != 0 && (c & bit_SSE4_1) != 0;
  }();
  return has;
}

#endif

}  // namespace

static_assert(std::endian::native == std::endian::little, "the words are read as little-endian");

std::uint16_t LhaCrc16ByTables(std::uint16_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  unsigned value = crc;
  for (; size >= 16; size -= 16, bytes += 16) {
    std::uint64_t low, high;
    std::memcpy(&low, bytes, 8);
    std::memcpy(&high, bytes + 8, 8);
    low ^= value;
    value = 0;
    for (unsigned k = 0; k < 8; ++k)
      value ^= kTables[15 - k][(low >> (8 * k)) & 0xFF] ^ kTables[7 - k][(high >> (8 * k)) & 0xFF];
  }
  return static_cast<std::uint16_t>(Bytewise(value, bytes, size));
}

std::uint16_t LhaCrc16(std::uint16_t crc, const void* data, std::size_t size) {
#ifdef PARVEL_CRC16_FOLDING
  // Below a few blocks the tables are as quick.
  if (size >= 16 * kLanes && HasCarrylessMultiply())
    return static_cast<std::uint16_t>(ByFolding(crc, static_cast<const std::uint8_t*>(data), size));
#endif
  return LhaCrc16ByTables(crc, data, size);
}
