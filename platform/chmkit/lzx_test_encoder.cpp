/*
 * Turns bytes into an LZX stream for a decoder to read back. LzxTestEncode applies the call
 * translation if asked, then Encoder::Run cuts the input into blocks, written either raw or as
 * tokens under Huffman codes made for that block. A compressed block is tokenized first, then its
 * tokens are walked twice, to learn the used symbols and to write them. The previous code lengths,
 * the repeated offsets and a pad byte still owed carry over between blocks and must stay in step
 * with what a decoder holds.
 */
#include "platform/chmkit/lzx_test_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t kFrame = 32768;
// 256 literals and 8 symbols for each of 50 position slots, the count for a 21-bit window.
constexpr int kMainMax = 656;

class BitWriter {
 public:
  // Highest bit first; a count of 0 writes nothing, which callers use for fields without extra
  // bits.
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      word_ = static_cast<std::uint16_t>((word_ << 1) | ((value >> i) & 1));
      if (++bits_ == 16) Flush();
    }
  }
  void Align() {
    if (bits_ != 0) Put(0, 16 - bits_);
  }
  // Padding before an uncompressed block: 1 to 16 bits.
  void PadToBytes() { Put(0, bits_ == 0 ? 16 : 16 - bits_); }
  // Goes past word_, so it may be called only when no bits are pending; they would otherwise land
  // after these bytes.
  void Bytes(const std::uint8_t* data, std::size_t count) { out_.insert(out_.end(), data, data + count); }
  std::vector<std::uint8_t>& Output() { return out_; }

 private:
  void Flush() {
    // Low byte first: a 1 followed by fifteen 0 bits is the word 0x8000, stored as 00 80.
    out_.push_back(static_cast<std::uint8_t>(word_ & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(word_ >> 8));
    word_ = 0;
    bits_ = 0;
  }
  std::vector<std::uint8_t> out_;
  std::uint16_t word_ = 0;
  int bits_ = 0;
};

struct Code {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint32_t> codes;
};

// Lengths of a complete code over the used symbols (at least two get a code), then canonical codes.
Code MakeCode(const std::vector<bool>& used) {
  Code code;
  const int n = static_cast<int>(used.size());
  code.lengths.assign(n, 0);
  code.codes.assign(n, 0);
  std::vector<int> symbols;
  for (int s = 0; s < n; ++s) {
    if (used[s]) symbols.push_back(s);
  }
  // A complete code needs at least two symbols, so the lowest unused ones fill up. They get codes
  // that no token uses.
  for (int s = 0; symbols.size() < 2; ++s) {
    if (!used[s]) symbols.insert(std::upper_bound(symbols.begin(), symbols.end(), s), s);
  }
  const int count = static_cast<int>(symbols.size());
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  // Five symbols need 3 bits, and 8 - 5 = 3 of them can do with 2: three of length 2 and two of
  // length 3 fill the code space exactly, as 00, 01, 10, 110, 111.
  const int shorter = (1 << bits) - count;
  for (int i = 0; i < count; ++i) code.lengths[symbols[i]] = static_cast<std::uint8_t>(i < shorter ? bits - 1 : bits);
  std::uint32_t next = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int s = 0; s < n; ++s) {
      if (code.lengths[s] == len) code.codes[s] = next++;
    }
    next <<= 1;
  }
  return code;
}

struct Token {
  std::uint32_t literalOrLength;  // a byte when offset is 0
  std::uint32_t offset;
};

struct PositionTable {
  std::array<std::uint32_t, 51> base{};
  std::array<int, 51> extra{};
  PositionTable() {
    std::uint32_t b = 0;
    for (int slot = 0; slot < 51; ++slot) {
      // Slots 0 to 3 hold one value each; from there two slots share each count of extra bits
      // until it stays at 17. Slot 4 starts at 4 with 1 bit, slot 6 at 8 with 2, slot 8 at 16 with
      // 3.
      extra[slot] = slot < 4 ? 0 : std::min((slot - 2) / 2, 17);
      base[slot] = b;
      b += 1u << extra[slot];
    }
  }
};
const PositionTable kPositions;

