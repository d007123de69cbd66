// The static-Huffman decoder of LHA's -lh5-, -lh6- and -lh7- and of ARJ's methods 1 to 3: one scheme
// (blocks of three canonical code tables, then literals and matches) that differs between them only
// in the window and the count of position classes, so both readers decode through it; and -lh0-
// (stored). Ours so that the bit reader and the table lookup cost little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/unlha/lha_header.h"

// What sets one format's streams apart from another's.
struct LhScheme {
  unsigned positionSymbols = 0;    // position classes: a distance of up to 2^(classes - 1)
  unsigned positionCountBits = 0;  // bits of the position code's count of lengths
  std::size_t history = 0;         // the farthest a match reaches back
  std::uint8_t historyFill = 0;    // what the window holds before the first byte
};

// The scheme of an LHA method: -lh5- (8 KiB), -lh6- (32 KiB), -lh7- (64 KiB); positionSymbols 0 for
// every other method.
LhScheme LhaStaticScheme(const char* method);

enum class LhDecodeEnd { Done, Damaged, Stopped };

using LhSink = std::function<bool(const std::uint8_t*, std::size_t)>;

// The compressed bytes [at, end) of a source, a chunk at a time; past their end zeros, counted, so
// that a stream that takes more bits than it has is found.
class CLhChunkReader {
 public:
  CLhChunkReader(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::vector<std::uint8_t>& chunk)
      : source_(source), at_(at), end_(end), chunk_(chunk) {}

  std::uint8_t Next() {
    if (next_ == held_ && !Load()) {
      ++zeros_;
      return 0;
    }
    return *next_++;
  }
  unsigned Zeros() const { return zeros_; }

  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* held_ = nullptr;

 private:
  bool Load();

  const CLhaSource& source_;
  std::uint64_t at_, end_;
  std::vector<std::uint8_t>& chunk_;
  unsigned zeros_ = 0;
};

// Bits MSB first, loaded eight bytes at a time where the chunk has them. A small value the decoding
// loop keeps a copy of, the chunk's position and count of zeros with it, so that they stay in
// registers (what is read through a pointer is loaded again after every byte the loop writes).
class CLhBitReader {
 public:
  explicit CLhBitReader(CLhChunkReader& bytes) : bytes_(&bytes) {}

  // At least `bits` (at most 56) are held afterwards; a word is loaded only when fewer are held.
  void Ensure(unsigned bits) {
    if (count_ < bits) Refill();
  }
  // At least 56 bits are held afterwards.
  void Refill() {
    if (count_ > 56) return;
    if (held_ - next_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, next_, 8);
      bits_ |= __builtin_bswap64(word) >> count_;
      const unsigned take = (63 - count_) >> 3;
      next_ += take;
      count_ += take * 8;
      return;
    }
    bytes_->next_ = next_;
    while (count_ <= 56) {
      bits_ |= static_cast<std::uint64_t>(bytes_->Next()) << (56 - count_);
      count_ += 8;
    }
    next_ = bytes_->next_;
    held_ = bytes_->held_;
    zeros_ = bytes_->Zeros();
  }
  // The next n bits, n at most 32; n = 0 gives 0 through the second shift, not a branch.
  unsigned Peek(unsigned n) const { return static_cast<unsigned>((bits_ >> (63 - n)) >> 1); }
  void Skip(unsigned n) {
    bits_ <<= n;
    count_ -= n;
  }
  unsigned Get(unsigned n) {
    const unsigned value = Peek(n);
    Skip(n);
    return value;
  }
  // True once a bit past the end of the data was taken: the stream was cut short or is no stream.
  bool Overrun() const { return zeros_ != 0 && zeros_ * 8 > count_; }

 private:
  CLhChunkReader* bytes_;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* held_ = nullptr;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  unsigned zeros_ = 0;
};

// The history that matches reach back into, then the bytes not yet handed on. The decoding loop
// keeps the write position, the limit and the history itself (locals stay in registers; members
// read through the object would be loaded again after every byte written).
class CLhWindow {
 public:
  // Up to this many bytes (a longest match, and the fifteen a 16-byte copy may run past it) may be
  // written past the Limit before HandOn.
  static constexpr std::size_t kSpare = 256 + 16;

  // The window over storage, the history filled; the position of the first byte.
  std::uint8_t* Start(std::vector<std::uint8_t>& storage, std::size_t history, std::uint8_t fill, const LhSink& sink);
  // Where the bytes are to be handed on.
  std::uint8_t* Limit() const { return limit_; }
  // Hands on the bytes before next and keeps the history: where the next byte goes, null when the
  // sink said no. (Taken and given by value, so that the caller's position stays in a register.)
  std::uint8_t* HandOn(std::uint8_t* next);
  // Hands on the last bytes, before next.
  bool Finish(const std::uint8_t* next);

  // Copies a match from distance bytes back, at most the history. A step never reads what it writes
  // itself, so it may be as wide as the distance; it may run up to fifteen bytes past the match into
  // the window's spare room.
  static void Copy(std::uint8_t* to, std::size_t distance, std::size_t length) {
    const std::uint8_t* from = to - distance;
    if (distance >= 16) {
      for (std::size_t i = 0; i < length; i += 16) std::memcpy(to + i, from + i, 16);
    } else if (distance >= 8) {
      for (std::size_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
    } else if (distance == 1) {
      std::memset(to, *from, length);
    } else {
      for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
    }
  }

 private:
  std::uint8_t* fresh_ = nullptr;  // the first byte not handed on
  std::uint8_t* limit_ = nullptr;
  std::size_t history_ = 0;
  const LhSink* sink_ = nullptr;
};

struct CLhTables;

// What a decoder keeps from member to member: its buffers and code tables. The caller owns it, one
// for each thread that decodes.
struct CLhDecoderState {
  CLhDecoderState();
  ~CLhDecoderState();
  CLhDecoderState(const CLhDecoderState&) = delete;
  CLhDecoderState& operator=(const CLhDecoderState&) = delete;

  std::vector<std::uint8_t> input;   // the compressed bytes
  std::vector<std::uint8_t> window;  // the decoded ones
  std::unique_ptr<CLhTables> tables;
};

// -lh0-: the stored bytes, up to `size` of them, through `buffer`.
LhDecodeEnd CopyLhStored(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint64_t size,
                         std::vector<std::uint8_t>& buffer, const LhSink& sink);

// Decodes `size` bytes from the compressed bytes [at, end) of `source` and hands them to `sink` in
// pieces. Damaged when the codes are not a valid stream or the data ends first; Stopped when the
// sink said no. Never more than `size` bytes reach the sink.
LhDecodeEnd DecodeLhStatic(const LhScheme& scheme, const CLhaSource& source, std::uint64_t at, std::uint64_t end,
                           std::uint64_t size, CLhDecoderState& state, const LhSink& sink);
