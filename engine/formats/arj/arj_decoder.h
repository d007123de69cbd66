// Decompression of one ARJ member: method 0 (stored), methods 1 to 3 (the static-Huffman blocks of
// LHA's -lh7-, over a 26624-byte dictionary, decoded by the LHA library's decoder) and method 4
// (fixed variable-length codes). The decoder reads exactly the member's compressed bytes and hands
// at most the original size to its sink; it never trusts a table, length or distance from the
// stream without checking it first.
#pragma once

#include <cstdint>

#include "platform/unlha/lh_decoder.h"

namespace arj {

enum class DecodeResult {
  kOk,           // original size produced (the caller's CRC check decides whether it is right)
  kCorrupt,      // bad table, distance outside the dictionary, data shorter than the original size
  kWriteFailed,  // the sink refused bytes
  kUnsupported,  // method outside 0 to 4
};

// Decodes the member whose compressedSize bytes start at `at` in source; bytes missing from the
// source read as zero, so truncated data ends in kCorrupt or a CRC mismatch, never in a read past
// the member. `state` is the caller's, kept from member to member.
DecodeResult DecodeEntryData(int method, const CLhaSource& source, std::uint64_t at, std::uint32_t compressedSize,
                             std::uint32_t originalSize, CLhDecoderState& state, const LhSink& sink);

}  // namespace arj