class Encoder {
 public:
  Encoder(const std::vector<std::uint8_t>& data, const LzxTestOptions& options) : data_(data), options_(options) {
    const int bits = options.windowBits;
    // As many slots as it takes for the next one's base to equal the window size: base[32] is
    // 2^16, base[42] is 2^20, base[50] is 2^21. Doubling the bits stops working above 19, since
    // the extra bits no longer grow.
    const int slots = bits == 20 ? 42 : bits == 21 ? 50 : 2 * bits;
    mainElements_ = 256 + 8 * slots;
    windowSize_ = std::size_t{1} << bits;
  }

  std::vector<std::uint8_t> Run() {
    ResetState();
    std::size_t position = 0;
    while (position < data_.size()) {
      // blockLength must be above 0, or position would never advance.
      std::size_t end = std::min(data_.size(), position + options_.blockLength);
      if (options_.resetInterval != 0) {
        // The first multiple of the interval above position, so no block spans a reset: at 40000
        // with an interval of 32768 it is 65536.
        const std::size_t nextReset = (position / options_.resetInterval + 1) * options_.resetInterval;
        end = std::min(end, nextReset);
      }
      LzxTestOptions::Block kind = options_.block;
      if (kind == LzxTestOptions::Block::Mixed) {
        static constexpr LzxTestOptions::Block kTurns[] = {
            LzxTestOptions::Block::Verbatim, LzxTestOptions::Block::Uncompressed, LzxTestOptions::Block::Aligned};
        kind = kTurns[blockIndex_++ % 3];
      }
      if (kind == LzxTestOptions::Block::Uncompressed) {
        WriteUncompressed(position, end);
      } else {
        WriteCompressed(position, end, kind == LzxTestOptions::Block::Aligned);
      }
      position = end;
      if (options_.resetInterval != 0 && position % options_.resetInterval == 0) {
        if (uncompressedOdd_) out_.Bytes(reinterpret_cast<const std::uint8_t*>("\0"), 1);
        uncompressedOdd_ = false;
        ResetState();
      }
    }
    // Writes out the last partial word, whose bits would otherwise be lost.
    out_.Align();
    return out_.Output();
  }

 private:
  // The next block after this writes the stream header again and codes its lengths as differences
  // from zero. The turn of block kinds and lastSeen_ run on.
  void ResetState() {
    headerWritten_ = false;
    mainPrevious_.assign(kMainMax, 0);
    lengthPrevious_.assign(250, 0);
    repeated_ = {1, 1, 1};
    shadowRepeated_ = {1, 1, 1};
  }

  // The owed pad byte must come before any bits. The length field has 24 bits, so a block must be
  // shorter than 2^24 bytes.
  void BlockHeader(int type, std::size_t length) {
    if (uncompressedOdd_) out_.Bytes(reinterpret_cast<const std::uint8_t*>("\0"), 1);
    uncompressedOdd_ = false;
    if (!headerWritten_) {
      if (options_.callTranslationSize != 0) {
        out_.Put(1, 1);
        out_.Put(options_.callTranslationSize >> 16, 16);
        out_.Put(options_.callTranslationSize & 0xFFFF, 16);
      } else {
        out_.Put(0, 1);
      }
      headerWritten_ = true;
    }
    out_.Put(static_cast<std::uint32_t>(type), 3);
    out_.Put(static_cast<std::uint32_t>(length >> 8), 16);
    out_.Put(static_cast<std::uint32_t>(length & 0xFF), 8);
  }

