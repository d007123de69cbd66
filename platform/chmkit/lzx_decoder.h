// LZX decompression of compiled-help content sections (the LZX format of cabinet files: windows
// of 2^15 to 2^21 bytes, verbatim, aligned-offset and uncompressed blocks, three repeated offsets,
// optional call translation). Output comes as 32 KiB frames, in one call or in one call per reset
// interval; a reader may start at any interval's start, where the stream's state begins afresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/chmkit/lzx_bit_reader.h"
#include "platform/chmkit/lzx_huffman.h"

namespace LzxResult {
inline constexpr int Ok = 0;
inline constexpr int BadWindowBits = 1;  // Init
inline constexpr int BadLayout = 1;      // Decompress: frames that do not fit the window or the reset interval
inline constexpr int IllegalData = 2;    // Decompress
inline constexpr int NoMemory = 3;       // Init
// Decompress after a start inside the stream: the data needs output from before the start (a match
// reaching back past it, or call translation whose start the earlier output decides).
inline constexpr int NeedsEarlierOutput = 4;
}  // namespace LzxResult

class CLzxDecoder {
 public:
  static constexpr std::size_t kFrameSize = 32768;

  // Window of 2^windowBits bytes (15 to 21); a window already held is kept when large enough.
  int Init(int windowBits);
  // Decodes exactly outputLength bytes. resetInterval: output bytes between state resets, a
  // multiple of the frame size, or 0 for a stream that never resets.
  int Decompress(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output, std::size_t outputLength,
                 std::size_t resetInterval);
  // Before decoding a reset interval that starts `position` bytes into the stream: fresh block
  // state, and, unless the decoder has just produced the output up to there, a fresh window too.
  void BeginInterval(std::uint64_t position);

 private:
  void ResetState();
  bool ReadBlockHeader(CLzxBitReader& reader);
  bool ReadLengths(CLzxBitReader& reader, std::uint8_t* lengths, int first, int last);
  bool DecodeFrame(CLzxBitReader& reader, std::size_t frameLength);
  // The length and offset of the match that mainSymbol starts; false when it is not allowed there.
  bool ReadMatch(CLzxBitReader& reader, int mainSymbol, std::size_t framePosition, std::size_t remaining,
                 std::size_t& length, std::uint32_t& offset);
  void CopyMatch(std::uint8_t* window, std::size_t& position, std::uint32_t offset, std::size_t length) const;
  void TranslateCalls(std::uint8_t* data, std::size_t length);

  std::vector<std::uint8_t> window_;
  std::size_t windowSize_ = 0;
  std::size_t windowPosition_ = 0;  // always below windowSize_
  std::size_t produced_ = 0;        // bytes decoded by this call so far
  std::uint64_t history_ = 0;       // bytes decoded since the stream's start or the last fresh start
  bool startedInside_ = false;      // the last fresh start was not at the stream's start
  bool earlierOutputNeeded_ = false;
  int mainElements_ = 0;
  std::uint32_t repeated_[3] = {1, 1, 1};

  bool headerRead_ = false;
  std::uint32_t callTranslationSize_ = 0;
  bool translationStarted_ = false;
  std::uint64_t translationPosition_ = 0;
  std::uint64_t framesDone_ = 0;

  int blockType_ = 0;  // 0 none, 1 verbatim, 2 aligned offsets, 3 uncompressed
  std::size_t blockLength_ = 0;
  std::size_t blockRemaining_ = 0;

  std::array<std::uint8_t, CLzxHuffman<12>::kMaxSymbols> mainLengths_{};
  std::array<std::uint8_t, 250> lengthLengths_{};
  std::array<std::uint8_t, 8> alignedLengths_{};
  CLzxHuffman<12> mainTree_;
  CLzxHuffman<12> lengthTree_;
  CLzxHuffman<7> alignedTree_;
  CLzxHuffman<6> preTree_;
};
