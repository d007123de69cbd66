#include "platform/chmkit/lzx_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/chmkit/lzx_test_encoder.h"

namespace {

using Block = LzxTestOptions::Block;

// Text with long and short repeats, a stretch of noise, and x86-like call bytes.
std::vector<std::uint8_t> SampleData(std::size_t length, std::uint32_t seed) {
  std::minstd_rand random(seed);
  static const char* const kWords[] = {"archive ", "window ", "reset ", "frame ", "<p>help</p>\n"};
  std::vector<std::uint8_t> data;
  while (data.size() < length) {
    const auto pick = random() % 16;
    if (pick < 10) {
      const std::string word = kWords[pick % 5];
      data.insert(data.end(), word.begin(), word.end());
    } else if (pick < 13) {
      data.push_back(static_cast<std::uint8_t>(random()));
    } else if (pick < 15) {
      data.push_back(0xE8);
      for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(random() % 3 == 0 ? random() : 0));
    } else if (data.size() > 3000) {
      // A far repeat, beyond the short offsets.
      const std::size_t from = data.size() - 3000 + random() % 1000;
      for (std::size_t i = 0; i < 300; ++i) data.push_back(data[from + i]);
    }
  }
  data.resize(length);
  return data;
}

int Decode(const std::vector<std::uint8_t>& stream, std::vector<std::uint8_t>& out, int windowBits,
           std::size_t resetInterval) {
  CLzxDecoder decoder;
  EXPECT_EQ(decoder.Init(windowBits), LzxResult::Ok);
  return decoder.Decompress(stream.data(), stream.size(), out.data(), out.size(), resetInterval);
}

TEST(LzxDecoder, WindowBitsOutsideTheFormatAreRefused) {
  CLzxDecoder decoder;
  for (int bits : {0, 14, 22, 32}) EXPECT_EQ(decoder.Init(bits), LzxResult::BadWindowBits) << bits;
  for (int bits : {15, 18, 21}) EXPECT_EQ(decoder.Init(bits), LzxResult::Ok) << bits;
}

struct RoundTrip {
  const char* name;
  std::size_t length;
  LzxTestOptions options;
};

TEST(LzxDecoder, DecodesEveryStreamShape) {
  const RoundTrip cases[] = {
      {"one byte", 1, {16, Block::Verbatim, 32768, 0, 0, true}},
      {"literals only", 5000, {15, Block::Verbatim, 32768, 0, 0, false}},
      {"one short frame", 32767, {16, Block::Verbatim, 32768, 0, 0, true}},
      {"exact frame", 32768, {15, Block::Aligned, 32768, 0, 0, true}},
      {"wraps a small window", 200000, {15, Block::Verbatim, 32768, 0, 0, true}},
      {"blocks span frames and wraps", 300000, {16, Block::Verbatim, 100000, 0, 0, true}},
      {"aligned offsets, big window", 150000, {21, Block::Aligned, 65536, 0, 0, true}},
      {"window of 2^20", 150000, {20, Block::Aligned, 40000, 0, 0, true}},
      {"odd uncompressed blocks", 100001, {17, Block::Uncompressed, 4001, 0, 0, true}},
      {"blocks of all kinds", 250000, {16, Block::Mixed, 12345, 0, 0, true}},
      {"resets every frame", 140000, {15, Block::Mixed, 7777, 32768, 0, true}},
      {"resets every 64 KiB", 400000, {16, Block::Verbatim, 65536, 65536, 0, true}},
      {"call translation", 120000, {16, Block::Verbatim, 32768, 0, 12000000, true}},
      {"call translation, uncompressed", 70000, {16, Block::Uncompressed, 9999, 0, 30000, true}},
      {"call translation with resets", 200000, {17, Block::Mixed, 50000, 65536, 1 << 20, true}},
  };
  for (const RoundTrip& c : cases) {
    const std::vector<std::uint8_t> data = SampleData(c.length, static_cast<std::uint32_t>(c.length));
    const std::vector<std::uint8_t> stream = LzxTestEncode(data, c.options);
    std::vector<std::uint8_t> out(data.size(), 0xAA);
    ASSERT_EQ(Decode(stream, out, c.options.windowBits, c.options.resetInterval), LzxResult::Ok) << c.name;
    EXPECT_TRUE(out == data) << c.name;
  }
}

