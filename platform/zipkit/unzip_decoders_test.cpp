// Our decoders against zlib (deflate) and against small streams built here bit by bit from the
// format descriptions (Deflate64 extensions, reduce, implode, shrink), where no peer writes them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>

#include "platform/zipkit/inflate64.h"
#include "platform/zipkit/old_methods.h"

namespace {

class StringInput : public UnzipInput {
 public:
  // Hands the bytes out in pieces of `piece` bytes, so decoders meet chunk boundaries.
  StringInput(std::string bytes, std::size_t piece = 7) : bytes_(std::move(bytes)), piece_(piece) {}
  bool Next(const unsigned char** data, std::size_t* n) override {
    if (pos_ >= bytes_.size()) return false;
    *data = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
    *n = std::min(piece_, bytes_.size() - pos_);
    pos_ += *n;
    return true;
  }
  bool failed() const override { return false; }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t pos_ = 0;
};

class StringOutput : public UnzipOutput {
 public:
  bool Write(const unsigned char* data, std::size_t n) override {
    text.append(reinterpret_cast<const char*>(data), n);
    return true;
  }
  std::string text;
};

// Packs bits least significant first; Huffman codes go in most significant bit first.
class BitWriter {
 public:
  void Bits(std::uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) Bit((value >> i) & 1);
  }
  void Code(std::uint32_t code, unsigned n) {
    for (unsigned i = n; i-- > 0;) Bit((code >> i) & 1);
  }
  std::string Finish() {
    if (count_) out_.push_back(static_cast<char>(acc_));
    count_ = acc_ = 0;
    return out_;
  }

 private:
  void Bit(unsigned b) {
    acc_ |= b << count_;
    if (++count_ == 8) {
      out_.push_back(static_cast<char>(acc_));
      count_ = acc_ = 0;
    }
  }
  std::string out_;
  unsigned acc_ = 0, count_ = 0;
};

std::string Pseudorandom(std::size_t n, unsigned seed, unsigned alphabet) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>('a' + (x >> 16) % alphabet);
  }
  return s;
}

std::string ZlibRawDeflate(const std::string& in, int level, int strategy) {
  z_stream zs{};
  deflateInit2(&zs, level, Z_DEFLATED, -15, 9, strategy);
  std::string out(deflateBound(&zs, in.size()) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Inflate64, InflatesWhatZlibDeflates) {
  const std::string inputs[] = {"",
                                "a",
                                "hello hello hello hello",
                                Pseudorandom(200000, 1, 4),
                                Pseudorandom(100000, 2, 256),
                                std::string(70000, 'z')};
  const int levels[] = {0, 1, 6, 9};
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE};
  for (const std::string& input : inputs) {
    for (int level : levels) {
      for (int strategy : strategies) {
        SCOPED_TRACE(std::to_string(input.size()) + " level " + std::to_string(level) + " strategy " +
                     std::to_string(strategy));
        StringInput in(ZlibRawDeflate(input, level, strategy), 1000);
        StringOutput out;
        ASSERT_EQ(Deflate64Decoder().Inflate(in, out, false), DecodeStatus::Ok);
        EXPECT_EQ(out.text, input);
      }
    }
  }
}

TEST(Inflate64, RefusesBrokenStreams) {
  std::string good = ZlibRawDeflate(Pseudorandom(5000, 3, 8), 6, Z_DEFAULT_STRATEGY);
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, good.size() / 2, good.size() - 1}) {
    StringInput in(good.substr(0, cut));
    StringOutput out;
    EXPECT_EQ(Deflate64Decoder().Inflate(in, out, false), DecodeStatus::Truncated) << cut;
  }
  BitWriter w;
  w.Bits(1, 1);
  w.Bits(3, 2);  // block type 3 does not exist
  StringInput bad(w.Finish());
  StringOutput out;
  EXPECT_EQ(Deflate64Decoder().Inflate(bad, out, false), DecodeStatus::DataError);
  // A distance reaching before the first byte.
  BitWriter far;
  far.Bits(1, 1);
  far.Bits(1, 2);
  far.Code(0x30 + 'x', 8);  // literal 'x'
  far.Code(1, 7);           // length 3
  far.Code(3, 5);           // distance 4
  far.Code(0, 7);           // end of block
  StringInput before(far.Finish());
  EXPECT_EQ(Deflate64Decoder().Inflate(before, out, false), DecodeStatus::DataError);
}

