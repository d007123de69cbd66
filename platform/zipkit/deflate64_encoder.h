// Deflate64 (ZIP method 9) encoder: deflate with a 64 KiB window, distance codes 30 and 31, and length
// code 285 carrying 16 extra bits (lengths up to 65,538).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zipkit {

// The most history a chunk can use: the Deflate64 window.
inline constexpr std::size_t kDeflate64Window = 65536;

// Encodes `data` at `level` (1-9) and appends the blocks to *out. `history` (the bytes that precede
// `data` in the member, at most the last 64 KiB of it counts) primes the window, so chunks of one
// member can be encoded apart from each other. Unless `last` is set, the output ends on an empty
// stored block, byte-aligned, so the next chunk's output can simply be appended; the last chunk
// closes the stream. Output depends only on the arguments (never on timing or thread count).
void Deflate64EncodeChunk(int level, std::span<const std::uint8_t> history, std::span<const std::uint8_t> data,
                          bool last, std::vector<std::uint8_t>* out);

}  // namespace zipkit
