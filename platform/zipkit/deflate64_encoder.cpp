#include "platform/zipkit/deflate64_encoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <queue>

namespace zipkit {
namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 65538;
constexpr int kMaxDistance = 65536;
constexpr int kHashBits = 16;
constexpr int kHashSize = 1 << kHashBits;
// The LZ77 pass works on slices of this size (plus the window before them), so its tables stay
// bounded whatever the caller hands in.
constexpr std::size_t kSliceSize = 1 << 20;
constexpr std::size_t kBlockSymbols = 1 << 15;

constexpr int kLitLenCodes = 286;
constexpr int kDistCodes = 32;
constexpr int kCodeLenCodes = 19;
constexpr int kEndOfBlock = 256;

struct LevelParams {
  int good;   // a match this long cuts the chain search to a quarter
  int lazy;   // no lazy search past a match this long (greedy levels: no insertion past it)
  int nice;   // stop searching once a match is this long
  int chain;  // candidates tried per position
  bool lazy_matching;
};

constexpr LevelParams kLevels[10] = {
    {0, 0, 0, 0, false},        {4, 4, 8, 4, false},         {4, 5, 16, 8, false},    {4, 6, 32, 32, false},
    {4, 4, 16, 16, true},       {8, 16, 32, 32, true},       {8, 16, 128, 128, true}, {8, 32, 128, 256, true},
    {32, 128, 258, 1024, true}, {32, 258, 1024, 4096, true},
};

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
constexpr std::array<int, 32> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                           49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                           2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<int, 32> kDistExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                            7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr std::array<int, kCodeLenCodes> kCodeLenOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// Built at compile time: symbol coding looks these up for every match, so no guard of a function's
// static may stand in the way.
struct Tables {
  std::array<std::uint8_t, 256> length_code{};  // by length - 3, lengths 3..258
  std::array<std::uint8_t, 768> dist_code{};    // by d - 1 below 256, else 256 + ((d - 1) >> 7)
  std::array<std::uint8_t, 288> fixed_litlen_len{};

  constexpr Tables() {
    for (int code = 0; code < 28; ++code)
      for (int n = 0; n < (1 << kLengthExtra[code]); ++n) {
        const int len = kLengthBase[code] + n;
        if (len <= 258) length_code[len - 3] = static_cast<std::uint8_t>(code);
      }
    // Above 256 a code covers whole blocks of 128 distances, so one step a block keeps the work
    // within what every compiler evaluates at compile time.
    for (int code = 0; code < kDistCodes; ++code) {
      const int first = kDistBase[code];
      const int last = std::min(first + (1 << kDistExtra[code]) - 1, kMaxDistance);
      if (last <= 256) {
        for (int d = first; d <= last; ++d) dist_code[d - 1] = static_cast<std::uint8_t>(code);
      } else {
        for (int block = (first - 1) >> 7; block <= (last - 1) >> 7; ++block)
          dist_code[256 + block] = static_cast<std::uint8_t>(code);
      }
    }
    for (int s = 0; s < 288; ++s) fixed_litlen_len[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  }
};

constexpr Tables kTables;

int LengthCode(int len) { return len > 258 ? 28 : kTables.length_code[len - 3]; }
int DistCode(int d) { return d <= 256 ? kTables.dist_code[d - 1] : kTables.dist_code[256 + ((d - 1) >> 7)]; }

// Bits gather in a 64-bit word and go out four bytes at a time: a code is at most 16 bits, so the
// word never holds more than 47.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>* out) : out_(out) {}
  void Put(std::uint32_t bits, int count) {
    acc_ |= static_cast<std::uint64_t>(bits) << fill_;
    fill_ += count;
    if (fill_ >= 32) {
      const std::uint8_t word[4] = {static_cast<std::uint8_t>(acc_), static_cast<std::uint8_t>(acc_ >> 8),
                                    static_cast<std::uint8_t>(acc_ >> 16), static_cast<std::uint8_t>(acc_ >> 24)};
      out_->insert(out_->end(), word, word + 4);
      acc_ >>= 32;
      fill_ -= 32;
    }
  }
  // Pads to a byte boundary and writes out every bit held.
  void AlignToByte() {
    if (fill_ % 8) Put(0, 8 - fill_ % 8);
    for (; fill_ > 0; fill_ -= 8, acc_ >>= 8) out_->push_back(static_cast<std::uint8_t>(acc_));
  }
  // Raw bytes; only after AlignToByte.
  void Bytes(const std::uint8_t* p, std::size_t n) { out_->insert(out_->end(), p, p + n); }

