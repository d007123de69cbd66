#include "platform/zipkit/deflate_splice.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <set>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Deflate(const Bytes& data, int level) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
  out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

// The whole of a raw stream decoded, or "not one stream" when it does not end where the bytes end.
std::string Inflate(const Bytes& stream, std::size_t expected) {
  std::string out(expected + 1, '\0');
  z_stream zs{};
  inflateInit2(&zs, -MAX_WBITS);
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = static_cast<uInt>(stream.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  if (r != Z_STREAM_END || zs.avail_in != 0) return "not one stream";
  out.resize(zs.total_out);
  return out;
}

Bytes Text(std::size_t n, unsigned seed) {
  static const char* words[] = {"deflate ", "member ", "chunk ", "history ", "the ", "archive\n", "of "};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < n) {
    const std::string w = words[rng() % 7];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(n);
  return out;
}

Bytes Random(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// Streams laid end to end decode to their inputs end to end, whatever bit the head's last block ends on
// (the stored block's header then fits the last byte or needs one more), of fixed, dynamic or stored
// blocks, one block or many.
TEST(DeflateSplice, HeadsFollowedByAnotherStreamDecodeToBothInputs) {
  struct Case {
    const char* name;
    Bytes data;
    int level;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, 6});
  for (std::size_t n = 300; n < 340; ++n) cases.push_back({"short text", Text(n, 1), 1});
  cases.push_back({"text of many blocks", Text(3 << 20, 2), 6});
  cases.push_back({"random, stored blocks", Random(200000, 3), 6});
  cases.push_back({"text at the top level", Text(300000, 4), 12});
  const Bytes tail = Text(5000, 5);
  std::set<std::size_t> grown;  // 4 bytes when the stored block's header fits the last byte, else 5
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.data.size()) + " bytes");
    const Bytes whole = Deflate(c.data, c.level);
    Bytes stream = whole;
    ASSERT_TRUE(zipkit::EndOnByteForMore(&stream));
    // The head ends on LEN 0, NLEN 0xFFFF of an empty stored block.
    ASSERT_GE(stream.size(), 5u);
    EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
    grown.insert(stream.size() - whole.size());
    const Bytes second = Deflate(tail, 6);
    Bytes joined = stream;
    joined.insert(joined.end(), second.begin(), second.end());
    std::string expected(c.data.begin(), c.data.end());
    expected.append(tail.begin(), tail.end());
    EXPECT_EQ(Inflate(joined, expected.size()), expected);
  }
  EXPECT_EQ(grown, (std::set<std::size_t>{4, 5}));
}

TEST(DeflateSplice, AStreamThatDoesNotDecodeStaysAsItWas) {
  const Bytes whole = Deflate(Text(10000, 6), 6);
  for (const Bytes& bad : {Bytes{0xFF, 0xFF, 0xFF}, Bytes(whole.begin(), whole.begin() + whole.size() / 2), Bytes{}}) {
    Bytes stream = bad;
    EXPECT_FALSE(zipkit::EndOnByteForMore(&stream));
    EXPECT_EQ(stream, bad);
  }
}

}  // namespace
