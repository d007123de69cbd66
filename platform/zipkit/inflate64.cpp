/*
 * Decodes a raw deflate or Deflate64 stream, chosen by a flag, from an UnzipInput to an
 * UnzipOutput. Inflate lends the decoder's own tables to an Inflater, whose Run reads block
 * headers until the final one. Stored copies plain bytes, while Codes decodes symbols through lit
 * and dist, which must first point at the fixed tables or at those DynamicTables has just built.
 * Bit reader and history live across blocks, so a match can reach into earlier ones. Because the
 * tables are reused, one decoder cannot serve two calls at the same time.
 */
#include "platform/zipkit/inflate64.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned kMaxBits = 15;

// A one-level lookup table indexed by the next maxBits bits (least significant first): each slot
// holds the symbol and its code length; length 0 marks a bit pattern no code starts with.
struct HuffmanTable {
  std::uint16_t symbol[1 << kMaxBits];
  std::uint8_t length[1 << kMaxBits];
  unsigned maxBits = 0;

  // False for an over-subscribed set of lengths. Incomplete codes are allowed (a single distance
  // code is legal); their unused patterns decode as errors.
  bool Build(const std::uint8_t* lengths, unsigned count) {
    unsigned blCount[kMaxBits + 1] = {};
    for (unsigned i = 0; i < count; ++i) blCount[lengths[i]]++;
    // Length 0 means an unused symbol; left in, its count would shift the first code of every
    // length.
    blCount[0] = 0;
    maxBits = 0;
    for (unsigned b = 1; b <= kMaxBits; ++b)
      if (blCount[b]) maxBits = b;
    // With no codes at all, as for distances in a block of literals only, the table still gets two
    // slots, both of length 0, so Decode reports an error.
    if (maxBits == 0) maxBits = 1;
    // left counts the codes still free at each length. Lengths 1, 2, 2 take it to 1 and then 0, a
    // complete code; three codes of length 1 take it to -1.
    int left = 1;
    for (unsigned b = 1; b <= kMaxBits; ++b) {
      left = (left << 1) - static_cast<int>(blCount[b]);
      if (left < 0) return false;
    }
    // Canonical numbering: lengths 1, 2, 2 start at code 0 for one bit and (0 + 1) << 1 = 2 for
    // two bits.
    unsigned nextCode[kMaxBits + 2] = {};
    unsigned code = 0;
    for (unsigned b = 1; b <= kMaxBits; ++b) {
      code = (code + blCount[b - 1]) << 1;
      nextCode[b] = code;
    }
    // Only the slots this code can index are cleared. symbol may keep old values, since Decode
    // looks at length first.
    std::memset(length, 0, sizeof(length[0]) << maxBits);
    for (unsigned sym = 0; sym < count; ++sym) {
      unsigned len = lengths[sym];
      if (!len) continue;
      unsigned c = nextCode[len]++;
      unsigned rev = 0;
      // Codes arrive most significant bit first, but Peek puts the first bit lowest, so the code
      // is mirrored: 110 becomes 011.
      for (unsigned i = 0; i < len; ++i) rev |= ((c >> i) & 1u) << (len - 1 - i);
      // Every slot whose low len bits equal rev gets the symbol. With maxBits 4, len 2 and rev 1,
      // those are 1, 5, 9 and 13.
      for (unsigned fill = rev; fill < (1u << maxBits); fill += 1u << len) {
        symbol[fill] = static_cast<std::uint16_t>(sym);
        length[fill] = static_cast<std::uint8_t>(len);
      }
    }
    return true;
  }

  // -1 for a pattern no code starts with.
  int Decode(UnzipBitReader& br) const {
    // Peek may look beyond the code; only its own len bits are dropped. Callers check overrun()
    // before using the result.
    unsigned slot = br.Peek(maxBits);
    unsigned len = length[slot];
    if (!len) return -1;
    br.Drop(len);
    return symbol[slot];
  }
};

// Indexed by symbol - 257. The last entry, 258, serves plain deflate only.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The last two entries are for Deflate64; the farthest distance is 49153 + 16383 = 65536.
constexpr std::uint32_t kDistBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                         49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                         2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                         7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

}  // namespace

struct Deflate64Decoder::Tables {
  HuffmanTable lit, dist;
};

namespace {

using Tables = Deflate64Decoder::Tables;

// The tables of fixed-code blocks.
struct FixedCodeTables : Tables {
  // Symbols 286 and 287 and distances 30 and 31 only fill up the code here; Codes refuses the
  // former, and the latter too in plain deflate.
  FixedCodeTables() {
    std::uint8_t lengths[288];
    unsigned i = 0;
    for (; i < 144; ++i) lengths[i] = 8;
    for (; i < 256; ++i) lengths[i] = 9;
    for (; i < 280; ++i) lengths[i] = 7;
    for (; i < 288; ++i) lengths[i] = 8;
    lit.Build(lengths, 288);
    for (i = 0; i < 32; ++i) lengths[i] = 5;
    dist.Build(lengths, 32);
  }
};

// Built once for the process, on first use.
const Tables& FixedTables() {
  // The language makes this initialization thread-safe, and the tables are only read afterwards,
  // so decoders can share them.
  static const FixedCodeTables fixed;
  return fixed;
}

struct Inflater {
  UnzipBitReader br;
  UnzipHistory history;
  bool deflate64;
  Tables& dynamic;
  const HuffmanTable* lit = nullptr;
  const HuffmanTable* dist = nullptr;

  Inflater(UnzipInput& in, UnzipOutput& out, bool d64, Tables& tables)
      : br(in), history(out, d64 ? 65536 : 32768), deflate64(d64), dynamic(tables) {}

