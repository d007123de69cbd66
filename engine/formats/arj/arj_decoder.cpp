#include "engine/formats/arj/arj_decoder.h"

#include <algorithm>
#include <array>
#include <memory>

namespace arj {
namespace {

constexpr unsigned kSymbolCount = 510;     // 256 bytes + match lengths 3..256
constexpr unsigned kPositionCount = 17;    // position classes 0..16
constexpr unsigned kLengthCodeCount = 19;  // codes of the symbol lengths
constexpr unsigned kSymbolTableBits = 12;
constexpr unsigned kSmallTableBits = 8;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxCodeLength = 16;
constexpr std::size_t kInputChunk = 4096;

// MSB-first bit input over exactly the member's compressed bytes; zeros once they are used up.
class CBitInput {
 public:
  CBitInput(CArjByteSource& source, std::uint32_t compressedSize)
      : source_(source), left_(compressedSize), availableBits_(std::uint64_t{compressedSize} * 8) {
    Refill();
  }

  // True once more bits were taken than the member holds: its data was cut short.
  bool Overrun() const { return consumedBits_ > availableBits_; }

  // The next 16 bits of the stream, first bit in bit 15.
  unsigned BitWindow() const { return static_cast<unsigned>(bits_ >> 48); }

  void SkipBits(unsigned n) {
    consumedBits_ += n;
    bits_ <<= n;
    count_ -= static_cast<int>(n);
    Refill();
  }

  unsigned TakeBits(unsigned n) {
    if (n == 0) return 0;
    const unsigned value = static_cast<unsigned>(bits_ >> (64 - n));
    SkipBits(n);
    return value;
  }

 private:
  void Refill() {
    while (count_ <= 56) {
      bits_ |= static_cast<std::uint64_t>(NextByte()) << (56 - count_);
      count_ += 8;
    }
  }

  std::uint8_t NextByte() {
    if (position_ == filled_) {
      filled_ = 0;
      position_ = 0;
      if (left_ > 0) {
        const std::size_t want = std::min<std::size_t>(left_, buffer_.size());
        filled_ = source_.Read(buffer_.data(), want);
        if (filled_ == want) {
          left_ -= static_cast<std::uint32_t>(want);
        } else {
          availableBits_ -= std::uint64_t{left_ - filled_} * 8;
          left_ = 0;
        }
      }
      if (filled_ == 0) return 0;
    }
    return buffer_[position_++];
  }

  CArjByteSource& source_;
  std::uint32_t left_;
  std::array<std::uint8_t, kInputChunk> buffer_{};
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
  std::uint64_t availableBits_;
  std::uint64_t consumedBits_ = 0;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

// A canonical Huffman code: one-step lookup for codes up to tableBits, tree links for longer ones.
// Built only from lengths that fill the code space exactly, so every walk ends at a symbol.
template <unsigned SymbolCount, unsigned TableBits>
class CHuffmanTable {
 public:
  std::array<std::uint8_t, SymbolCount> lengths{};

  // Every code resolves to one symbol and consumes no bits.
  bool SetSingle(unsigned symbol) {
    if (symbol >= SymbolCount) return false;
    lengths.fill(0);
    table_.fill(static_cast<std::uint16_t>(symbol));
    return true;
  }

  bool BuildLookupTable() {
    std::array<std::uint32_t, kMaxCodeLength + 2> start{};
    std::array<std::uint32_t, kMaxCodeLength + 1> count{};
    std::array<std::uint32_t, kMaxCodeLength + 1> weight{};
    for (unsigned symbol = 0; symbol < SymbolCount; ++symbol) {
      if (lengths[symbol] > kMaxCodeLength) return false;
      ++count[lengths[symbol]];
    }
    for (unsigned i = 1; i <= kMaxCodeLength; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
    if (start[kMaxCodeLength + 1] != (1u << 16)) return false;  // incomplete, oversubscribed or empty

    constexpr unsigned jut = 16 - TableBits;
    for (unsigned i = 1; i <= TableBits; ++i) {
      start[i] >>= jut;
      weight[i] = 1u << (TableBits - i);
    }
    for (unsigned i = TableBits + 1; i <= kMaxCodeLength; ++i) weight[i] = 1u << (16 - i);

    table_.fill(0);
    unsigned avail = SymbolCount;
    for (unsigned symbol = 0; symbol < SymbolCount; ++symbol) {
      const unsigned length = lengths[symbol];
      if (length == 0) continue;
      const std::uint32_t next = start[length] + weight[length];
      if (length <= TableBits) {
        if (next > table_.size()) return false;
        std::fill(table_.begin() + start[length], table_.begin() + next, static_cast<std::uint16_t>(symbol));
      } else {
        std::uint32_t code = start[length];
        std::uint16_t* slot = &table_[code >> jut];
        for (unsigned step = length - TableBits; step > 0; --step) {
          if (*slot == 0) {
            if (avail >= kLinkCount) return false;
            left_[avail] = 0;
            right_[avail] = 0;
            *slot = static_cast<std::uint16_t>(avail++);
          } else if (*slot < SymbolCount || *slot >= kLinkCount) {
            return false;  // a code runs into another one
          }
          slot = (code & (1u << (15 - TableBits))) ? &right_[*slot] : &left_[*slot];
          code = (code << 1) & 0xFFFF;
        }
        if (*slot != 0) return false;
        *slot = static_cast<std::uint16_t>(symbol);
      }
      start[length] = next;
    }
    return true;
  }

  // The symbol at the head of the bit window; -1 when the tables lead nowhere.
  int Decode(CBitInput& input) const {
    const unsigned window = input.BitWindow();
    unsigned symbol = table_[window >> (16 - TableBits)];
    unsigned mask = 1u << (15 - TableBits);
    while (symbol >= SymbolCount) {
      if (mask == 0 || symbol >= kLinkCount) return -1;
      symbol = (window & mask) ? right_[symbol] : left_[symbol];
      mask >>= 1;
    }
    input.SkipBits(lengths[symbol]);
    return static_cast<int>(symbol);
  }

 private:
  static constexpr unsigned kLinkCount = 2 * SymbolCount;
  std::array<std::uint16_t, (1u << TableBits)> table_{};
  std::array<std::uint16_t, kLinkCount> left_{};
  std::array<std::uint16_t, kLinkCount> right_{};
};

// The dictionary and the bounded output: never more than the original size reaches the sink.
class CWindowOutput {
 public:
  CWindowOutput(CArjByteSink& sink, std::uint32_t originalSize)
      : sink_(sink), left_(originalSize), window_(std::make_unique<std::uint8_t[]>(kDictionarySize)) {}