// Fixed Huffman codes of literal/length symbols.
void FixedLiteral(BitWriter& w, unsigned sym) {
  if (sym < 144)
    w.Code(0x30 + sym, 8);
  else if (sym < 256)
    w.Code(0x190 + sym - 144, 9);
  else if (sym < 280)
    w.Code(sym - 256, 7);
  else
    w.Code(0xc0 + sym - 280, 8);
}

TEST(Inflate64, Deflate64LongMatchesAndFarDistances) {
  // A stored block of 50,000 bytes, then one match of 40,000 bytes from 49,153 + 100 back (distance
  // code 31) and one of 65,538 bytes (length code 285 with 16 extra bits) from 1 back.
  std::string history = Pseudorandom(50000, 5, 26);
  BitWriter w;
  w.Bits(0, 1);
  w.Bits(0, 2);
  std::string head = w.Finish();
  std::string stream = head;
  stream.push_back(static_cast<char>(50000 & 0xff));
  stream.push_back(static_cast<char>(50000 >> 8));
  stream.push_back(static_cast<char>(~50000 & 0xff));
  stream.push_back(static_cast<char>((~50000 >> 8) & 0xff));
  stream += history;
  BitWriter f;
  f.Bits(1, 1);
  f.Bits(1, 2);
  FixedLiteral(f, 285);
  f.Bits(40000 - 3, 16);
  f.Code(31, 5);
  f.Bits(100, 14);
  FixedLiteral(f, 285);
  f.Bits(65538 - 3, 16);
  f.Code(0, 5);
  FixedLiteral(f, 256);
  stream += f.Finish();

  std::string expected = history;
  std::size_t from = expected.size() - (49153 + 100);
  for (std::size_t i = 0; i < 40000; ++i) expected.push_back(expected[from + i]);
  expected.append(65538, expected.back());

  StringInput in(stream, 4096);
  StringOutput out;
  ASSERT_EQ(Deflate64Decoder().Inflate(in, out, true), DecodeStatus::Ok);
  EXPECT_EQ(out.text, expected);
}

// A stored block's header: LEN and its complement.
void StoredHeader(std::string& stream, std::size_t len) {
  for (unsigned v : {static_cast<unsigned>(len), static_cast<unsigned>(~len & 0xffff)}) {
    stream.push_back(static_cast<char>(v & 0xff));
    stream.push_back(static_cast<char>((v >> 8) & 0xff));
  }
}

// A fixed block of "ab" that ends off a byte boundary, stored blocks of 700, 0 and 65,535 bytes, a
// fixed block copying 11 bytes from 1,000 back, and a last stored block of 3 bytes: every piece
// size puts the chunk boundaries somewhere else inside the stored runs.
TEST(Inflate64, StoredRunsAcrossEveryChunkBoundary) {
  const std::string first = Pseudorandom(700, 11, 256), big = Pseudorandom(65535, 12, 256), last = "end";
  BitWriter a;
  a.Bits(0, 1);
  a.Bits(1, 2);
  FixedLiteral(a, 'a');
  FixedLiteral(a, 'b');
  FixedLiteral(a, 256);
  a.Bits(0, 1);
  a.Bits(0, 2);
  std::string stream = a.Finish();
  StoredHeader(stream, first.size());
  stream += first;
  BitWriter empty;
  empty.Bits(0, 1);
  empty.Bits(0, 2);
  stream += empty.Finish();
  StoredHeader(stream, 0);
  BitWriter b;
  b.Bits(0, 1);
  b.Bits(0, 2);
  stream += b.Finish();
  StoredHeader(stream, big.size());
  stream += big;
  BitWriter c;
  c.Bits(0, 1);
  c.Bits(1, 2);
  FixedLiteral(c, 265);  // length 11 + 1 extra bit
  c.Bits(0, 1);
  c.Code(19, 5);  // distance 769 + 8 extra bits
  c.Bits(1000 - 769, 8);
  FixedLiteral(c, 256);
  c.Bits(1, 1);
  c.Bits(0, 2);
  stream += c.Finish();
  StoredHeader(stream, last.size());
  stream += last;

  std::string expected = "ab" + first + big;
  expected += expected.substr(expected.size() - 1000, 11) + last;

  struct Case {
    std::size_t first, lastPiece;  // every piece size of the range
  };
  for (const Case& range : {Case{1, 40}, Case{695, 710}, Case{65530, 65545}, Case{stream.size() - 2, stream.size()}}) {
    for (std::size_t piece = range.first; piece <= range.lastPiece; ++piece) {
      SCOPED_TRACE(piece);
      for (bool d64 : {false, true}) {
        StringInput in(stream, piece);
        StringOutput out;
        ASSERT_EQ(Deflate64Decoder().Inflate(in, out, d64), DecodeStatus::Ok);
        ASSERT_EQ(out.text, expected);
      }
    }
  }
  // Cut inside a stored run's header or bytes, the stream is truncated, not damaged.
  Deflate64Decoder decoder;
  for (std::size_t cut : {std::size_t{4}, std::size_t{8}, std::size_t{300}, stream.size() - 1}) {
    StringInput in(stream.substr(0, cut), 5);
    StringOutput out;
    EXPECT_EQ(decoder.Inflate(in, out, true), DecodeStatus::Truncated) << cut;
  }
}

