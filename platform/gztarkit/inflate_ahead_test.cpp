#include "platform/gztarkit/inflate_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/gztarkit/deflate_block_start.h"
#include "platform/gztarkit/gzip_format.h"
#include "testing/test_env.h"

namespace {

using namespace gtkit;
using parvel_test::MakeDir;
using parvel_test::WriteFile;

// Lines of characters that compress a little, as Huffman codes of their own do, of which one in
// oneIn, up to `until` bytes into the text, repeats a line from up to `reach` bytes back.
std::string Lines(std::size_t size, std::uint32_t seed, std::uint32_t oneIn, std::size_t until, std::uint32_t reach) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .";
  std::mt19937 next(seed);
  std::string text;
  while (text.size() < size) {
    if (next() % oneIn == 0 && text.size() > reach && text.size() < until) {
      const std::size_t from = text.find('\n', text.size() - 1 - next() % reach);
      const std::size_t end = text.find('\n', from + 1);
      if (from != std::string::npos && end != std::string::npos) text += text.substr(from + 1, end - from);
      continue;
    }
    for (std::uint32_t n = 40 + next() % 60; n > 0; --n) text += kLetters[next() % 64];
    text += '\n';
  }
  text.resize(size);
  return text;
}

// In the first 200 KB now and then a line from up to 20 KiB back, so that blocks refer back into the
// data before them. Few other matches are found, so further on what a block takes from far back stops
// mattering.
std::string Text(std::size_t size, std::uint32_t seed) { return Lines(size, seed, 16, 200000, 20000); }

// Every other line repeats one from up to 30 KiB back, as a log's do, all through: wherever the second
// decoder starts, what it decodes goes on taking bytes from the window, through copies of copies, for
// hundreds of kilobytes.
std::string EchoingText(std::size_t size, std::uint32_t seed) { return Lines(size, seed, 2, SIZE_MAX, 30000); }

// One gzip member of the parts, each part but the last ended by a sync flush, after which a block
// begins on a whole byte; flushes gets where those blocks begin in the member.
std::string Gzip(const std::vector<std::string>& parts, std::vector<std::size_t>* flushes = nullptr) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].data()));
    stream.avail_in = static_cast<uInt>(parts[i].size());
    const int flush = i + 1 == parts.size() ? Z_FINISH : Z_SYNC_FLUSH;
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    if (flushes && flush == Z_SYNC_FLUSH) flushes->push_back(out.size());
  }
  deflateEnd(&stream);
  return out;
}

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Raw deflate data of text: one block of its own codes first, and more after it.
std::string Deflated(const std::string& text, int strategy) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, strategy), Z_OK);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TEST(LooksLikeBlockStart, OnlyABlockOfItsOwnCodesThatIsNotTheLast) {
  const std::string text = Text(200000, 1);
  const std::string dynamic = Deflated(text, Z_DEFAULT_STRATEGY);
  std::string last = dynamic;
  last[0] = static_cast<char>(last[0] | 1);  // BFINAL
  std::string oversubscribed = dynamic;
  oversubscribed[2] = static_cast<char>(oversubscribed[2] ^ 0x0E);  // the first code length code lengths
  const struct {
    const char* what;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"a block with its own codes", dynamic, true},
      {"the same as the last block", last, false},
      {"a block of the fixed codes", Deflated(text, Z_FIXED), false},
      {"a stored block", std::string("\x00\x10\x00\xef\xff", 5) + std::string(16, 'x'), false},
      {"lengths that overfill the code length code", oversubscribed, false},
      {"the header cut short", dynamic.substr(0, 12), false},
      {"zeros", std::string(400, '\0'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeBlockStart(Bytes(c.bytes), c.bytes.size()), c.expected) << c.what;
}

TEST(FindBlockStart, FindsTheFirstPlaceThatLooksLikeOne) {
  const std::string block = Deflated(Text(200000, 3), Z_DEFAULT_STRATEGY).substr(0, 2000);
  for (std::size_t before : {0, 1, 7, 8, 1000}) {
    const std::string bytes = std::string(before, '\0') + block;
    EXPECT_EQ(FindBlockStart(Bytes(bytes), bytes.size()), before) << before;
  }
  const std::string zeros(5000, '\0');
  EXPECT_EQ(FindBlockStart(Bytes(zeros), zeros.size()), zeros.size());
}

class InflateAheadFile : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeDir("ahead"); }
  int Open(const std::string& name, const std::string& bytes) {
    WriteFile(dir + "/" + name, bytes);
    if (fd >= 0) close(fd);
    fd = open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
  }
  void TearDown() override {
    if (fd >= 0) close(fd);
  }
  std::string dir;
  int fd = -1;
};