  bool failed() const { return failed_; }

  void Put(std::uint8_t byte) {
    window_[position_++] = byte;
    if (position_ == kDictionarySize) Flush();
  }

  // Copies a match from distance + 1 bytes back; false when the distance leaves the dictionary.
  bool CopyMatch(unsigned distance, unsigned length) {
    if (distance >= kDictionarySize) return false;
    std::size_t from =
        position_ >= distance + 1 ? position_ - distance - 1 : position_ + kDictionarySize - distance - 1;
    while (length-- > 0) {
      Put(window_[from]);
      if (++from == kDictionarySize) from = 0;
    }
    return true;
  }

  void Flush() {
    const std::size_t count = std::min<std::size_t>(position_, left_);
    if (count > 0 && !failed_) {
      failed_ = !sink_.Write(window_.get(), count);
      left_ -= static_cast<std::uint32_t>(count);
    }
    position_ = 0;
  }

 private:
  CArjByteSink& sink_;
  std::uint32_t left_;
  std::unique_ptr<std::uint8_t[]> window_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

class CBlockDecoder {
 public:
  explicit CBlockDecoder(CBitInput& input) : input_(input) {}

  // A byte (0..255) or a match length code (256..509); -1 on a bad block header.
  int DecodeSymbol() {
    if (blockLeft_ == 0) {
      blockLeft_ = input_.TakeBits(16);
      if (blockLeft_ == 0) blockLeft_ = 0x10000;  // a 16-bit counter that starts by wrapping
      if (!ReadSmallLengths(lengthCodes_, 5, 3) || !ReadSymbolLengths() || !ReadSmallLengths(positions_, 5, -1)) {
        return -1;
      }
    }
    --blockLeft_;
    return symbols_.Decode(input_);
  }

  // The distance of a match minus one; -1 on a bad code.
  long DecodePosition() {
    const int positionClass = positions_.Decode(input_);
    if (positionClass <= 0) return positionClass;
    const unsigned extra = static_cast<unsigned>(positionClass) - 1;
    return static_cast<long>((1u << extra) + input_.TakeBits(extra));
  }

 private:
  template <unsigned N>
  bool ReadSmallLengths(CHuffmanTable<N, kSmallTableBits>& table, unsigned bitCount, int specialIndex) {
    constexpr unsigned n = N;
    const unsigned k = input_.TakeBits(bitCount);
    if (k == 0) return table.SetSingle(input_.TakeBits(bitCount));
    if (k > n) return false;
    table.lengths.fill(0);
    unsigned i = 0;
    while (i < k) {
      unsigned c = input_.BitWindow() >> 13;
      if (c == 7) {
        for (unsigned mask = 1u << 12; (input_.BitWindow() & mask) != 0; mask >>= 1) {
          if (++c > kMaxCodeLength) return false;
        }
      }
      input_.SkipBits(c < 7 ? 3 : c - 3);
      table.lengths[i++] = static_cast<std::uint8_t>(c);
      if (static_cast<int>(i) == specialIndex) {
        const unsigned zeros = input_.TakeBits(2);
        if (i + zeros > n) return false;
        i += zeros;  // the lengths are already 0
      }
    }
    return table.BuildLookupTable();
  }