// The bytes the bit buffer took ahead of a byte boundary come out first, then the chunks' own.
TEST(UnzipBitReader, TakeBytesHandsOutWhatTheBitBufferHoldsFirst) {
  for (std::size_t piece : {1, 2, 3, 5, 8, 100}) {
    SCOPED_TRACE(piece);
    StringInput in("\x05" + std::string("0123456789"), piece);
    UnzipBitReader br(in);
    br.Peek(32);  // fills the bit buffer with the first four bytes
    EXPECT_EQ(br.Bits(3), 5u);
    br.AlignToByte();
    std::string got;
    const unsigned char* data;
    std::size_t n;
    while (br.TakeBytes(4, &data, &n)) {
      ASSERT_GT(n, 0u);
      ASSERT_LE(n, 4u);
      got.append(reinterpret_cast<const char*>(data), n);
    }
    EXPECT_EQ(got, "0123456789");
    EXPECT_FALSE(br.TakeBytes(1, &data, &n));
  }
}

TEST(Unreduce, FollowerSetsAndCopies) {
  // Factor 1: empty follower sets except 'a' -> {'b'}; then "abcd", a copy of 5 from 4 back,
  // an escaped DLE, and 'a' followed by 'b' taken from the follower set.
  BitWriter w;
  for (int j = 255; j >= 0; --j) {
    if (j == 'a') {
      w.Bits(1, 6);
      w.Bits('b', 8);
    } else {
      w.Bits(0, 6);
    }
  }
  auto literal = [&](unsigned char last, unsigned c) {
    if (last == 'a') w.Bits(1, 1);  // not from the follower set
    w.Bits(c, 8);
  };
  literal(0, 'a');
  w.Bits(0, 1);  // after 'a': follower index 0 -> 'b'
  w.Bits(0, 1);
  literal('b', 'c');
  literal('c', 'd');
  literal('d', 144);
  literal(144, 2);  // length 2 + 3 = 5, high distance bits 0
  literal(2, 3);    // distance 3 + 1 = 4
  literal(3, 144);
  literal(144, 0);  // an escaped DLE
  literal(0, 'a');
  w.Bits(0, 1);
  w.Bits(0, 1);
  std::string expected =
      "abcdabcda\x90"
      "ab";
  StringInput in(w.Finish());
  StringOutput out;
  ASSERT_EQ(Unreduce(in, out, expected.size(), 1), DecodeStatus::Ok);
  EXPECT_EQ(out.text, expected);
  StringInput broken(std::string(10, '\0'));
  EXPECT_EQ(Unreduce(broken, out, 100, 1), DecodeStatus::Truncated);
}

// A tree description of `values` codes, all of `bits` bits, in runs of at most 16.
void UniformTree(BitWriter& w, unsigned values, unsigned bits) {
  unsigned runs = (values + 15) / 16;
  w.Bits(runs - 1, 8);
  for (unsigned r = 0; r < runs; ++r) w.Bits(((std::min(16u, values - 16 * r) - 1) << 4) | (bits - 1), 8);
}