  void WriteUncompressed(std::size_t begin, std::size_t end) {
    BlockHeader(3, end - begin);
    out_.PadToBytes();
    // The raw block carries the repeated offsets itself, low byte first, and leaves them unchanged
    // for the next block.
    for (std::uint32_t r : repeated_) {
      const std::uint8_t raw[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8),
                                   static_cast<std::uint8_t>(r >> 16), static_cast<std::uint8_t>(r >> 24)};
      out_.Bytes(raw, 4);
    }
    out_.Bytes(data_.data() + begin, end - begin);
    uncompressedOdd_ = ((end - begin) & 1) != 0;
  }

  // The match may overlap the bytes it produces: at distance 1 a run of equal bytes matches up to
  // the limit. The caller makes sure that distance does not exceed position.
  std::size_t MatchLength(std::size_t position, std::size_t distance, std::size_t limit) const {
    std::size_t length = 0;
    while (length < limit && data_[position + length] == data_[position + length - distance]) ++length;
    return length;
  }

  std::vector<Token> Tokenize(std::size_t begin, std::size_t end) {
    std::vector<Token> tokens;
    std::size_t position = begin;
    while (position < end) {
      // Matches stop at the frame's end, so that position meets each frame boundary exactly and
      // WriteCompressed can align there.
      const std::size_t frameEnd = (position / kFrame + 1) * kFrame;
      const std::size_t limit = std::min({end, frameEnd}) - position;
      // 257 is the longest length that can be written: 9 plus the last length symbol, 248.
      const std::size_t cap = std::min<std::size_t>(limit, 257);
      std::size_t bestLength = 0;
      std::uint32_t bestDistance = 0;
      if (options_.matches && cap >= 2) {
        auto consider = [&](std::size_t distance) {
          // Keeping distance + 2 below the window size keeps its slot within the main tree.
          if (distance == 0 || distance > position || distance > windowSize_ - 3) return;
          const std::size_t length = MatchLength(position, distance, cap);
          // On a tie the earlier candidate stays, which favours the repeated offsets: they need no
          // extra bits.
          if (length > bestLength) {
            bestLength = length;
            bestDistance = static_cast<std::uint32_t>(distance);
          }
        };
        for (std::uint32_t r : shadowRepeated_) consider(r);
        if (position + 3 <= data_.size()) {
          const std::uint32_t key = data_[position] | (data_[position + 1] << 8) | (data_[position + 2] << 16);
          // The 32-bit product shifted by 18 leaves 14 bits, the size of lastSeen_. A collision
          // does no harm, as consider compares the bytes themselves.
          const std::size_t slot = (key * 2654435761u) >> 18;
          if (lastSeen_[slot] != 0) consider(position - (lastSeen_[slot] - 1));
          // Stored plus one, so that 0 can mean an empty entry and position 0 still counts.
          lastSeen_[slot] = position + 1;
        }
      }
      if (bestLength >= 3) {
        tokens.push_back({static_cast<std::uint32_t>(bestLength), bestDistance});
        UpdateShadow(bestDistance);
        position += bestLength;
      } else {
        tokens.push_back({data_[position], 0});
        ++position;
      }
    }
    return tokens;
  }

  // Slots 0 to 2 name a repeated offset, the first that matches. Others are found by distance + 2:
  // distance 100 gives 102, which lies in slot 13 (96 to 127).
  int SlotFor(std::uint32_t distance, const std::array<std::uint32_t, 3>& r) const {
    if (distance == r[0]) return 0;
    if (distance == r[1]) return 1;
    if (distance == r[2]) return 2;
    const std::uint32_t formatted = distance + 2;
    int slot = 3;
    while (slot + 1 < 51 && kPositions.base[slot + 1] <= formatted) ++slot;
    return slot;
  }
  // Slots 1 and 2 swap with the front instead of shifting the rest: {a, b, c} becomes {c, b, a}
  // after slot 2. A new distance goes in front and drops the last.
  static void Advance(std::array<std::uint32_t, 3>& r, int slot, std::uint32_t distance) {
    if (slot == 1) {
      std::swap(r[0], r[1]);
    } else if (slot == 2) {
      std::swap(r[0], r[2]);
    } else if (slot > 2) {
      r = {distance, r[0], r[1]};
    }
  }
  void UpdateShadow(std::uint32_t distance) { Advance(shadowRepeated_, SlotFor(distance, shadowRepeated_), distance); }

  // Collects the items first, because the small code they are written with depends on which item
  // codes occur. A difference is taken modulo 17: previous 3 and new 5 give 15.
  void WriteLengths(const std::vector<std::uint8_t>& lengths, std::vector<std::uint8_t>& previous, int first,
                    int last) {
    struct Item {
      int code;
      int extraBits;
      std::uint32_t extra;
      int second;
    };
    std::vector<Item> items;
    for (int x = first; x < last;) {
      int run = 1;
      while (x + run < last && lengths[x + run] == lengths[x]) ++run;
      // Sixty zeros become a run of 51 (code 18, extra 31) and one of 9 (code 17, extra 5).
      if (lengths[x] == 0 && run >= 20) {
        run = std::min(run, 51);
        items.push_back({18, 5, static_cast<std::uint32_t>(run - 20), -1});
      } else if (lengths[x] == 0 && run >= 4) {
        run = std::min(run, 19);
        items.push_back({17, 4, static_cast<std::uint32_t>(run - 4), -1});
      } else if (run >= 4) {
        run = std::min(run, 5);
        // One difference, from the run's first position, serves the whole run of 4 or 5.
        items.push_back({19, 1, static_cast<std::uint32_t>(run - 4), (previous[x] + 17 - lengths[x]) % 17});
      } else {
        run = 1;
        items.push_back({(previous[x] + 17 - lengths[x]) % 17, 0, 0, -1});
      }
      x += run;
    }
    std::vector<bool> used(20, false);
    for (const Item& item : items) {
      used[item.code] = true;
      if (item.second >= 0) used[item.second] = true;
    }
    const Code pre = MakeCode(used);
    for (int s = 0; s < 20; ++s) out_.Put(pre.lengths[s], 4);
    for (const Item& item : items) {
      out_.Put(pre.codes[item.code], pre.lengths[item.code]);
      out_.Put(item.extra, item.extraBits);
      if (item.second >= 0) out_.Put(pre.codes[item.second], pre.lengths[item.second]);
    }
    // Only after the items are made, since they are differences from the old values.
    std::copy(lengths.begin() + first, lengths.begin() + last, previous.begin() + first);
  }

  void WriteCompressed(std::size_t begin, std::size_t end, bool aligned) {
    const std::vector<Token> tokens = Tokenize(begin, end);
    std::vector<bool> mainUsed(mainElements_, false);
    std::vector<bool> lengthUsed(249, false);
    if (options_.callTranslationSize != 0) mainUsed[0xE8] = true;
    // A copy, because the writing pass below must start from the same offsets to arrive at the
    // same slots.
    std::array<std::uint32_t, 3> r = repeated_;
    for (const Token& token : tokens) {
      if (token.offset == 0) {
        mainUsed[token.literalOrLength] = true;
        continue;
      }
      const int slot = SlotFor(token.offset, r);
      Advance(r, slot, token.offset);
      // Lengths 2 to 8 fit in the header as 0 to 6; 7 sends the rest, length - 9, to the length
      // code.
      const std::uint32_t header = std::min<std::uint32_t>(token.literalOrLength - 2, 7);
      mainUsed[256 + slot * 8 + header] = true;
      if (header == 7) lengthUsed[token.literalOrLength - 9] = true;
    }
    const Code main = MakeCode(mainUsed);
    const Code length = MakeCode(lengthUsed);

    BlockHeader(aligned ? 2 : 1, end - begin);
    if (aligned) {
      // Eight lengths of 3 make a flat code in which each value is its own code, so the low bits
      // can be written below as they are.
      for (int i = 0; i < 8; ++i) out_.Put(3, 3);
    }
    std::vector<std::uint8_t> mainLengths(kMainMax, 0);
    std::copy(main.lengths.begin(), main.lengths.end(), mainLengths.begin());
    // Two calls, each with its own small code, so no run of lengths crosses from the literals into
    // the match symbols.
    WriteLengths(mainLengths, mainPrevious_, 0, 256);
    WriteLengths(mainLengths, mainPrevious_, 256, mainElements_);
    std::vector<std::uint8_t> lengthLengths(250, 0);
    std::copy(length.lengths.begin(), length.lengths.end(), lengthLengths.begin());
    WriteLengths(lengthLengths, lengthPrevious_, 0, 249);

    std::size_t position = begin;
    for (const Token& token : tokens) {
      if (token.offset == 0) {
        out_.Put(main.codes[token.literalOrLength], main.lengths[token.literalOrLength]);
        ++position;
      } else {
        const int slot = SlotFor(token.offset, repeated_);
        Advance(repeated_, slot, token.offset);
        const std::uint32_t header = std::min<std::uint32_t>(token.literalOrLength - 2, 7);
        // Length 5 at distance 100, not a repeated offset, is symbol 256 + 13 * 8 + 3 = 363,
        // followed by 102 - 96 = 6 in 5 bits.
        const int symbol = 256 + slot * 8 + static_cast<int>(header);
        out_.Put(main.codes[symbol], main.lengths[symbol]);
        if (header == 7) {
          const std::uint32_t extraLength = token.literalOrLength - 9;
          out_.Put(length.codes[extraLength], length.lengths[extraLength]);
        }
        if (slot > 2) {
          const int extra = kPositions.extra[slot];
          const std::uint32_t value = token.offset + 2 - kPositions.base[slot];
          // With fewer than 3 extra bits there are no three low bits to split off, so they go out
          // plain even in an aligned block.
          if (aligned && extra >= 3) {
            out_.Put(value >> 3, extra - 3);
            out_.Put(value & 7, 3);
          } else {
            out_.Put(value, extra);
          }
        }
        position += token.literalOrLength;
      }
      if (position % kFrame == 0) out_.Align();
    }
  }

  // A reference: the input must outlive the encoder.
  const std::vector<std::uint8_t>& data_;
  LzxTestOptions options_;
  BitWriter out_;
  int mainElements_ = 0;
  std::size_t windowSize_ = 0;
  bool headerWritten_ = false;
  bool uncompressedOdd_ = false;
  std::size_t blockIndex_ = 0;
  std::vector<std::uint8_t> mainPrevious_;
  std::vector<std::uint8_t> lengthPrevious_;
  std::array<std::uint32_t, 3> repeated_{1, 1, 1};
  // Runs ahead of repeated_ while a block is tokenized; the two agree again once its tokens are
  // written.
  std::array<std::uint32_t, 3> shadowRepeated_{1, 1, 1};
  std::vector<std::size_t> lastSeen_ = std::vector<std::size_t>(1 << 14, 0);
};

