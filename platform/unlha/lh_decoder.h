// The decoders of the methods nearly every writer uses: the static-Huffman -lh5-, -lh6- and -lh7-, and
// -lh0- (stored). Ours so that the bit reader, the table lookup and the CRC of the output cost little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/unlha/lha_header.h"

// The window of the method as a power of two: 13, 15 or 16; 0 for every other method.
unsigned LhStaticWindowBits(const char* method);

enum class LhDecodeEnd { Done, Damaged, Stopped };

struct LhDecodeOutput {
  std::uint64_t produced = 0;
  std::uint16_t crc = 0;
};

// -lh0-: the stored bytes, up to `size` of them.
LhDecodeEnd CopyLhStored(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint64_t size,
                         std::vector<std::uint8_t>& buffer,
                         const std::function<bool(const std::uint8_t*, std::size_t)>& sink, LhDecodeOutput& output);

// Decodes `size` bytes from the compressed bytes [at, end) of `source` and hands them to `sink` in
// pieces. `input` and `window` are buffers the caller keeps from member to member. Damaged when the
// codes are not a valid stream or the data ends first; Stopped when the sink said no.
LhDecodeEnd DecodeLhStatic(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint64_t size,
                           unsigned windowBits, std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& window,
                           const std::function<bool(const std::uint8_t*, std::size_t)>& sink, LhDecodeOutput& output);
