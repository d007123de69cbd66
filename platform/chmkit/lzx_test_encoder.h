// A small LZX encoder for the decoder's tests: greedy matches with the three repeated offsets,
// flat canonical codes, verbatim, aligned-offset or uncompressed blocks, frame alignment, resets
// and call translation. It makes streams of every shape the decoder must read, which the one peer
// tool (a help compiler with fixed parameters) cannot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct LzxTestOptions {
  enum class Block { Verbatim, Aligned, Uncompressed, Mixed };  // Mixed: the three in turn
  int windowBits = 16;
  Block block = Block::Verbatim;
  std::size_t blockLength = 32768;  // output bytes per block; blocks may span frames
  std::size_t resetInterval = 0;    // 0: never
  std::uint32_t callTranslationSize = 0;
  bool matches = true;
};

std::vector<std::uint8_t> LzxTestEncode(const std::vector<std::uint8_t>& data, const LzxTestOptions& options);
