#include "platform/unlha/lh_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr unsigned kMaxCodeBits = 16;
constexpr unsigned kLiterals = 256, kMinMatch = 3, kMaxMatch = 256;
constexpr unsigned kCodeSymbols = kLiterals + kMaxMatch - kMinMatch + 1;  // 510
constexpr unsigned kLengthSymbols = 19;                                   // the code that sends the code lengths
constexpr unsigned kMaxPositionSymbols = 17;                              // distances up to 64 KiB

// A canonical Huffman code: codes of kFast bits or fewer are found in one lookup, longer ones by
// walking the lengths. An entry is a symbol and its bits in 16 bits, so that the table a block builds
// is small and is written eight bytes at a time.
template <unsigned kSymbols, unsigned kFast>
class CHuffman {
  static_assert(kSymbols < 1u << 11, "a symbol takes the upper 11 bits of an entry");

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
    // The short codes take the front of the table in order; what is left begins the long ones.
    std::uint16_t* at = fast_.data();
    unsigned index = 0;
    for (unsigned bits = 1; bits <= kFast; ++bits)
      for (unsigned k = 0; k < counts_[bits]; ++k, ++index)
        at = Fill(at, 1u << (kFast - bits), Entry(sorted_[index], bits));
    Fill(at, static_cast<std::size_t>(fast_.data() + fast_.size() - at), kLong);
    return true;
  }

  // The next symbol; kSymbols when the bits are no code. The reader holds at least 16 bits.
  unsigned Decode(CLhBitReader& in) const {
    std::uint16_t entry = fast_[in.Peek(kFast)];
    if (entry == kLong) [[unlikely]]
      entry = DecodeLong(in.Peek(kMaxCodeBits));
    in.Skip(entry & 0x1F);
    return entry >> 5;
  }

 private:
  // A code longer than the lookup, found by walking the lengths: the symbol and its bits as in Entry.
  [[gnu::noinline]] std::uint16_t DecodeLong(unsigned peek) const {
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

  static constexpr std::uint16_t Entry(unsigned symbol, unsigned bits) {
    return static_cast<std::uint16_t>(symbol << 5 | bits);
  }
  static constexpr std::uint16_t kLong = 0x1F;  // no code has 31 bits

  // Writes span entries from at, four at a time.
  static std::uint16_t* Fill(std::uint16_t* at, std::size_t span, std::uint16_t entry) {
    const std::uint64_t four = entry * 0x0001000100010001ull;
    std::uint16_t* const end = at + span;
    for (; end - at >= 4; at += 4) std::memcpy(at, &four, 8);
    std::fill(at, end, entry);
    return end;
  }

  std::array<std::uint16_t, 1u << kFast> fast_{};
  std::array<std::uint16_t, kMaxCodeBits + 1> counts_{};
  std::array<std::uint16_t, kSymbols> sorted_{};
};

}  // namespace

// A block's three code tables.
struct CLhTables {
  CHuffman<kLengthSymbols, 8> lengthCode;
  CHuffman<kCodeSymbols, 12> symbolCode;
  CHuffman<kMaxPositionSymbols, 10> positionCode;
};

namespace {

// Reads a block's tables, judged by one rule: a table sent as lengths must be a whole prefix code
// (its lengths fill the code space exactly, as every encoder's Huffman codes do), else the block is
// damaged even where it never reads the part that is missing or overfull; a table sent as one symbol
// alone stands for that symbol at every use, and is judged where it is used, as a symbol read
// through a table of lengths is.
class CLhBlockReader {
 public:
  CLhBlockReader(CLhBitReader& in, const LhScheme& scheme, CLhTables& tables)
      : in_(in), scheme_(scheme), tables_(tables) {}

  // The next block's tables and its count of codes; false when they are damaged.
  bool StartBlock(unsigned& codes) {
    in_.Refill();
    codes = in_.Get(16);
    return ReadLengthCode() && ReadSymbolCode() && ReadPositionCode();
  }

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
    if (n == 0) return SendsOne(tables_.lengthCode, in_.Get(5));
    return ReadSmallLengths(n, kLengthSymbols, 3, lengths.data()) && tables_.lengthCode.Set(lengths.data(), n);
  }

  bool ReadSymbolCode() {
    in_.Refill();
    const unsigned n = in_.Get(9);
    if (n == 0) return SendsOne(tables_.symbolCode, in_.Get(9));
    if (n > kCodeSymbols) return false;
    std::array<std::uint8_t, kCodeSymbols> lengths{};
    for (unsigned i = 0; i < n;) {
      in_.Refill();
      const unsigned c = tables_.lengthCode.Decode(in_);
      if (c >= kLengthSymbols) return false;
      if (c > 2) {
        lengths[i++] = static_cast<std::uint8_t>(c - 2);
        continue;
      }
      const unsigned zeros = c == 0 ? 1 : c == 1 ? in_.Get(4) + 3 : in_.Get(9) + 20;
      if (i + zeros > n) return false;
      i += zeros;
    }
    return tables_.symbolCode.Set(lengths.data(), n);
  }

  bool ReadPositionCode() {
    in_.Refill();
    const unsigned n = in_.Get(scheme_.positionCountBits);
    if (n == 0) return SendsOne(tables_.positionCode, in_.Get(scheme_.positionCountBits));
    std::array<std::uint8_t, kMaxPositionSymbols> lengths;
    return ReadSmallLengths(n, scheme_.positionSymbols, 0, lengths.data()) &&
           tables_.positionCode.Set(lengths.data(), n);
  }