// The rest of a member from a block start on, whose first bytes copy from the 32 KiB before the start:
// those are put back from the window the caller hands over, the others counted by length and CRC-32.
// Where bytes taken from the window are copied on and on, the second decoder goes on over both
// stand-in windows until none of the last 32 KiB decoded came from the window.
TEST_F(InflateAheadFile, GivesTheRestOfTheMemberFromTheWindowItIsHanded) {
  const std::string stopping = Text(600000, 4);
  const std::string echoing = EchoingText(2100000, 6);
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      // The first lines after the start repeat the last ones before it, from every distance up to 32 KiB.
      {"copies from the window that stop", stopping, stopping.substr(stopping.size() - 32000) + Text(1500000, 5)},
      {"copies of copies from the window", echoing.substr(0, 600000), echoing.substr(600000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& before = c.before;
    const std::string& after = c.after;
    std::vector<std::size_t> flushes;
    const std::string member = Gzip({before, after}, &flushes);
    ASSERT_EQ(flushes.size(), 1u);
    const std::string window = before.substr(before.size() - 32768);
    Open("member.gz", member + "next");

    InflateAhead ahead(fd, flushes[0]);
    InflatedRest rest;
    ASSERT_EQ(ahead.Join(
                  Bytes(window), window.size(), [](std::uint64_t) { return true; }, rest),
              kOk);
    EXPECT_TRUE(ahead.Delivered());
    ASSERT_GE(rest.headSize, 32000u);
    ASSERT_LE(rest.headSize + rest.tailLength, after.size());
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(rest.head), rest.headSize) == after.substr(0, rest.headSize));
    EXPECT_EQ(rest.tailCrc, Crc(after.substr(rest.headSize, rest.tailLength)));
    // Where the second decoder had not reached the member's end, its decoder goes on from where it stood.
    std::string trailer(reinterpret_cast<const char*>(rest.trailer), 8);
    std::uint64_t next = rest.next;
    std::string remaining;
    if (!rest.ended) {
      ASSERT_TRUE(rest.decoder);
      inflate_state& state = *rest.decoder;
      std::string input = member.substr(rest.resumeAt);
      std::vector<unsigned char> output(1 << 16);
      state.next_in = reinterpret_cast<std::uint8_t*>(input.data());
      state.avail_in = static_cast<std::uint32_t>(input.size());
      while (state.block_state != ISAL_BLOCK_FINISH) {
        state.next_out = output.data();
        state.avail_out = static_cast<std::uint32_t>(output.size());
        ASSERT_GE(isal_inflate(&state), 0);
        remaining.append(reinterpret_cast<const char*>(output.data()), output.size() - state.avail_out);
      }
      const std::size_t held = HeldBytes(state.read_in, state.read_in_length, rest.trailer);
      const std::size_t taken = input.size() - state.avail_in;
      trailer = std::string(reinterpret_cast<const char*>(rest.trailer), held) + input.substr(taken, 8 - held);
      next = rest.resumeAt + taken + 8 - held;
    }
    EXPECT_TRUE(remaining == after.substr(rest.headSize + rest.tailLength));
    EXPECT_EQ(trailer, member.substr(member.size() - 8));
    EXPECT_EQ(next, member.size());
  }
}

