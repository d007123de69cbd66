#include "platform/chmkit/lzx_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kLengthSymbols = 249;
constexpr int kPreTreeSymbols = 20;
constexpr int kMaxPositionSlots = 51;
constexpr std::size_t kCallTranslationFrames = 32768;
// Room after the window for the last eight-byte step of a match copy.
constexpr std::size_t kCopySlack = 8;

struct PositionTables {
  std::uint32_t base[kMaxPositionSlots];
  std::uint8_t extra[kMaxPositionSlots];
};

constexpr PositionTables MakePositionTables() {
  PositionTables t{};
  std::uint32_t base = 0;
  for (int slot = 0; slot < kMaxPositionSlots; ++slot) {
    const int extra = slot < 4 ? 0 : std::min((slot - 2) / 2, 17);
    t.extra[slot] = static_cast<std::uint8_t>(extra);
    t.base[slot] = base;
    base += 1u << extra;
  }
  return t;
}
constexpr PositionTables kPosition = MakePositionTables();

}  // namespace

int CLzxDecoder::Init(int windowBits) {
  if (windowBits < 15 || windowBits > 21) return LzxResult::BadWindowBits;
  const std::size_t size = std::size_t{1} << windowBits;
  if (window_.size() < size + kCopySlack) {
    try {
      window_.assign(size + kCopySlack, 0);
    } catch (const std::bad_alloc&) {
      window_.clear();
      return LzxResult::NoMemory;
    }
  }
  windowSize_ = size;
  const int slots = windowBits == 20 ? 42 : windowBits == 21 ? 50 : 2 * windowBits;
  mainElements_ = 256 + 8 * slots;
  ResetState();
  callTranslationSize_ = 0;
  translationStarted_ = false;
  translationPosition_ = 0;
  framesDone_ = 0;
  windowPosition_ = 0;
  history_ = 0;
  startedInside_ = false;
  return LzxResult::Ok;
}

void CLzxDecoder::BeginInterval(std::uint64_t position) {
  ResetState();
  if (position == translationPosition_) return;
  // Nothing before the interval is needed when the compressor reset there as it should; whether
  // call translation had started before is not known, so a stream that turns it on is refused.
  callTranslationSize_ = 0;
  translationStarted_ = false;
  translationPosition_ = position;
  framesDone_ = position / kFrameSize;
  windowPosition_ = 0;
  history_ = 0;
  startedInside_ = position != 0;
}

void CLzxDecoder::ResetState() {
  headerRead_ = false;
  blockType_ = 0;
  blockLength_ = 0;
  blockRemaining_ = 0;
  repeated_[0] = repeated_[1] = repeated_[2] = 1;
  mainLengths_.fill(0);
  lengthLengths_.fill(0);
}

bool CLzxDecoder::ReadLengths(CLzxBitReader& reader, std::uint8_t* lengths, int first, int last) {
  std::uint8_t preLengths[kPreTreeSymbols];
  for (auto& length : preLengths) length = static_cast<std::uint8_t>(reader.Read(4));
  if (!preTree_.Build(preLengths, kPreTreeSymbols)) return false;
  int x = first;
  while (x < last) {
    const int code = preTree_.Decode(reader);
    if (code < 0 || reader.Overrun()) return false;
    if (code <= 16) {
      lengths[x] = static_cast<std::uint8_t>((lengths[x] + 17 - code) % 17);
      ++x;
      continue;
    }
    int run = 0;
    std::uint8_t value = 0;
    if (code == 17) {
      run = 4 + static_cast<int>(reader.Read(4));
    } else if (code == 18) {
      run = 20 + static_cast<int>(reader.Read(5));
    } else {
      run = 4 + static_cast<int>(reader.Read(1));
      const int next = preTree_.Decode(reader);
      if (next < 0 || next > 16) return false;
      value = static_cast<std::uint8_t>((lengths[x] + 17 - next) % 17);
    }
    // A run reaching past the range is cut at its end rather than spilling into the next tree.
    const int end = std::min(last, x + run);
    std::fill(lengths + x, lengths + end, value);
    x = end;
  }
  return !reader.Overrun();
}