  bool ReadSymbolLengths() {
    const unsigned k = input_.TakeBits(9);
    if (k == 0) return symbols_.SetSingle(input_.TakeBits(9));
    if (k > kSymbolCount) return false;
    symbols_.lengths.fill(0);
    unsigned i = 0;
    while (i < k) {
      const int s = lengthCodes_.Decode(input_);
      if (s < 0) return false;
      if (s <= 2) {
        const unsigned zeros = s == 0 ? 1 : s == 1 ? input_.TakeBits(4) + 3 : input_.TakeBits(9) + 20;
        if (i + zeros > kSymbolCount) return false;
        i += zeros;
      } else {
        symbols_.lengths[i++] = static_cast<std::uint8_t>(s - 2);
      }
    }
    return symbols_.BuildLookupTable();
  }

  CBitInput& input_;
  std::uint32_t blockLeft_ = 0;
  CHuffmanTable<kLengthCodeCount, kSmallTableBits> lengthCodes_;
  CHuffmanTable<kPositionCount, kSmallTableBits> positions_;
  CHuffmanTable<kSymbolCount, kSymbolTableBits> symbols_;
};

DecodeResult Finish(CWindowOutput& output, bool ok) {
  output.Flush();
  if (output.failed()) return DecodeResult::kWriteFailed;
  return ok ? DecodeResult::kOk : DecodeResult::kCorrupt;
}

DecodeResult CopyStoredEntry(std::uint32_t compressedSize, std::uint32_t originalSize, CArjByteSource& source,
                             CArjByteSink& sink) {
  std::array<std::uint8_t, kInputChunk> buffer;
  std::uint32_t left = std::min(compressedSize, originalSize);
  std::uint32_t unread = compressedSize;
  while (unread > 0) {
    const std::size_t want = std::min<std::size_t>(unread, buffer.size());
    const std::size_t got = source.Read(buffer.data(), want);
    unread -= static_cast<std::uint32_t>(got);
    const std::size_t useful = std::min<std::size_t>(got, left);
    if (useful > 0 && !sink.Write(buffer.data(), useful)) return DecodeResult::kWriteFailed;
    left -= static_cast<std::uint32_t>(useful);
    if (got < want) break;
  }
  return left == 0 && compressedSize == originalSize ? DecodeResult::kOk : DecodeResult::kCorrupt;
}

DecodeResult DecodeBlockEntry(std::uint32_t compressedSize, std::uint32_t originalSize, CArjByteSource& source,
                              CArjByteSink& sink) {
  CBitInput input(source, compressedSize);
  auto decoder = std::make_unique<CBlockDecoder>(input);
  CWindowOutput output(sink, originalSize);
  std::uint64_t count = 0;
  while (count < originalSize && !output.failed()) {
    const int c = decoder->DecodeSymbol();
    if (c < 0 || input.Overrun()) return Finish(output, false);
    if (c <= 255) {
      output.Put(static_cast<std::uint8_t>(c));
      ++count;
      continue;
    }
    const unsigned length = static_cast<unsigned>(c) - (256 - kMinMatch);
    const long position = decoder->DecodePosition();
    if (position < 0 || !output.CopyMatch(static_cast<unsigned>(position), length)) {
      return Finish(output, false);
    }
    count += length;
  }
  return Finish(output, true);
}

// Method 4: a unary width of at most 7 for lengths, of 9 to 13 for positions.
unsigned ReadUnaryWidth(CBitInput& input, unsigned first, unsigned last) {
  unsigned width = first;
  while (width < last && input.TakeBits(1) != 0) ++width;
  return width;
}

DecodeResult DecodeMethod4Entry(std::uint32_t compressedSize, std::uint32_t originalSize, CArjByteSource& source,
                                CArjByteSink& sink) {
  CBitInput input(source, compressedSize);
  CWindowOutput output(sink, originalSize);
  std::uint64_t count = 0;
  while (count < originalSize && !output.failed()) {
    if (input.Overrun()) return Finish(output, false);
    const unsigned lengthWidth = ReadUnaryWidth(input, 0, 7);
    const unsigned c = lengthWidth == 0 ? 0 : input.TakeBits(lengthWidth) + (1u << lengthWidth) - 1;
    if (c == 0) {
      output.Put(static_cast<std::uint8_t>(input.TakeBits(8)));
      ++count;
      continue;
    }
    const unsigned length = c + kMinMatch - 1;
    const unsigned positionWidth = ReadUnaryWidth(input, 9, 13);
    const unsigned position = input.TakeBits(positionWidth) + (1u << positionWidth) - 512;
    if (!output.CopyMatch(position, length)) return Finish(output, false);
    count += length;
  }
  return Finish(output, true);
}

}  // namespace

DecodeResult DecodeEntryData(int method, std::uint32_t compressedSize, std::uint32_t originalSize,
                             CArjByteSource& source, CArjByteSink& sink) {
  switch (method) {
    case 0:
      return CopyStoredEntry(compressedSize, originalSize, source, sink);
    case 1:
    case 2:
    case 3:
      return DecodeBlockEntry(compressedSize, originalSize, source, sink);
    case 4:
      return DecodeMethod4Entry(compressedSize, originalSize, source, sink);
    default:
      return DecodeResult::kUnsupported;
  }
}

}  // namespace arj