// A window shorter than the bytes reach back leaves the member to the caller.
TEST_F(InflateAheadFile, LeavesTheMemberToTheCallerWhenTheWindowIsShort) {
  const std::string before = Text(600000, 6);
  const std::string after = before.substr(before.size() - 32000) + Text(800000, 7);
  std::vector<std::size_t> flushes;
  const std::string member = Gzip({before, after}, &flushes);
  ASSERT_EQ(flushes.size(), 1u);
  Open("member.gz", member);
  InflateAhead ahead(fd, flushes[0]);
  InflatedRest rest;
  const std::string window = before.substr(before.size() - 100);
  EXPECT_EQ(ahead.Join(
                Bytes(window), window.size(), [](std::uint64_t) { return true; }, rest),
            kInvalid);
  EXPECT_FALSE(ahead.Delivered());
}

// Large members are tested on two threads where a core is free: whatever the damage, the verdict and
// the totals are those of the decoding in turn that an extraction does.
TEST_F(InflateAheadFile, ATestOnTwoThreadsGivesTheVerdictOfOne) {
  std::vector<std::string> parts;
  std::string content;
  for (std::uint32_t i = 0; i < 40; ++i) {
    parts.push_back(Text(400000, 10 + i));
    content += parts.back();
  }
  const std::string big = Gzip(parts);
  ASSERT_GT(big.size(), 1u << 20);  // large enough to be tested on two threads
  const std::string small = Gzip({"a short member\n"});
  auto flipped = [](std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
  };
  const std::size_t trailer = big.size() - 8;
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"whole", big},
      {"a short member first", small + big},
      {"two in a row", big + big},
      {"bytes after the member", big + std::string(100, '\0')},
      {"a wrong CRC", flipped(big, trailer)},
      {"a wrong length", flipped(big, trailer + 4)},
      {"a byte changed at three quarters", flipped(big, big.size() * 3 / 4)},
      {"a byte changed at a quarter", flipped(big, big.size() / 4)},
      {"the first of two with a wrong CRC", flipped(big, trailer) + big},
      {"cut at three quarters", big.substr(0, big.size() * 3 / 4)},
      {"cut in the trailer", big.substr(0, big.size() - 2)},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/case.gz";
    WriteFile(path, c.file);
    GzipTotals inTurn, tested;
    const int extracted = InflateGzipFile(
        path, [](const unsigned char*, std::size_t) { return true; }, nullptr, &inTurn);
    std::vector<int> percents;
    const int result = InflateGzipFile(
        path, nullptr,
        [&percents](int percent) {
          percents.push_back(percent);
          return true;
        },
        &tested);
    EXPECT_EQ(result, extracted) << c.what;
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << c.what;
    if (result != kOk) continue;
    EXPECT_EQ(tested.members, inTurn.members) << c.what;
    EXPECT_EQ(tested.originalSize, inTurn.originalSize) << c.what;
    EXPECT_EQ(tested.crc, inTurn.crc) << c.what;
    EXPECT_EQ(percents.back(), 100) << c.what;
  }
  GzipTotals totals;
  WriteFile(dir + "/whole.gz", big);
  ASSERT_EQ(InflateGzipFile(dir + "/whole.gz", nullptr, nullptr, &totals), kOk);
  EXPECT_EQ(totals.originalSize, content.size());
  EXPECT_EQ(totals.crc, Crc(content));
}

// A test stopped while the second thread decodes stops at once.
TEST_F(InflateAheadFile, AStopAskedForEndsTheTest) {
  std::vector<std::string> parts;
  for (std::uint32_t i = 0; i < 24; ++i) parts.push_back(Text(250000, 40 + i));
  WriteFile(dir + "/big.gz", Gzip(parts));
  for (int stopAt : {10, 50, 60, 90}) {
    int last = -1;
    const int result = InflateGzipFile(
        dir + "/big.gz", nullptr,
        [&](int percent) {
          last = percent;
          return percent < stopAt;
        },
        nullptr);
    EXPECT_EQ(result, kCancelled) << stopAt;
    EXPECT_GE(last, stopAt) << stopAt;
  }
}

}  // namespace