bool CLzxDecoder::ReadBlockHeader(CLzxBitReader& reader) {
  if (!headerRead_) {
    callTranslationSize_ = 0;
    if (reader.Read(1) != 0) {
      const std::uint32_t high = reader.Read(16);
      callTranslationSize_ = (high << 16) | reader.Read(16);
    }
    headerRead_ = true;
  }
  blockType_ = static_cast<int>(reader.Read(3));
  const std::uint32_t high = reader.Read(16);
  blockLength_ = (high << 8) | reader.Read(8);
  blockRemaining_ = blockLength_;
  if (reader.Overrun()) return false;
  switch (blockType_) {
    case 2:
      for (auto& length : alignedLengths_) length = static_cast<std::uint8_t>(reader.Read(3));
      if (!alignedTree_.Build(alignedLengths_.data(), 8)) return false;
      [[fallthrough]];
    case 1:
      if (!ReadLengths(reader, mainLengths_.data(), 0, 256) ||
          !ReadLengths(reader, mainLengths_.data(), 256, mainElements_) ||
          !mainTree_.Build(mainLengths_.data(), mainElements_)) {
        return false;
      }
      if (mainLengths_[0xE8] != 0) translationStarted_ = true;
      if (!ReadLengths(reader, lengthLengths_.data(), 0, kLengthSymbols) ||
          !lengthTree_.Build(lengthLengths_.data(), kLengthSymbols)) {
        return false;
      }
      return true;
    case 3: {
      translationStarted_ = true;
      reader.EnterByteMode();
      std::uint8_t raw[12];
      if (!reader.ReadBytes(raw, sizeof raw)) return false;
      for (int i = 0; i < 3; ++i) {
        repeated_[i] = raw[4 * i] | (std::uint32_t{raw[4 * i + 1]} << 8) | (std::uint32_t{raw[4 * i + 2]} << 16) |
                       (std::uint32_t{raw[4 * i + 3]} << 24);
      }
      return true;
    }
    default:
      return false;
  }
}

// Inlined into the frame loop, so that its reader stays in registers there.
[[gnu::always_inline]] inline bool CLzxDecoder::ReadMatch(CLzxBitReader& reader, int mainSymbol,
                                                          std::size_t framePosition, std::size_t remaining,
                                                          std::size_t& length, std::uint32_t& offset) {
  mainSymbol -= 256;
  length = static_cast<std::size_t>(mainSymbol & 7);
  if (length == 7) {
    const int extra = lengthTree_.Decode(reader);
    if (extra < 0) return false;
    length += static_cast<std::size_t>(extra);
  }
  length += 2;
  const int slot = mainSymbol >> 3;
  if (slot == 0) {
    offset = repeated_[0];
  } else if (slot == 1) {
    offset = repeated_[1];
    repeated_[1] = repeated_[0];
    repeated_[0] = offset;
  } else if (slot == 2) {
    offset = repeated_[2];
    repeated_[2] = repeated_[0];
    repeated_[0] = offset;
  } else {
    int extra = kPosition.extra[slot];
    offset = kPosition.base[slot] - 2;
    if (blockType_ == 2 && extra >= 3) {
      offset += reader.Read(extra - 3) << 3;
      const int aligned = alignedTree_.Decode(reader);
      if (aligned < 0) return false;
      offset += static_cast<std::uint32_t>(aligned);
    } else {
      offset += reader.Read(extra);
    }
    repeated_[2] = repeated_[1];
    repeated_[1] = repeated_[0];
    repeated_[0] = offset;
  }
  // A match never reaches before the first byte of the stream or further than the window, and
  // stays inside its block and its frame. The last frame of a stream may be cut short of its
  // block: a match there may run past the wanted bytes, up to the frame's full size.
  if (offset == 0) return false;
  if (offset > std::min<std::uint64_t>(history_ + framePosition, windowSize_)) {
    earlierOutputNeeded_ = startedInside_;
    return false;
  }
  return length <= kFrameSize - framePosition && length <= remaining;
}

// Inlined into the frame loop, as ReadMatch is.
[[gnu::always_inline]] inline void CLzxDecoder::CopyMatch(std::uint8_t* window, std::size_t& position,
                                                          std::uint32_t offset, std::size_t length) const {
  std::size_t source = (position + windowSize_ - offset) & (windowSize_ - 1);
  // The frame never wraps the window; only a source behind the window's start does.
  if (source + length <= windowSize_) {
    std::uint8_t* to = window + position;
    const std::uint8_t* from = window + source;
    position += length;
    if (offset >= 8 && offset <= windowSize_ - 8) {
      // Eight bytes a step never read what the same step writes. The last step may run up to seven
      // bytes past the match, over bytes a later match nearly the whole window back may still
      // read: they are put back.
      std::uint64_t after;
      std::memcpy(&after, to + length, 8);
      for (std::size_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
      std::memcpy(to + length, &after, 8);
      return;
    }
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];  // an overlapping run repeats itself
  } else {
    for (std::size_t i = 0; i < length; ++i) {
      window[position++] = window[source];
      source = (source + 1) & (windowSize_ - 1);
    }
  }
}