// A match copies eight bytes a step and so may run past its end; a match right after it that
// reaches nearly the whole window back reads the bytes there as they were before (pairs of a
// 9-byte repeat and a 20-byte one from the window's size less k back, k = 3 to 7).
TEST(LzxDecoder, AMatchNearlyAWindowBackReadsWhatAShortOneRanOver) {
  constexpr std::size_t kWindow = std::size_t{1} << 15;
  std::minstd_rand random(5);
  for (std::size_t k = 3; k <= 7; ++k) {
    std::vector<std::uint8_t> data(kWindow);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    while (data.size() < 3 * kWindow) {
      for (int i = 0; i < 9; ++i) data.push_back(data[data.size() - 12]);
      for (int i = 0; i < 20; ++i) data.push_back(data[data.size() - (kWindow - k)]);
    }
    const std::vector<std::uint8_t> stream = LzxTestEncode(data, {15, Block::Verbatim, 32768, 0, 0, true});
    ASSERT_LT(stream.size(), data.size() / 2) << k;  // the repeats were found
    std::vector<std::uint8_t> out(data.size());
    ASSERT_EQ(Decode(stream, out, 15, 0), LzxResult::Ok) << k;
    EXPECT_TRUE(out == data) << k;
  }
}

TEST(LzxDecoder, StreamThatResetsIsNotReadAsOneThatDoesNot) {
  // The reset interval comes from the section's control data; decoding without it loses the
  // state change at the reset and must not report success with the right bytes.
  const std::vector<std::uint8_t> data = SampleData(200000, 7);
  const std::vector<std::uint8_t> stream = LzxTestEncode(data, {16, Block::Verbatim, 65536, 65536, 0, true});
  std::vector<std::uint8_t> out(data.size());
  const int result = Decode(stream, out, 16, 0);
  EXPECT_TRUE(result != LzxResult::Ok || out != data);
  EXPECT_EQ(Decode(stream, out, 16, 65536), LzxResult::Ok);
  EXPECT_TRUE(out == data);
}

std::vector<std::uint8_t> Le32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24)};
}

TEST(LzxDecoder, CallTranslationTurnsStoredTargetsBackAndSparesTheLastTenBytes) {
  std::vector<std::uint8_t> data(64, 0x90);
  auto put = [&](std::size_t at, std::int32_t value) {
    data[at] = 0xE8;
    const auto bytes = Le32(value);
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  };
  put(4, 100);    // stored as 104 (position 4 added)
  put(20, -7);    // stored as 13
  put(40, 6000);  // beyond the translation size: stored as it is
  put(54, 3);     // within the last ten bytes: never translated
  const std::vector<std::uint8_t> stream = LzxTestEncode(data, {16, Block::Uncompressed, data.size(), 0, 5000, true});
  // One uncompressed block: its bytes end the stream.
  const std::vector<std::uint8_t> raw(stream.end() - 64, stream.end());
  EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + 5, raw.begin() + 9), Le32(104));
  EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + 21, raw.begin() + 25), Le32(13));
  EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + 41, raw.begin() + 45), Le32(6000));
  EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + 55, raw.begin() + 59), Le32(3));
  std::vector<std::uint8_t> out(data.size());
  ASSERT_EQ(Decode(stream, out, 16, 0), LzxResult::Ok);
  EXPECT_TRUE(out == data);
}

struct Damage {
  const char* name;
  std::vector<std::uint8_t> stream;
};

TEST(LzxDecoder, IllegalStreamsFail) {
  const std::vector<std::uint8_t> data = SampleData(70000, 3);
  const std::vector<std::uint8_t> good = LzxTestEncode(data, {16, Block::Verbatim, 32768, 0, 0, true});
  std::vector<Damage> cases;
  // Header word: bit 15 the translation flag, bits 14-12 the block type.
  for (std::uint8_t type : {0, 4, 5, 6, 7}) {
    std::vector<std::uint8_t> stream = good;
    stream[1] = static_cast<std::uint8_t>((stream[1] & 0x8F) | (type << 4));
    cases.push_back({"block type", stream});
  }
  cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)});
  cases.push_back({"empty", {}});
  cases.push_back({"all ones", std::vector<std::uint8_t>(4000, 0xFF)});
  for (const Damage& c : cases) {
    std::vector<std::uint8_t> out(data.size());
    EXPECT_EQ(Decode(c.stream, out, 16, 0), LzxResult::IllegalData) << c.name;
  }
}