// The forward call translation: the decoder's inverse, frame by frame.
std::vector<std::uint8_t> TranslateForward(std::vector<std::uint8_t> data, std::uint32_t size) {
  for (std::size_t start = 0, frame = 0; start < data.size() && frame < 32768; start += kFrame, ++frame) {
    const std::size_t length = std::min(kFrame, data.size() - start);
    // Also keeps length - 10 below from wrapping around.
    if (length <= 10) break;
    for (std::size_t i = 0; i < length - 10; ++i) {
      std::uint8_t* p = data.data() + start + i;
      if (*p != 0xE8) continue;
      const auto position = static_cast<std::int64_t>(start + i);
      std::int32_t value;
      std::memcpy(&value, p + 1, 4);
      std::int64_t stored = value;
      // At position 100 with size 1000, the value 50 is stored as 150, and 950 as 950 - 1000 =
      // -50. Values outside both ranges stay as they are.
      if (value >= -position && value < static_cast<std::int64_t>(size) - position) {
        stored = value + position;
      } else if (value >= static_cast<std::int64_t>(size) - position && value < static_cast<std::int64_t>(size)) {
        stored = value - static_cast<std::int64_t>(size);
      }
      const auto bits = static_cast<std::uint32_t>(stored);
      std::memcpy(p + 1, &bits, 4);
      // With the loop's own step this passes the whole operand, so an 0xE8 inside it is not taken
      // for another call.
      i += 4;
    }
  }
  return data;
}

}  // namespace

std::vector<std::uint8_t> LzxTestEncode(const std::vector<std::uint8_t>& data, const LzxTestOptions& options) {
  const std::vector<std::uint8_t> input =
      options.callTranslationSize != 0 ? TranslateForward(data, options.callTranslationSize) : data;
  return Encoder(input, options).Run();
}