TEST(Explode, BothTreeLayoutsAndWindows) {
  struct Case {
    bool literalTree;
    bool bigWindow;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.literalTree) + std::to_string(c.bigWindow));
    BitWriter w;
    if (c.literalTree) UniformTree(w, 256, 8);
    UniformTree(w, 64, 6);
    UniformTree(w, 64, 6);
    // With uniform trees the canonical code of value v is v itself, sent complemented.
    auto literal = [&](unsigned char ch) {
      w.Bits(1, 1);
      if (c.literalTree)
        w.Code(~ch & 0xffu, 8);
      else
        w.Bits(ch, 8);
    };
    const unsigned lowBits = c.bigWindow ? 7 : 6, minMatch = c.literalTree ? 3 : 2;
    auto match = [&](unsigned distance, unsigned length) {
      w.Bits(0, 1);
      w.Bits((distance - 1) & ((1u << lowBits) - 1), lowBits);
      w.Code(~((distance - 1) >> lowBits) & 63u, 6);
      unsigned code = length - minMatch;
      w.Code(~std::min(code, 63u) & 63u, 6);
      if (code >= 63) w.Bits(code - 63, 8);
    };
    std::string expected;
    for (char ch : std::string("implode!")) {
      literal(static_cast<unsigned char>(ch));
      expected.push_back(ch);
    }
    match(8, 100);  // repeats "implode!" 12.5 times, through the long-length byte
    for (int i = 0; i < 100; ++i) expected.push_back(expected[expected.size() - 8]);
    match(300, 4);  // reaches before the start, which reads as zeros
    expected.append(4, '\0');
    StringInput in(w.Finish());
    StringOutput out;
    ASSERT_EQ(Explode(in, out, expected.size(), c.bigWindow, c.literalTree), DecodeStatus::Ok);
    EXPECT_EQ(out.text, expected);
  }
}

// LZW as shrink writes it, without partial clearing: codes widen through the control code.
std::string Shrink(const std::string& input) {
  BitWriter w;
  std::map<std::pair<int, unsigned char>, int> table;
  unsigned next = 257, size = 9;
  int prefix = -1;
  auto emit = [&](int code) { w.Bits(static_cast<unsigned>(code), size); };
  for (unsigned char c : input) {
    if (prefix < 0) {
      prefix = c;
      continue;
    }
    auto it = table.find({prefix, c});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    if (next < 8192) {
      table[{prefix, c}] = static_cast<int>(next++);
      if (next == (1u << size) && size < 13) {
        emit(256);
        emit(1);
        ++size;
      }
    }
    prefix = c;
  }
  if (prefix >= 0) emit(prefix);
  return w.Finish();
}

TEST(Unshrink, LzwWithWideningCodesAndTheRepeatCase) {
  const std::string inputs[] = {"a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "abababababababab", Pseudorandom(120000, 9, 3),
                                Pseudorandom(30000, 4, 200)};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    StringInput in(Shrink(input));
    StringOutput out;
    ASSERT_EQ(Unshrink(in, out, input.size()), DecodeStatus::Ok);
    EXPECT_EQ(out.text, input);
  }
  // A code that is neither defined nor the next one to be.
  BitWriter w;
  w.Bits('a', 9);
  w.Bits(300, 9);
  StringInput bad(w.Finish());
  StringOutput out;
  EXPECT_EQ(Unshrink(bad, out, 10), DecodeStatus::DataError);
}

TEST(Unshrink, PartialClearFreesLeafCodes) {
  // "ab" defines 257 = "ab"; "ba" defines 258 = "ba"; after the clear both are leaves and free,
  // so the next new string ("aa") takes 257 again and 257 must then mean "aa".
  BitWriter w;
  w.Bits('a', 9);
  w.Bits('b', 9);  // adds 257 = ab
  w.Bits('a', 9);  // adds 258 = ba
  w.Bits(256, 9);
  w.Bits(2, 9);    // partial clear: 257 and 258 are leaves
  w.Bits('a', 9);  // adds 257 = aa
  w.Bits(257, 9);  // "aa"
  StringInput in(w.Finish());
  StringOutput out;
  ASSERT_EQ(Unshrink(in, out, 6), DecodeStatus::Ok);
  EXPECT_EQ(out.text, "abaaaa");
}

}  // namespace