  CLhBitReader& in_;
  const LhScheme& scheme_;
  CLhTables& tables_;
};

}  // namespace

bool CLhChunkReader::Load() {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), end_ - at_));
  if (n == 0 || !source_.ReadAt(at_, chunk_.data(), n)) return false;
  at_ += n;
  next_ = chunk_.data();
  held_ = next_ + n;
  return true;
}

std::uint8_t* CLhWindow::Start(std::vector<std::uint8_t>& storage, std::size_t history, std::uint8_t fill,
                               const LhSink& sink) {
  constexpr std::size_t kFresh = std::size_t{1} << 18;  // handed on in pieces of this size
  storage.resize(history + kFresh + kSpare);
  std::fill_n(storage.begin(), history, fill);
  fresh_ = storage.data() + history;
  limit_ = fresh_ + kFresh;
  history_ = history;
  sink_ = &sink;
  return fresh_;
}

bool CLhWindow::Finish(const std::uint8_t* next) {
  return next == fresh_ || (*sink_)(fresh_, static_cast<std::size_t>(next - fresh_));
}

std::uint8_t* CLhWindow::HandOn(std::uint8_t* next) {
  if (!Finish(next)) return nullptr;
  std::memmove(fresh_ - history_, next - history_, history_);
  return fresh_;
}

CLhDecoderState::CLhDecoderState() : tables(std::make_unique<CLhTables>()) {}
CLhDecoderState::~CLhDecoderState() = default;

LhDecodeEnd CopyLhStored(const CLhaSource& source, std::uint64_t at, std::uint64_t end, std::uint64_t size,
                         std::vector<std::uint8_t>& buffer, const LhSink& sink) {
  buffer.resize(1 << 18);
  for (std::uint64_t left = std::min(size, end - at); left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
    if (!source.ReadAt(at, buffer.data(), n)) return LhDecodeEnd::Damaged;
    if (!sink(buffer.data(), n)) return LhDecodeEnd::Stopped;
    at += n;
    left -= n;
  }
  return LhDecodeEnd::Done;
}

LhScheme LhaStaticScheme(const char* method) {
  unsigned windowBits = 0;
  if (std::memcmp(method, "-lh5-", 5) == 0) windowBits = 13;
  if (std::memcmp(method, "-lh6-", 5) == 0) windowBits = 15;
  if (std::memcmp(method, "-lh7-", 5) == 0) windowBits = 16;
  if (windowBits == 0) return {};
  return {.positionSymbols = windowBits + 1,
          .positionCountBits = windowBits >= 15 ? 5u : 4u,
          .history = std::size_t{1} << windowBits,
          .historyFill = ' '};
}

LhDecodeEnd DecodeLhStatic(const LhScheme& scheme, const CLhaSource& source, std::uint64_t at, std::uint64_t end,
                           std::uint64_t size, CLhDecoderState& state, const LhSink& sink) {
  CLhWindow window;
  std::uint8_t* next = window.Start(state.window, scheme.history, scheme.historyFill, sink);
  const std::uint8_t* const limit = window.Limit();
  const std::size_t history = scheme.history;
  const unsigned positionSymbols = scheme.positionSymbols;
  state.input.resize(1 << 16);
  CLhChunkReader bytes(source, at, end, state.input);
  CLhBitReader in(bytes);
  CLhBlockReader blocks(in, scheme, *state.tables);
  const auto& symbolCode = state.tables->symbolCode;
  const auto& positionCode = state.tables->positionCode;
  unsigned codes = 0;
  std::uint64_t left = size;
  while (left > 0) {
    if (codes == 0) {
      if (in.Overrun() || !blocks.StartBlock(codes)) return LhDecodeEnd::Damaged;
      continue;
    }
    CLhBitReader hot = in;
    unsigned run = codes;  // a copy the block reader never sees, so that it stays in a register
    for (; run > 0 && left > 0; --run) {
      hot.Ensure(kMaxCodeBits * 3);  // a code, a position code and its extra bits
      const unsigned symbol = symbolCode.Decode(hot);
      if (symbol < kLiterals) {
        *next++ = static_cast<std::uint8_t>(symbol);
        --left;
      } else {
        if (symbol >= kCodeSymbols) return LhDecodeEnd::Damaged;
        const unsigned slot = positionCode.Decode(hot);
        if (slot >= positionSymbols) return LhDecodeEnd::Damaged;
        // Class 0 is a distance of 1; class k above it 2^(k - 1) and k - 1 bits more, plus 1.
        const std::size_t distance = ((1u << slot) >> 1) + hot.Get(std::max(slot, 1u) - 1) + 1;
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(symbol - kLiterals + kMinMatch, left));
        if (distance > history) return LhDecodeEnd::Damaged;
        CLhWindow::Copy(next, distance, length);
        next += length;
        left -= length;
      }
      if (next >= limit && (next = window.HandOn(next)) == nullptr) return LhDecodeEnd::Stopped;
      if (hot.Overrun()) return LhDecodeEnd::Damaged;
    }
    codes = run;
    in = hot;
  }
  return window.Finish(next) ? LhDecodeEnd::Done : LhDecodeEnd::Stopped;
}