 private:
  std::vector<std::uint8_t>* out_;
  std::uint64_t acc_ = 0;
  int fill_ = 0;
};

// Code lengths of a Huffman code over `freq`, none longer than `limit`. Symbols that never occur get
// length 0; at least two symbols get a code so every decoder accepts the tree.
std::vector<std::uint8_t> BuildLengths(std::vector<std::uint32_t> freq, int limit) {
  const int n = static_cast<int>(freq.size());
  std::vector<std::uint8_t> lengths(n, 0);
  int used = 0;
  for (int s = 0; s < n; ++s) used += freq[s] != 0;
  for (int s = 0; s < n && used < 2; ++s)
    if (freq[s] == 0) {
      freq[s] = 1;
      ++used;
    }
  for (;;) {
    struct Node {
      std::uint64_t weight;
      int index;
    };
    std::vector<int> parent;
    std::vector<Node> leaves;
    auto cmp = [](const Node& a, const Node& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(cmp)> heap(cmp);
    std::vector<int> leaf_node(n, -1);
    for (int s = 0; s < n; ++s)
      if (freq[s] != 0) {
        leaf_node[s] = static_cast<int>(parent.size());
        heap.push({freq[s], static_cast<int>(parent.size())});
        parent.push_back(-1);
      }
    while (heap.size() > 1) {
      const Node a = heap.top();
      heap.pop();
      const Node b = heap.top();
      heap.pop();
      const int id = static_cast<int>(parent.size());
      parent.push_back(-1);
      parent[a.index] = id;
      parent[b.index] = id;
      heap.push({a.weight + b.weight, id});
    }
    // Depths: parents always have larger ids than their children, so walk from the top down.
    std::vector<int> depth(parent.size(), 0);
    for (int id = static_cast<int>(parent.size()) - 1; id >= 0; --id)
      if (parent[id] >= 0) depth[id] = depth[parent[id]] + 1;
    int longest = 0;
    for (int s = 0; s < n; ++s)
      if (leaf_node[s] >= 0) longest = std::max(longest, depth[leaf_node[s]]);
    if (longest <= limit) {
      for (int s = 0; s < n; ++s) lengths[s] = leaf_node[s] >= 0 ? static_cast<std::uint8_t>(depth[leaf_node[s]]) : 0;
      return lengths;
    }
    // Too deep: flatten the distribution and build again.
    for (auto& f : freq)
      if (f != 0) f = (f >> 1) | 1;
  }
}

// Canonical codes for `lengths`, bit-reversed because deflate sends Huffman codes from the top bit.
std::vector<std::uint16_t> BuildCodes(const std::vector<std::uint8_t>& lengths) {
  std::array<int, 16> count{};
  for (auto len : lengths) ++count[len];
  count[0] = 0;
  std::array<int, 16> next{};
  int code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    int c = next[len]++;
    int reversed = 0;
    for (int i = 0; i < len; ++i) {
      reversed = (reversed << 1) | (c & 1);
      c >>= 1;
    }
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

struct Symbol {
  std::uint32_t lit_or_len;  // a literal byte, or a match length when dist != 0
  std::uint32_t dist;
};

// Run-length form of the two code-length lists, in the code-length alphabet (16, 17, 18 with extras).
struct CodeLenRun {
  std::uint8_t symbol;
  std::uint8_t extra;
};

std::vector<CodeLenRun> RunLengths(const std::vector<std::uint8_t>& lens) {
  std::vector<CodeLenRun> runs;
  std::size_t i = 0;
  while (i < lens.size()) {
    const std::uint8_t len = lens[i];
    std::size_t run = 1;
    while (i + run < lens.size() && lens[i + run] == len) ++run;
    std::size_t left = run;
    if (len == 0) {
      while (left >= 11) {
        const std::size_t take = std::min<std::size_t>(left, 138);
        runs.push_back({18, static_cast<std::uint8_t>(take - 11)});
        left -= take;
      }
      if (left >= 3) {
        runs.push_back({17, static_cast<std::uint8_t>(left - 3)});
        left = 0;
      }
    } else {
      runs.push_back({len, 0});
      --left;
      while (left >= 3) {
        const std::size_t take = std::min<std::size_t>(left, 6);
        runs.push_back({16, static_cast<std::uint8_t>(take - 3)});
        left -= take;
      }
    }
    for (; left > 0; --left) runs.push_back({len, 0});
    i += run;
  }
  return runs;
}

int ExtraBitsOf(int code_len_symbol) {
  return code_len_symbol == 16 ? 2 : code_len_symbol == 17 ? 3 : code_len_symbol == 18 ? 7 : 0;
}

class BlockEmitter {
 public:
  explicit BlockEmitter(BitWriter* bits) : bits_(bits) {}

  // Writes the symbols as one block in the cheapest of the three block kinds; `raw` is the input
  // they stand for (for a stored block).
  void Emit(const std::vector<Symbol>& symbols, const std::uint8_t* raw, std::size_t raw_size, bool final) {
    std::vector<std::uint32_t> lit_freq(kLitLenCodes, 0), dist_freq(kDistCodes, 0);
    std::uint64_t extra_bits = 0;
    for (const Symbol& s : symbols) {
      if (s.dist == 0) {
        ++lit_freq[s.lit_or_len];
      } else {
        const int lc = LengthCode(static_cast<int>(s.lit_or_len));
        const int dc = DistCode(static_cast<int>(s.dist));
        ++lit_freq[257 + lc];
        ++dist_freq[dc];
        extra_bits += kLengthExtra[lc] + kDistExtra[dc];
      }
    }
    ++lit_freq[kEndOfBlock];

    const auto lit_len = BuildLengths(lit_freq, 15);
    const auto dist_len = BuildLengths(dist_freq, 15);
    int hlit = kLitLenCodes;
    while (hlit > 257 && lit_len[hlit - 1] == 0) --hlit;
    int hdist = kDistCodes;
    while (hdist > 1 && dist_len[hdist - 1] == 0) --hdist;
    std::vector<std::uint8_t> all(lit_len.begin(), lit_len.begin() + hlit);
    all.insert(all.end(), dist_len.begin(), dist_len.begin() + hdist);
    const auto runs = RunLengths(all);
    std::vector<std::uint32_t> cl_freq(kCodeLenCodes, 0);
    for (const auto& r : runs) ++cl_freq[r.symbol];
    const auto cl_len = BuildLengths(cl_freq, 7);
    int hclen = kCodeLenCodes;
    while (hclen > 4 && cl_len[kCodeLenOrder[hclen - 1]] == 0) --hclen;

    std::uint64_t dynamic_cost = 3 + 5 + 5 + 4 + 3ull * hclen + extra_bits;
    for (const auto& r : runs) dynamic_cost += cl_len[r.symbol] + ExtraBitsOf(r.symbol);
    std::uint64_t fixed_cost = 3 + extra_bits;
    const auto& fixed_len = kTables.fixed_litlen_len;
    for (int s = 0; s < kLitLenCodes; ++s) {
      dynamic_cost += static_cast<std::uint64_t>(lit_freq[s]) * lit_len[s];
      fixed_cost += static_cast<std::uint64_t>(lit_freq[s]) * fixed_len[s];
    }
    for (int s = 0; s < kDistCodes; ++s) {
      dynamic_cost += static_cast<std::uint64_t>(dist_freq[s]) * dist_len[s];
      fixed_cost += static_cast<std::uint64_t>(dist_freq[s]) * 5;
    }
    const std::uint64_t stored_cost = (raw_size + 5 * (raw_size / 65535 + 1)) * 8 + 8;

    if (raw != nullptr && stored_cost <= std::min(dynamic_cost, fixed_cost)) {
      EmitStored(raw, raw_size, final);
      return;
    }
    if (fixed_cost <= dynamic_cost) {
      std::vector<std::uint8_t> fl(fixed_len.begin(), fixed_len.end());
      std::vector<std::uint8_t> fd(kDistCodes, 5);
      bits_->Put(final ? 1 : 0, 1);
      bits_->Put(1, 2);
      EmitSymbols(symbols, fl, BuildCodes(fl), fd, BuildCodes(fd));
      return;
    }
    bits_->Put(final ? 1 : 0, 1);
    bits_->Put(2, 2);
    bits_->Put(hlit - 257, 5);
    bits_->Put(hdist - 1, 5);
    bits_->Put(hclen - 4, 4);
    for (int i = 0; i < hclen; ++i) bits_->Put(cl_len[kCodeLenOrder[i]], 3);
    const auto cl_codes = BuildCodes(cl_len);
    for (const auto& r : runs) {
      bits_->Put(cl_codes[r.symbol], cl_len[r.symbol]);
      if (const int extra = ExtraBitsOf(r.symbol)) bits_->Put(r.extra, extra);
    }
    EmitSymbols(symbols, lit_len, BuildCodes(lit_len), dist_len, BuildCodes(dist_len));
  }

  // Stored blocks of at most 65,535 bytes each; an empty one when raw_size is 0 (the chunk seam).
  void EmitStored(const std::uint8_t* raw, std::size_t raw_size, bool final) {
    std::size_t done = 0;
    do {
      const std::size_t n = std::min<std::size_t>(raw_size - done, 65535);
      const bool last_piece = done + n == raw_size;
      bits_->Put(final && last_piece ? 1 : 0, 1);
      bits_->Put(0, 2);
      bits_->AlignToByte();
      const std::uint8_t header[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                      static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
      bits_->Bytes(header, 4);
      if (n > 0) bits_->Bytes(raw + done, n);
      done += n;
    } while (done < raw_size);
  }

 private:
  void EmitSymbols(const std::vector<Symbol>& symbols, const std::vector<std::uint8_t>& lit_len,
                   const std::vector<std::uint16_t>& lit_code, const std::vector<std::uint8_t>& dist_len,
                   const std::vector<std::uint16_t>& dist_code) {
    for (const Symbol& s : symbols) {
      if (s.dist == 0) {
        bits_->Put(lit_code[s.lit_or_len], lit_len[s.lit_or_len]);
        continue;
      }
      const int len = static_cast<int>(s.lit_or_len);
      const int lc = LengthCode(len);
      bits_->Put(lit_code[257 + lc], lit_len[257 + lc]);
      if (kLengthExtra[lc]) bits_->Put(len - kLengthBase[lc], kLengthExtra[lc]);
      const int d = static_cast<int>(s.dist);
      const int dc = DistCode(d);
      bits_->Put(dist_code[dc], dist_len[dc]);
      if (kDistExtra[dc]) bits_->Put(d - kDistBase[dc], kDistExtra[dc]);
    }
    bits_->Put(lit_code[kEndOfBlock], lit_len[kEndOfBlock]);
  }

  BitWriter* bits_;
};

// Hash-chain match finder, one per thread and kept from call to call: its tables are never cleared.
// Positions are stored as stamps, a buffer position plus the origin of the buffer; every new buffer gets
// an origin more than a window past the last stamp given, so whatever the tables still hold from before
// is out of reach, as far back as a position a window away. The chain links are kept for two windows of
// positions (indexed by stamp), so a link read within reach was always written for the position asked.
class MatchFinder {
 public:
  void Start(const std::uint8_t* buf, std::size_t size, const LevelParams& params) {
    const std::int64_t next = static_cast<std::int64_t>(end_) + kMaxDistance + 1;
    if (next + static_cast<std::int64_t>(size) > kMostStamp) {
      std::fill(head_.begin(), head_.end(), kNever);
      origin_ = 0;
    } else {
      origin_ = static_cast<std::int32_t>(next);
    }
    end_ = origin_ + static_cast<std::int32_t>(size);
    buf_ = buf;
    size_ = size;
    params_ = &params;
  }

  void Insert(std::size_t pos) {
    if (pos + kMinMatch > size_) return;
    const std::uint32_t h = Hash(pos);
    const std::int32_t stamp = origin_ + static_cast<std::int32_t>(pos);
    prev_[static_cast<std::uint32_t>(stamp) & kLinkMask] = head_[h];
    head_[h] = stamp;
  }

  // The longest match for `pos` that beats `prev_len`; 0 when none does. `pos` was inserted last.
  int Longest(std::size_t pos, int prev_len, int* dist) const {
    if (pos + kMinMatch > size_) return 0;
    const int max_len = static_cast<int>(std::min<std::size_t>(kMaxMatch, size_ - pos));
    int best = std::max(prev_len, kMinMatch - 1);
    if (best >= max_len) return 0;
    int chain = params_->chain;
    if (prev_len >= params_->good) chain >>= 2;
    const std::int32_t here = origin_ + static_cast<std::int32_t>(pos);
    const std::int32_t lowest = here - kMaxDistance;
    const std::uint8_t* b = buf_ + pos;
    // A candidate can only be longer than `best` if it agrees at best - 1 and best, and in its first
    // two bytes (which the hash does not promise): two 16-bit compares turn most of the chain away.
    const std::uint16_t head = Load16(b);
    std::uint16_t tail = Load16(b + best - 1);
    std::int32_t cand = prev_[static_cast<std::uint32_t>(here) & kLinkMask];
    int found = 0;
    while (cand >= lowest && chain-- > 0) {
      const std::uint8_t* a = b - (here - cand);
      if (Load16(a + best - 1) == tail && Load16(a) == head) {
        const int len = 2 + MatchLength(a + 2, b + 2, max_len - 2);
        if (len > best) {
          best = len;
          found = len;
          *dist = here - cand;
          if (len >= params_->nice || len >= max_len) break;
          tail = Load16(b + best - 1);
        }
      }
      cand = prev_[static_cast<std::uint32_t>(cand) & kLinkMask];
    }
    return found;
  }

 private:
  static constexpr std::int32_t kNever = INT32_MIN / 2;
  static constexpr std::int64_t kMostStamp = INT32_MAX - 1;
  static constexpr std::uint32_t kLinkMask = 2 * kMaxDistance - 1;

  std::uint32_t Hash(std::size_t pos) const {
    const std::uint32_t v = buf_[pos] | (buf_[pos + 1] << 8) | (buf_[pos + 2] << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  static std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }

  static int MatchLength(const std::uint8_t* a, const std::uint8_t* b, int max_len) {
    int len = 0;
    while (len + 8 <= max_len) {
      std::uint64_t x, y;
      std::memcpy(&x, a + len, 8);
      std::memcpy(&y, b + len, 8);
      if (x != y) return len + __builtin_ctzll(x ^ y) / 8;
      len += 8;
    }
    while (len < max_len && a[len] == b[len]) ++len;
    return len;
  }

  const std::uint8_t* buf_ = nullptr;
  std::size_t size_ = 0;
  const LevelParams* params_ = nullptr;
  std::int32_t origin_ = 0;
  std::int32_t end_ = 0;  // the stamp after the last position of the current buffer
  std::vector<std::int32_t> head_ = std::vector<std::int32_t>(kHashSize, kNever);
  std::vector<std::int32_t> prev_ = std::vector<std::int32_t>(2 * kMaxDistance, kNever);
};

MatchFinder& ThreadMatchFinder() {
  thread_local MatchFinder finder;
  return finder;
}

// Turns one slice (after `start` window bytes in buf) into symbols, flushing blocks as they fill.
class SliceEncoder {
 public:
  SliceEncoder(const LevelParams& params, BlockEmitter* emitter) : params_(params), emitter_(emitter) {}

  void Encode(const std::uint8_t* buf, std::size_t start, std::size_t end, bool final) {
    MatchFinder& finder = ThreadMatchFinder();
    finder.Start(buf, end, params_);
    for (std::size_t p = start > kMaxDistance ? start - kMaxDistance : 0; p < start; ++p) finder.Insert(p);
    block_start_ = start;
    buf_ = buf;
    symbols_.reserve(std::min(kBlockSymbols, end - start + 1));
    if (params_.lazy_matching)
      Lazy(&finder, start, end);
    else
      Greedy(&finder, start, end);
    Flush(end, final);
  }

 private:
  void Add(std::uint32_t lit_or_len, std::uint32_t dist, std::size_t next_pos, std::size_t end) {
    symbols_.push_back({lit_or_len, dist});
    if (symbols_.size() >= kBlockSymbols && next_pos < end) Flush(next_pos, false);
  }

  void Flush(std::size_t upto, bool final) {
    emitter_->Emit(symbols_, buf_ + block_start_, upto - block_start_, final);
    symbols_.clear();
    block_start_ = upto;
  }

  void Greedy(MatchFinder* f, std::size_t pos, std::size_t end) {
    while (pos < end) {
      f->Insert(pos);
      int dist = 0;
      const int len = f->Longest(pos, 0, &dist);
      if (len >= kMinMatch) {
        const std::size_t next = pos + len;
        if (len <= params_.lazy)
          for (std::size_t p = pos + 1; p < next; ++p) f->Insert(p);
        Add(len, dist, next, end);
        pos = next;
      } else {
        Add(buf_[pos], 0, pos + 1, end);
        ++pos;
      }
    }
  }

  void Lazy(MatchFinder* f, std::size_t pos, std::size_t end) {
    int prev_len = 0, prev_dist = 0;
    bool pending_literal = false;
    while (pos < end) {
      f->Insert(pos);
      int dist = 0;
      int len = 0;
      if (prev_len < params_.lazy) len = f->Longest(pos, prev_len, &dist);
      if (len == kMinMatch && dist > 4096) len = 0;  // a far 3-byte match costs more than literals
      if (prev_len >= kMinMatch && len <= prev_len) {
        // The match that started at pos - 1 wins.
        const std::size_t next = pos - 1 + prev_len;
        for (std::size_t p = pos + 1; p < next; ++p) f->Insert(p);
        Add(prev_len, prev_dist, next, end);
        pos = next;
        prev_len = 0;
        pending_literal = false;
        continue;
      }
      if (pending_literal) Add(buf_[pos - 1], 0, pos, end);
      pending_literal = true;
      prev_len = len;
      prev_dist = dist;
      ++pos;
    }
    if (pending_literal) Add(buf_[pos - 1], 0, pos, end);
  }

  const LevelParams& params_;
  BlockEmitter* emitter_;
  std::vector<Symbol> symbols_;
  const std::uint8_t* buf_ = nullptr;
  std::size_t block_start_ = 0;
};

}  // namespace

void Deflate64EncodeChunk(int level, std::span<const std::uint8_t> history, std::span<const std::uint8_t> data,
                          bool last, std::vector<std::uint8_t>* out) {
  const LevelParams& params = kLevels[std::clamp(level, 1, 9)];
  // Room for the worst case, stored blocks, so the output never moves while it grows.
  out->reserve(out->size() + data.size() + data.size() / 64 + 1024);
  BitWriter bits(out);
  BlockEmitter emitter(&bits);
  SliceEncoder encoder(params, &emitter);
  if (history.size() > kDeflate64Window) history = history.subspan(history.size() - kDeflate64Window);

  // The window of a slice must lie right before it: for the first one that is the caller's history
  // when it does (a chunk read with the bytes before it), else a copy; later ones have the data itself.
  std::vector<std::uint8_t> joined;
  std::size_t done = 0;
  do {
    const std::size_t n = std::min(kSliceSize, data.size() - done);
    const std::uint8_t* base;
    std::size_t start;
    if (done > 0) {
      start = std::min<std::size_t>(done, kDeflate64Window);
      base = data.data() + done - start;
    } else if (history.empty() || history.data() + history.size() == data.data()) {
      start = history.size();
      base = data.data() - start;
    } else {
      joined.assign(history.begin(), history.end());
      joined.insert(joined.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      start = history.size();
      base = joined.data();
    }
    done += n;
    encoder.Encode(base, start, start + n, last && done == data.size());
  } while (done < data.size());
  if (!last) emitter.EmitStored(nullptr, 0, false);
  bits.AlignToByte();
}

}  // namespace zipkit
