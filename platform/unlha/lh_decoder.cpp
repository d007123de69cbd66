#include "platform/unlha/lh_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/unlha/lha_crc16.h"

namespace {

constexpr unsigned kMaxCodeBits = 16;
constexpr unsigned kLiterals = 256, kMinMatch = 3, kMaxMatch = 256;
constexpr unsigned kCodeSymbols = kLiterals + kMaxMatch - kMinMatch + 1;  // 510
constexpr unsigned kLengthSymbols = 19;                                   // the code that sends the code lengths

// The compressed bytes, a chunk at a time; past the end of the data zeros, counted, so that a stream
// that ends too early is found.
class CChunkReader {
 public:
  CChunkReader(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::vector<std::uint8_t>& chunk)
      : source_(source), at_(at), end_(end), chunk_(chunk) {}

  std::uint8_t Next() {
    if (next_ == held_) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), end_ - at_));
      if (n == 0 || !source_.ReadAt(at_, chunk_.data(), n)) {
        ++zeros_;
        return 0;
      }
      at_ += n;
      next_ = chunk_.data();
      held_ = next_ + n;
    }
    return *next_++;
  }
  bool Overrun() const { return zeros_ > 16; }

  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* held_ = nullptr;

 private:
  const CLhaSource& source_;
  std::uint64_t at_, end_;
  std::vector<std::uint8_t>& chunk_;
  unsigned zeros_ = 0;
};

// Bits MSB first, loaded eight bytes at a time where the chunk has them. A small value the decoding
// loop keeps a copy of, so that the bits stay in registers.
class CBitReader {
 public:
  explicit CBitReader(CChunkReader& bytes) : bytes_(&bytes) {}

  // At least 56 bits are held afterwards.
  void Refill() {
    if (count_ > 56) return;
    if (bytes_->held_ - bytes_->next_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes_->next_, 8);
      bits_ |= __builtin_bswap64(word) >> count_;
      const unsigned take = (63 - count_) >> 3;
      bytes_->next_ += take;
      count_ += take * 8;
      return;
    }
    while (count_ <= 56) {
      bits_ |= static_cast<std::uint64_t>(bytes_->Next()) << (56 - count_);
      count_ += 8;
    }
  }
  unsigned Peek(unsigned n) const { return n == 0 ? 0 : static_cast<unsigned>(bits_ >> (64 - n)); }
  void Skip(unsigned n) {
    bits_ <<= n;
    count_ -= n;
  }
  unsigned Get(unsigned n) {
    const unsigned value = Peek(n);
    Skip(n);
    return value;
  }
  bool Overrun() const { return bytes_->Overrun(); }

 private:
  CChunkReader* bytes_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

// A canonical Huffman code: codes of kFast bits or fewer are found in one lookup, longer ones by
// walking the lengths.
template <unsigned kSymbols, unsigned kFast>
class CHuffman {
 public:
  // A code of one symbol, sent in no bits.
  void SetSingle(unsigned symbol) {
    fast_.fill(Entry(symbol, 0));
    counts_.fill(0);
  }

  // False unless the lengths fill the code space exactly (see CLhDecoder for why).
  bool Set(const std::uint8_t* lengths, unsigned n) {
    counts_.fill(0);
    for (unsigned i = 0; i < n; ++i) ++counts_[lengths[i]];
    counts_[0] = 0;
    int left = 1;
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
      left = left * 2 - counts_[bits];
      if (left < 0) return false;
    }
    if (left != 0) return false;
    std::array<unsigned, kMaxCodeBits + 2> offsets{};
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) offsets[bits + 1] = offsets[bits] + counts_[bits];
    for (unsigned i = 0; i < n; ++i)
      if (lengths[i] != 0) sorted_[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
    fast_.fill(0);
    unsigned code = 0, index = 0;
    for (unsigned bits = 1; bits <= kFast; ++bits) {
      for (unsigned k = 0; k < counts_[bits]; ++k, ++code, ++index) {
        const unsigned first = code << (kFast - bits), span = 1u << (kFast - bits);
        std::fill_n(fast_.begin() + first, span, Entry(sorted_[index], bits));
      }
      code <<= 1;
    }
    return true;
  }

  // The next symbol; kSymbols when the bits are no code. The reader holds at least 16 bits.
  unsigned Decode(CBitReader& in) const {
    const std::uint32_t entry = fast_[in.Peek(kFast)];
    if (entry & 1) {
      in.Skip((entry >> 1) & 0x1F);
      return entry >> 8;
    }
    const std::uint32_t found = DecodeLong(in.Peek(kMaxCodeBits));
    in.Skip((found >> 1) & 0x1F);
    return found >> 8;
  }

 private:
  // A code longer than the lookup, found by walking the lengths: the symbol and its bits as in Entry.
  [[gnu::noinline]] std::uint32_t DecodeLong(unsigned peek) const {
    unsigned code = 0, first = 0, index = 0;
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
      code |= (peek >> (kMaxCodeBits - bits)) & 1;
      if (code - first < counts_[bits]) return Entry(sorted_[index + code - first], bits);
      index += counts_[bits];
      first = (first + counts_[bits]) << 1;
      code <<= 1;
    }
    return Entry(kSymbols, 0);
  }

  static constexpr std::uint32_t Entry(unsigned symbol, unsigned bits) { return symbol << 8 | bits << 1 | 1; }

  std::array<std::uint32_t, 1u << kFast> fast_{};
  std::array<std::uint16_t, kMaxCodeBits + 1> counts_{};
  std::array<std::uint16_t, kSymbols> sorted_{};
};

