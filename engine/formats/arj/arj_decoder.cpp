/*
 * Sends one ARJ member to the decoder for its method and turns how that ended into a DecodeResult.
 * Stored data and methods 1 to 3 go to the shared LHA routines; method 4 is decoded here, token by
 * token, through the window kept in the caller's state. Output reaches the sink as the window
 * fills, so a failure can come after part of the member was handed on.
 */
#include "engine/formats/arj/arj_decoder.h"

#include <algorithm>

namespace arj {
namespace {

// Methods 1 to 3 differ only in how hard the encoder looked for matches.
constexpr LhScheme kBlockScheme{.positionSymbols = 17, .positionCountBits = 5, .history = 26624, .historyFill = 0};

DecodeResult ResultOf(LhDecodeEnd end) {
  switch (end) {
    case LhDecodeEnd::Done:
      return DecodeResult::kOk;
    case LhDecodeEnd::Stopped:
      return DecodeResult::kWriteFailed;
    case LhDecodeEnd::Damaged:
      break;
  }
  return DecodeResult::kCorrupt;
}

// Method 4: a unary width of at most 7 for lengths, of 9 to 13 for positions.
unsigned ReadUnaryWidth(CLhBitReader& in, unsigned first, unsigned last) {
  // Each 1 bit widens by one and a 0 ends the count, but no 0 is read once last is reached: from
  // 9, "10" gives 10 and "1111" gives 13.
  unsigned width = first;
  while (width < last && in.Get(1) != 0) ++width;
  return width;
}

LhDecodeEnd DecodeMethod4(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint32_t originalSize,
                          CLhDecoderState& state, const LhSink& sink) {
  constexpr unsigned kMinMatch = 3;
  CLhWindow window;
  std::uint8_t* next = window.Start(state.window, kBlockScheme.history, kBlockScheme.historyFill, sink);
  state.input.resize(1 << 16);
  CLhChunkReader bytes(source, at, end, state.input);
  CLhBitReader in(bytes);
  for (std::uint32_t left = originalSize; left > 0;) {
    in.Refill();  // a token takes at most 31 bits
    const unsigned lengthWidth = ReadUnaryWidth(in, 0, 7);
    // The widths cover adjoining ranges: 1 gives 1 to 2, 2 gives 3 to 6, 7 gives 127 to 254, so
    // matches run from 3 to 256 bytes.
    const unsigned c = lengthWidth == 0 ? 0 : in.Get(lengthWidth) + (1u << lengthWidth) - 1;
    if (c == 0) {
      *next++ = static_cast<std::uint8_t>(in.Get(8));
      --left;
    } else {
      const unsigned positionWidth = ReadUnaryWidth(in, 9, 13);
      // Width 9 with value 0 gives distance 1, the byte just written.
      const std::size_t distance = in.Get(positionWidth) + (1u << positionWidth) - 511;
      const std::size_t length = std::min<std::size_t>(c + kMinMatch - 1, left);
      if (distance > kBlockScheme.history) return LhDecodeEnd::Damaged;
      CLhWindow::Copy(next, distance, length);
      next += length;
      left -= static_cast<std::uint32_t>(length);
    }
    // Missing input reads as zero bits, which would pass for literals of value 0, so the overrun
    // is checked after every token.
    if (in.Overrun()) return LhDecodeEnd::Damaged;
    if (next >= window.Limit() && (next = window.HandOn(next)) == nullptr) return LhDecodeEnd::Stopped;
  }
  return window.Finish(next) ? LhDecodeEnd::Done : LhDecodeEnd::Stopped;
}

}  // namespace

DecodeResult DecodeEntryData(int method, const CLhaSource& source, std::uint64_t at, std::uint32_t compressedSize,
                             std::uint32_t originalSize, CLhDecoderState& state, const LhSink& sink) {
  const std::uint64_t end = at + compressedSize;
  switch (method) {
    case 0:
      if (compressedSize != originalSize) return DecodeResult::kCorrupt;
      return ResultOf(CopyLhStored(source, at, end, originalSize, state.window, sink));
    case 1:
    case 2:
    case 3:
      return ResultOf(DecodeLhStatic(kBlockScheme, source, at, end, originalSize, state, sink));
    case 4:
      return ResultOf(DecodeMethod4(source, at, end, originalSize, state, sink));
    default:
      return DecodeResult::kUnsupported;
  }
}

}  // namespace arj