bool CLzxDecoder::DecodeFrame(CLzxBitReader& reader, std::size_t frameLength) {
  std::size_t framePosition = 0;
  while (framePosition < frameLength) {
    if (blockRemaining_ == 0) {
      if (blockType_ == 3) {
        if (blockLength_ & 1) reader.SkipByte();
        reader.LeaveByteMode();
      }
      if (!ReadBlockHeader(reader)) return false;
      continue;
    }
    const std::size_t run = std::min(blockRemaining_, frameLength - framePosition);
    if (blockType_ == 3) {
      if (!reader.ReadBytes(window_.data() + windowPosition_, run)) return false;
      windowPosition_ += run;
      framePosition += run;
      blockRemaining_ -= run;
      continue;
    }
    // Literals run on local copies of the reader and the positions: a byte written to the window
    // could otherwise be any of them, and each would be stored and loaded again for every byte.
    // Every symbol takes the run on by at least a byte, so the run ends on garbage too; whether it
    // read past the input is asked once at its end.
    const std::size_t runEnd = framePosition + run;
    const std::size_t blockEnd = framePosition + blockRemaining_;
    std::uint8_t* const window = window_.data();
    CLzxBitReader bits = reader;
    std::size_t position = windowPosition_;
    while (framePosition < runEnd) {
      const int symbol = mainTree_.Decode(bits);
      if (symbol < 256) [[likely]] {
        if (symbol < 0) return false;
        window[position++] = static_cast<std::uint8_t>(symbol);
        ++framePosition;
        continue;
      }
      std::size_t length = 0;
      std::uint32_t offset = 0;
      if (!ReadMatch(bits, symbol, framePosition, blockEnd - framePosition, length, offset)) {
        // A stream cut short is damage, whatever its last match seemed to need.
        if (bits.Overrun()) earlierOutputNeeded_ = false;
        return false;
      }
      CopyMatch(window, position, offset, length);
      framePosition += length;
    }
    if (bits.Overrun()) return false;
    reader = bits;
    windowPosition_ = position;
    blockRemaining_ = blockEnd - framePosition;
  }
  if (reader.Overrun()) return false;
  if (blockType_ != 3) reader.AlignToWord();
  return true;
}

void CLzxDecoder::TranslateCalls(std::uint8_t* data, std::size_t length) {
  if (callTranslationSize_ != 0 && !translationStarted_ && startedInside_) earlierOutputNeeded_ = true;
  if (callTranslationSize_ != 0 && translationStarted_ && framesDone_ < kCallTranslationFrames && length > 10) {
    const auto size = static_cast<std::int64_t>(callTranslationSize_);
    for (std::size_t i = 0; i < length - 10; ++i) {
      if (data[i] != 0xE8) continue;
      const auto position = static_cast<std::int64_t>(translationPosition_ + i);
      const std::int32_t value =
          static_cast<std::int32_t>(data[i + 1] | (std::uint32_t{data[i + 2]} << 8) |
                                    (std::uint32_t{data[i + 3]} << 16) | (std::uint32_t{data[i + 4]} << 24));
      if (value >= -position && value < size) {
        const std::int64_t relative = value >= 0 ? value - position : value + size;
        const auto bits = static_cast<std::uint32_t>(relative);
        for (int b = 0; b < 4; ++b) data[i + 1 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
      }
      i += 4;
    }
  }
  translationPosition_ += length;
  ++framesDone_;
}

int CLzxDecoder::Decompress(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output,
                            std::size_t outputLength, std::size_t resetInterval) {
  if (windowSize_ == 0) return LzxResult::IllegalData;
  if (resetInterval % kFrameSize != 0) return LzxResult::BadLayout;
  CLzxBitReader reader(input, inputLength);
  produced_ = 0;
  earlierOutputNeeded_ = false;
  while (produced_ < outputLength) {
    if (resetInterval != 0 && produced_ != 0 && produced_ % resetInterval == 0) {
      if (blockType_ == 3) {
        if ((blockLength_ & 1) && blockRemaining_ == 0) reader.SkipByte();
        reader.LeaveByteMode();
      }
      ResetState();
    }
    const std::size_t frameStart = windowPosition_;
    const std::size_t frameLength = std::min(kFrameSize, outputLength - produced_);
    if (frameStart + kFrameSize > windowSize_) return LzxResult::BadLayout;
    if (!DecodeFrame(reader, frameLength)) {
      return earlierOutputNeeded_ ? LzxResult::NeedsEarlierOutput : LzxResult::IllegalData;
    }
    std::copy_n(window_.data() + frameStart, frameLength, output + produced_);
    TranslateCalls(output + produced_, frameLength);
    if (earlierOutputNeeded_) return LzxResult::NeedsEarlierOutput;
    produced_ += frameLength;
    history_ += frameLength;
    windowPosition_ &= windowSize_ - 1;
  }
  return LzxResult::Ok;
}