// A block's three code tables, judged by one rule: a table sent as lengths must be a whole prefix code
// (its lengths fill the code space exactly, as every encoder's Huffman codes do), else the block is
// damaged even where it never reads the part that is missing or overfull; a table sent as one symbol
// alone stands for that symbol at every use, and is judged where it is used, as a symbol read
// through a table of lengths is.
class CLhDecoder {
 public:
  CLhDecoder(CBitReader& in, unsigned windowBits)
      : in_(in), positionSymbols_(windowBits + 1), positionBits_(windowBits >= 15 ? 5 : 4) {}

  // The next block's tables and its count of codes; false when they are damaged.
  bool StartBlock(unsigned& codes) {
    in_.Refill();
    codes = in_.Get(16);
    return ReadLengthCode() && ReadSymbolCode() && ReadPositionCode();
  }

  CBitReader& in_;
  const unsigned positionSymbols_, positionBits_;
  CHuffman<kLengthSymbols, 8> lengthCode_;
  CHuffman<kCodeSymbols, 12> symbolCode_;
  CHuffman<18, 10> positionCode_;

 private:
  // Lengths of the code-length and position codes: three bits, 7 followed by a run of ones for longer.
  bool ReadSmallLengths(unsigned n, unsigned limit, unsigned zerosAfter, std::uint8_t* lengths) {
    if (n > limit) return false;
    std::fill_n(lengths, limit, std::uint8_t{0});
    for (unsigned i = 0; i < n;) {
      in_.Refill();
      unsigned length = in_.Get(3);
      if (length == 7) {
        while (in_.Get(1) == 1)
          if (++length > kMaxCodeBits) return false;
      }
      lengths[i++] = static_cast<std::uint8_t>(length);
      if (i == zerosAfter) i += in_.Get(2);
    }
    return true;
  }

  template <class Code>
  static bool SendsOne(Code& code, unsigned symbol) {
    code.SetSingle(symbol);
    return true;
  }

  bool ReadLengthCode() {
    std::array<std::uint8_t, kLengthSymbols> lengths;
    const unsigned n = in_.Get(5);
    if (n == 0) return SendsOne(lengthCode_, in_.Get(5));
    return ReadSmallLengths(n, kLengthSymbols, 3, lengths.data()) && lengthCode_.Set(lengths.data(), n);
  }

  bool ReadSymbolCode() {
    in_.Refill();
    const unsigned n = in_.Get(9);
    if (n == 0) return SendsOne(symbolCode_, in_.Get(9));
    if (n > kCodeSymbols) return false;
    std::array<std::uint8_t, kCodeSymbols> lengths{};
    for (unsigned i = 0; i < n;) {
      in_.Refill();
      const unsigned c = lengthCode_.Decode(in_);
      if (c >= kLengthSymbols) return false;
      if (c > 2) {
        lengths[i++] = static_cast<std::uint8_t>(c - 2);
        continue;
      }
      const unsigned zeros = c == 0 ? 1 : c == 1 ? in_.Get(4) + 3 : in_.Get(9) + 20;
      if (i + zeros > n) return false;
      i += zeros;
    }
    return symbolCode_.Set(lengths.data(), n);
  }