  // Running out of input can also look like a bad code, so truncation is reported first.
  DecodeStatus Fail() const { return br.overrun() ? DecodeStatus::Truncated : DecodeStatus::DataError; }

  DecodeStatus Stored() {
    br.AlignToByte();
    unsigned len = br.Bits(16), nlen = br.Bits(16);
    if (br.overrun()) return DecodeStatus::Truncated;
    // NLEN is the complement of LEN: 5 goes with 0xFFFA. LEN 0 is valid and copies nothing.
    if ((len ^ 0xffffu) != nlen) return DecodeStatus::DataError;
    // Whole runs of the input chunks go into the history, not byte by byte through the bit buffer.
    for (std::size_t left = len; left > 0;) {
      const unsigned char* data;
      std::size_t n;
      if (!br.TakeBytes(left, &data, &n)) return DecodeStatus::Truncated;
      if (!history.Append(data, n)) return DecodeStatus::OutputFailed;
      left -= n;
    }
    return DecodeStatus::Ok;
  }

  DecodeStatus DynamicTables() {
    unsigned hlit = br.Bits(5) + 257, hdist = br.Bits(5) + 1, hclen = br.Bits(4) + 4;
    // The five-bit field could give up to 288 literal codes; these limits also keep both sets
    // within lengths.
    if (hlit > 286 || hdist > (deflate64 ? 32u : 30u)) return DecodeStatus::DataError;
    static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < hclen; ++i) codeLengths[kOrder[i]] = static_cast<std::uint8_t>(br.Bits(3));
    HuffmanTable& codes = dynamic.dist;  // reused: the distance table is built after the lengths are read
    if (!codes.Build(codeLengths, 19)) return DecodeStatus::DataError;
    // Literal and distance lengths form one sequence, so a repeat may cross from the first set
    // into the second.
    std::uint8_t lengths[286 + 32] = {};
    unsigned n = 0;
    while (n < hlit + hdist) {
      int sym = codes.Decode(br);
      if (sym < 0 || br.overrun()) return Fail();
      if (sym < 16) {
        lengths[n++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      unsigned repeat;
      std::uint8_t value = 0;
      if (sym == 16) {
        if (n == 0) return DecodeStatus::DataError;
        value = lengths[n - 1];
        repeat = 3 + br.Bits(2);
      } else if (sym == 17) {
        repeat = 3 + br.Bits(3);
      } else {
        repeat = 11 + br.Bits(7);
      }
      if (n + repeat > hlit + hdist) return DecodeStatus::DataError;
      while (repeat--) lengths[n++] = value;
    }
    // Without an end-of-block code, Codes could never finish the block. The index is in range
    // because hlit is at least 257.
    if (lengths[256] == 0) return DecodeStatus::DataError;
    if (!dynamic.lit.Build(lengths, hlit) || !dynamic.dist.Build(lengths + hlit, hdist)) return DecodeStatus::DataError;
    lit = &dynamic.lit;
    dist = &dynamic.dist;
    return DecodeStatus::Ok;
  }

  DecodeStatus Codes() {
    for (;;) {
      int sym = lit->Decode(br);
      if (sym < 0) return Fail();
      if (sym < 256 && !br.overrun()) {
        if (!history.Put(static_cast<unsigned char>(sym))) return DecodeStatus::OutputFailed;
        continue;
      }
      if (br.overrun()) return DecodeStatus::Truncated;
      if (sym == 256) return DecodeStatus::Ok;
      sym -= 257;
      if (sym >= 29) return DecodeStatus::DataError;
      std::size_t length;
      // In Deflate64 this code counts from 3, not from the table's 258.
      if (sym == 28 && deflate64) {
        length = 3 + br.Bits(16);
      } else {
        length = kLengthBase[sym] + br.Bits(kLengthExtra[sym]);
      }
      int dsym = dist->Decode(br);
      if (dsym < 0 || dsym >= (deflate64 ? 32 : 30)) return Fail();
      // Symbol 5 has base 7 and one extra bit, so it means distance 7 or 8.
      std::size_t distance = kDistBase[dsym] + br.Bits(kDistExtra[dsym]);
      // Checked before Copy, so a length or distance made up of missing bits never reaches the
      // output.
      if (br.overrun()) return DecodeStatus::Truncated;
      if (!history.Copy(distance, length, false))
        return history.dataError() ? DecodeStatus::DataError : DecodeStatus::OutputFailed;
    }
  }

  DecodeStatus Run() {
    bool last = false;
    while (!last) {
      // The final flag comes before the type, and the flagged block is still decoded before the
      // loop ends.
      last = br.Bits(1) != 0;
      unsigned type = br.Bits(2);
      DecodeStatus st;
      if (type == 0) {
        st = Stored();
      } else if (type == 1) {
        lit = &FixedTables().lit;
        dist = &FixedTables().dist;
        st = Codes();
      } else if (type == 2) {
        st = DynamicTables();
        if (st == DecodeStatus::Ok) st = Codes();
      } else {
        st = DecodeStatus::DataError;
      }
      if (st != DecodeStatus::Ok) return st;
      if (br.overrun()) return DecodeStatus::Truncated;
    }
    return history.Flush(true) ? DecodeStatus::Ok : DecodeStatus::OutputFailed;
  }
};

}  // namespace

Deflate64Decoder::Deflate64Decoder() = default;
Deflate64Decoder::~Deflate64Decoder() = default;

DecodeStatus Deflate64Decoder::Inflate(UnzipInput& in, UnzipOutput& out, bool deflate64) {
  // Every slot a table reads is written by Build first, so the tables need no clearing.
  if (!dynamic_) dynamic_ = std::make_unique_for_overwrite<Tables>();
  // Each call starts with an empty history; only the table storage carries over.
  Inflater inflater(in, out, deflate64, *dynamic_);
  return inflater.Run();
}