// A stream cut anywhere in its last words, where the reader leaves its eight-byte loads for single
// words: more than two words missing is damage (up to two the reader invents as zero bits, for the
// look-ahead of a stream's last codes).
TEST(LzxDecoder, AStreamCutShortNearItsEndFails) {
  const std::vector<std::uint8_t> data = SampleData(40000, 9);
  const std::vector<std::uint8_t> good = LzxTestEncode(data, {16, Block::Verbatim, 32768, 0, 0, true});
  for (std::size_t cut = 0; cut <= 20; ++cut) {
    const std::vector<std::uint8_t> stream(good.begin(), good.end() - static_cast<std::ptrdiff_t>(cut));
    std::vector<std::uint8_t> out(data.size());
    const int result = Decode(stream, out, 16, 0);
    if (cut == 0) {
      EXPECT_EQ(result, LzxResult::Ok);
      EXPECT_TRUE(out == data);
    } else if (cut > 5) {
      EXPECT_EQ(result, LzxResult::IllegalData) << cut;
    }
  }
}

TEST(LzxDecoder, AReadStartsAtAResetIntervalOrSaysItNeedsEarlierOutput) {
  // Two intervals of 64 KiB; the stream of the first alone is where the second begins.
  struct Case {
    const char* name;
    Block block;
    int fromTheStart;  // result of starting at the second interval
  };
  const Case cases[] = {
      {"matches reach back into the first interval", Block::Verbatim, LzxResult::NeedsEarlierOutput},
      {"uncompressed blocks need nothing before", Block::Uncompressed, LzxResult::Ok},
  };
  constexpr std::size_t kInterval = 65536;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> data = SampleData(2 * kInterval, 11);
    const LzxTestOptions options{16, c.block, 32768, kInterval, 0, true};
    const std::vector<std::uint8_t> stream = LzxTestEncode(data, options);
    const std::vector<std::uint8_t> first =
        LzxTestEncode(std::vector<std::uint8_t>(data.begin(), data.begin() + kInterval), options);
    ASSERT_TRUE(std::equal(first.begin(), first.end(), stream.begin())) << c.name;
    const std::vector<std::uint8_t> second(data.begin() + kInterval, data.end());
    std::vector<std::uint8_t> out(kInterval);
    CLzxDecoder decoder;
    ASSERT_EQ(decoder.Init(16), LzxResult::Ok);
    decoder.BeginInterval(kInterval);
    EXPECT_EQ(decoder.Decompress(stream.data() + first.size(), stream.size() - first.size(), out.data(), kInterval, 0),
              c.fromTheStart)
        << c.name;
    if (c.fromTheStart == LzxResult::Ok) {
      EXPECT_TRUE(out == second) << c.name;
    }
    // Interval after interval, the second continues the first.
    ASSERT_EQ(decoder.Init(16), LzxResult::Ok);
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t at = k == 0 ? 0 : first.size();
      const std::size_t length = k == 0 ? first.size() : stream.size() - first.size();
      decoder.BeginInterval(k * kInterval);
      ASSERT_EQ(decoder.Decompress(stream.data() + at, length, out.data(), kInterval, 0), LzxResult::Ok) << c.name;
    }
    EXPECT_TRUE(out == second) << c.name;
  }
}

TEST(LzxDecoder, WindowIsReusedAcrossSections) {
  CLzxDecoder decoder;
  for (int bits : {18, 16, 18}) {
    const std::vector<std::uint8_t> data = SampleData(90000, static_cast<std::uint32_t>(bits));
    const std::vector<std::uint8_t> stream = LzxTestEncode(data, {bits, Block::Mixed, 30000, 0, 0, true});
    std::vector<std::uint8_t> out(data.size());
    ASSERT_EQ(decoder.Init(bits), LzxResult::Ok);
    ASSERT_EQ(decoder.Decompress(stream.data(), stream.size(), out.data(), out.size(), 0), LzxResult::Ok);
    EXPECT_TRUE(out == data) << bits;
  }
}

}  // namespace