  bool ReadPositionCode() {
    in_.Refill();
    const unsigned n = in_.Get(positionBits_);
    if (n == 0) return SendsOne(positionCode_, in_.Get(positionBits_));
    std::array<std::uint8_t, 18> lengths;
    return ReadSmallLengths(n, positionSymbols_, 0, lengths.data()) && positionCode_.Set(lengths.data(), n);
  }
};

}  // namespace

LhDecodeEnd CopyLhStored(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint64_t size,
                         std::vector<std::uint8_t>& buffer,
                         const std::function<bool(const std::uint8_t*, std::size_t)>& sink, LhDecodeOutput& output) {
  buffer.resize(1 << 18);
  output = {};
  for (std::uint64_t left = std::min(size, end - at); left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
    if (!source.ReadAt(at, buffer.data(), n)) return LhDecodeEnd::Damaged;
    output.crc = LhaCrc16(output.crc, buffer.data(), n);
    output.produced += n;
    if (!sink(buffer.data(), n)) return LhDecodeEnd::Stopped;
    at += n;
    left -= n;
  }
  return LhDecodeEnd::Done;
}

unsigned LhStaticWindowBits(const char* method) {
  if (std::memcmp(method, "-lh5-", 5) == 0) return 13;
  if (std::memcmp(method, "-lh6-", 5) == 0) return 15;
  if (std::memcmp(method, "-lh7-", 5) == 0) return 16;
  return 0;
}

LhDecodeEnd DecodeLhStatic(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint64_t size,
                           unsigned windowBits, std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& window,
                           const std::function<bool(const std::uint8_t*, std::size_t)>& sink, LhDecodeOutput& output) {
  // The window: the history (spaces before the first byte) and then the bytes not yet handed on.
  const std::size_t history = std::size_t{1} << windowBits, fresh = std::size_t{1} << 18;
  input.resize(1 << 16);
  window.resize(history + fresh + kMaxMatch + 8);
  std::fill_n(window.begin(), history, std::uint8_t{' '});
  std::uint8_t* const buffer = window.data();
  std::size_t pos = history;
  output = {};
  const auto handOn = [&] {
    const std::size_t n = pos - history;
    output.crc = LhaCrc16(output.crc, buffer + history, n);
    output.produced += n;
    if (!sink(buffer + history, n)) return false;
    std::memmove(buffer, buffer + pos - history, history);
    pos = history;
    return true;
  };

  CChunkReader bytes(source, at, end, input);
  CBitReader in(bytes);
  CLhDecoder decoder(in, windowBits);
  unsigned codes = 0;
  std::uint64_t left = size;
  while (left > 0) {
    if (codes == 0) {
      if (in.Overrun() || !decoder.StartBlock(codes)) return LhDecodeEnd::Damaged;
      continue;
    }
    CBitReader hot = in;
    for (; codes > 0 && left > 0; --codes) {
      hot.Refill();
      const unsigned symbol = decoder.symbolCode_.Decode(hot);
      if (symbol < kLiterals) {
        buffer[pos++] = static_cast<std::uint8_t>(symbol);
        --left;
      } else {
        if (symbol >= kCodeSymbols) return LhDecodeEnd::Damaged;
        const unsigned slot = decoder.positionCode_.Decode(hot);
        if (slot >= decoder.positionSymbols_) return LhDecodeEnd::Damaged;
        const std::size_t distance = (slot <= 1 ? slot : (1u << (slot - 1)) + hot.Get(slot - 1)) + 1;
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(symbol - kLiterals + kMinMatch, left));
        if (distance > history) return LhDecodeEnd::Damaged;
        std::uint8_t* to = buffer + pos;
        const std::uint8_t* from = to - distance;
        if (distance >= 8) {
          // Eight bytes a step, which may run up to seven past the match into the window's spare room.
          for (std::size_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
        } else {
          for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
        }
        pos += length;
        left -= length;
      }
      if (pos >= history + fresh && !handOn()) return LhDecodeEnd::Stopped;
      if (hot.Overrun()) return LhDecodeEnd::Damaged;
    }
    in = hot;
  }
  return pos > history && !handOn() ? LhDecodeEnd::Stopped : LhDecodeEnd::Done;
}
