/*
 * Checks the gzip header parser, the file probe, the member decoder and the member writer against
 * the gzip tool and zlib, so that a mistake shared by the library's own reader and writer still
 * shows. The header tests work on bytes built by hand. The file tests share a fixture that makes
 * real .gz files, which are then joined, cut or patched to reach one edge at a time. Decoding goes
 * through a sink that gathers the output, and some tests repeat it on a single core because the
 * decoder may then take another path.
 */
#include "platform/gztarkit/gzip_format.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/buffer_sweep.h"
#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

using namespace gtkit;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// Takes ints so that values above 0x7f need no cast where they are listed, and appends one char at
// a time so that zero bytes are kept.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Runs what is given on this thread with its usual cores, then on one core only, where the decoded
// bytes are written in turn instead of on a second thread.
void OnAllCoresThenOne(const std::function<void(const char* cores)>& run) {
  run("all cores");
  cpu_set_t usual;
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(sched_getaffinity(0, sizeof usual, &usual), 0);
  // Takes the lowest core the thread may already use, because core 0 can lie outside the set and
  // pinning to a forbidden core fails.
  int first = 0;
  while (!CPU_ISSET(first, &usual)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  run("one core");
  // Without this the rest of the test process would stay on one core. An ASSERT that fails inside
  // run leaves only run, so this line is still reached.
  sched_setaffinity(0, sizeof usual, &usual);
}

int Parse(const std::string& bytes, GzipHeader& header) {
  return ParseGzipHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), header);
}

// The flags 0x1C are FEXTRA 0x04, FNAME 0x08 and FCOMMENT 0x10, and the fields must follow in that
// order. The time is little-endian, so the bytes 0, 0, 0, 0x5F read as 0x5F000000.
TEST(ParseGzipHeader, FieldsAndEveryTruncation) {
  // FEXTRA (2 bytes), FNAME "n\xE9.txt" (Latin-1), FCOMMENT "hi", MTIME 0x5F000000.
  const std::string full = Bytes({0x1f, 0x8b, 8, 0x1C, 0, 0, 0, 0x5F, 0, 3, 2, 0, 'x', 'y'}) + "n\xE9.txt" +
                           std::string(1, '\0') + "hi" + std::string(1, '\0');
  GzipHeader header;
  ASSERT_EQ(Parse(full, header), kOk);
  EXPECT_EQ(header.name, "n\xC3\xA9.txt");
  EXPECT_EQ(header.comment, "hi");
  EXPECT_EQ(header.mtime, 0x5F000000u);
  // 10 fixed bytes, 2 for the extra length, 2 of extra data, 7 for the name and 3 for the comment,
  // each with its ending zero: 24.
  EXPECT_EQ(header.size, full.size());
  // Starts at 2, where the magic is whole, so each cut from 2 to 23 bytes is the beginning of a
  // valid header and must ask for more instead of being refused.
  for (std::size_t cut = 2; cut < full.size(); ++cut) {
    EXPECT_EQ(Parse(full.substr(0, cut), header), kTruncated) << "cut at " << cut;
  }
}

// The built headers each break one thing. With flag 0x02 the two bytes after the fixed part are a
// checksum of the header, and 0x12 0x34 does not match it. A lone "h" is invalid rather than
// truncated, because it already differs from the magic.
TEST(ParseGzipHeader, RefusesWhatIsNotGzip) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong magic", Bytes({0x1f, 0x8c, 8, 0, 0, 0, 0, 0, 0, 3})},
      {"method 7", Bytes({0x1f, 0x8b, 7, 0, 0, 0, 0, 0, 0, 3})},
      {"reserved flag", Bytes({0x1f, 0x8b, 8, 0x20, 0, 0, 0, 0, 0, 3})},
      {"bad header crc", Bytes({0x1f, 0x8b, 8, 0x02, 0, 0, 0, 0, 0, 3, 0x12, 0x34})},
      {"text file", std::string("hello world")},
      {"one byte", std::string("h")},
  };
  for (const auto& c : cases) {
    GzipHeader header;
    EXPECT_EQ(Parse(c.bytes, header), kInvalid) << c.what;
  }
}

class GzipFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeDir("gz"); }
  // Writes the content and lets gzip replace that file with name.gz, so the plain file is gone
  // afterwards. The default -N stores the name and time, and -f overwrites a .gz left by an
  // earlier call. The exit status is checked with EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::string Gzip(const std::string& name, const std::string& content, std::vector<std::string> options = {"-N"}) {
    const std::string path = dir + "/" + name;
    WriteFile(path, content);
    std::vector<std::string> argv{"gzip", "-f"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    EXPECT_EQ(RunTool(argv), 0);
    return path + ".gz";
  }
  // Returns what reached the sink even when decoding fails, so callers must look at the result as
  // well. The string needs no lock although the sink may run on another thread: the calls come one
  // at a time and have ended before it is read.
  std::string Inflated(const std::string& path, int* result, GzipTotals* totals = nullptr) {
    std::string out;
    *result = InflateGzipFile(
        path,
        [&](const unsigned char* data, std::size_t size) {
          out.append(reinterpret_cast<const char*>(data), size);
          return true;
        },
        nullptr, totals);
    return out;
  }
  std::string dir;
};

TEST_F(GzipFiles, ReadsWhatGzipWrites) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += std::to_string(i * 7919) + "\n";
  const std::string path = Gzip("numbers.txt", content);
  GzipProbe probe;
  ASSERT_EQ(ProbeGzipFile(path, probe), kOk);
  EXPECT_EQ(probe.header.name, "numbers.txt");
  EXPECT_EQ(probe.trailerSize, content.size());
  int result = -1;
  GzipTotals totals;
  EXPECT_EQ(Inflated(path, &result, &totals), content);
  EXPECT_EQ(result, kOk);
  EXPECT_EQ(totals.members, 1);
  EXPECT_EQ(totals.originalSize, content.size());
  // Equal only because the file has one member; with more, the trailer covers just the last one's
  // data.
  EXPECT_EQ(totals.crc, probe.trailerCrc);
}

// Members of any length one after the other, with bytes after the last: every byte, the count and the
// CRC of all the data, combined over the members.
TEST_F(GzipFiles, MembersInARowAndTheirTotals) {
  // Over 600,000 bytes, so this member spans several 256 KiB pieces while the small one fits in a
  // fraction of one.
  std::string big;
  for (int i = 0; i < 60000; ++i) big += "row " + std::to_string(i * 31) + "\n";
  const std::string small = "a short member\n";
  const std::string bigGz = ReadFile(Gzip("big", big));
  const std::string smallGz = ReadFile(Gzip("small", small));
  const std::string emptyGz = ReadFile(Gzip("empty", ""));
  // The wrong length keeps the CRC intact and stores 0x7fffffff, so only the length check can
  // catch it. For the cases that fail, content and members are not compared.
  const struct {
    const char* what;
    std::string file, content;
    int members, result;
  } cases[] = {
      {"one member", bigGz, big, 1, kOk},
      {"small then big", smallGz + bigGz, small + big, 2, kOk},
      {"big then small", bigGz + smallGz, big + small, 2, kOk},
      {"the same member three times", bigGz + bigGz + bigGz, big + big + big, 3, kOk},
      {"an empty member between", bigGz + emptyGz + smallGz, big + small, 3, kOk},
      {"trailing zeros", bigGz + std::string(8, '\0'), big, 1, kOk},
      {"a wrong length in the last trailer", bigGz.substr(0, bigGz.size() - 4) + "\xff\xff\xff\x7f", big, 1, kBadCrc},
      {"the second member cut short", bigGz + bigGz.substr(0, 3000), big, 1, kTruncated},
  };
  for (const auto& c : cases) {
    WriteFile(dir + "/case.gz", c.file);
    int result = -1;
    GzipTotals totals;
    const std::string out = Inflated(dir + "/case.gz", &result, &totals);
    EXPECT_EQ(result, c.result) << c.what;
    if (c.result != kOk) continue;
    // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of kilobytes.
    EXPECT_TRUE(out == c.content) << c.what;
    EXPECT_EQ(totals.members, c.members) << c.what;
    EXPECT_EQ(totals.originalSize, c.content.size()) << c.what;
    // zlib computes the CRC over the joined content in one go, so a total that merely kept the
    // last member's CRC would not match.
    EXPECT_EQ(totals.crc,
              crc32(0, reinterpret_cast<const Bytef*>(c.content.data()), static_cast<uInt>(c.content.size())))
        << c.what;
  }
}

TEST_F(GzipFiles, ProbeReadsLongCommentsAndRefusesUnendedOnes) {
  const std::string data = ReadFile(Gzip("c", "content"));
  const std::string comment(200000, 'c');
  // The same member with FCOMMENT set and a comment longer than the first read.
  std::string withComment = data.substr(0, 3) + static_cast<char>(data[3] | 0x10) + data.substr(4, 6);
  // The search starts after the ten fixed bytes, since those can hold zeros themselves. The
  // comment must go right behind the name's ending zero, as the format puts FCOMMENT after FNAME.
  const std::size_t nameEnd = data.find('\0', 10);
  withComment += data.substr(10, nameEnd + 1 - 10) + comment + std::string(1, '\0') + data.substr(nameEnd + 1);
  WriteFile(dir + "/long.gz", withComment);
  GzipProbe probe;
  ASSERT_EQ(ProbeGzipFile(dir + "/long.gz", probe), kOk);
  EXPECT_EQ(probe.header.comment, comment);
  int result = -1;
  // The decoder reads 64 KiB at a time, so this header of about 200,000 bytes reaches into a
  // fourth piece before any compressed data comes.
  EXPECT_EQ(Inflated(dir + "/long.gz", &result), "content");
  EXPECT_EQ(result, kOk);

  // Flags become FCOMMENT alone, which turns all the x bytes into a comment without an end. The
  // probe must answer kInvalid here, not the kTruncated that the parser gives for bytes ending
  // inside a header.
  WriteFile(dir + "/unended.gz", data.substr(0, 10).replace(3, 1, 1, '\x10') + std::string(1200000, 'x'));
  EXPECT_EQ(ProbeGzipFile(dir + "/unended.gz", probe), kInvalid);
}

// Both members fit in one read, so the second header has to be found in the middle of bytes
// already loaded.
TEST_F(GzipFiles, MultiMemberFilesDecodeWhole) {
  const std::string first = ReadFile(Gzip("a", "first part\n"));
  const std::string second = ReadFile(Gzip("b", "second part\n"));
  const std::string path = dir + "/joined.gz";
  WriteFile(path, first + second + std::string(16, '\0'));
  int result = -1;
  GzipTotals totals;
  EXPECT_EQ(Inflated(path, &result, &totals), "first part\nsecond part\n");
  EXPECT_EQ(result, kOk);
  EXPECT_EQ(totals.members, 2);
}

// Sizes around the 64 KiB pieces the file is read in and the 256 KiB pieces it is checked and written in
// (and where their buffers are first reused), as gzip writes them at both ends of its range, alone and
// twice in a row, checked on a second thread and in turn: every byte comes back in order, and the trailers
// check.
TEST_F(GzipFiles, ReadsBackExactlyAcrossTheBuffers) {
  if (!parvel_test::HaveTool("gzip")) GTEST_SKIP() << "gzip is not installed";
  std::vector<std::pair<std::string, std::string>> samples;  // file, content
  // The last size, 5 << 18, is five pieces of 256 KiB.
  for (std::size_t size : parvel_test::SizesAround({64 << 10, 128 << 10, 256 << 10, 5 << 18})) {
    for (auto kind : {parvel_test::SweepData::Repetitive, parvel_test::SweepData::Random}) {
      samples.emplace_back(std::string(parvel_test::SweepName(kind)) + "-" + std::to_string(size),
                           parvel_test::SweepBytes(kind, size));
    }
  }
  for (const char* level : {"-1", "-9"}) {
    const std::string folder = MakeDir(std::string("sweep") + level);
    // One gzip run compresses all the samples; -n leaves name and time out of the headers.
    std::vector<std::string> argv{"gzip", "-n", level};
    for (const auto& [name, content] : samples) {
      WriteFile(folder + "/" + name, content);
      argv.push_back(folder + "/" + name);
    }
    ASSERT_EQ(RunTool(argv), 0);
    OnAllCoresThenOne([&](const char* cores) {
      for (const auto& [name, content] : samples) {
        SCOPED_TRACE(std::string(level) + " " + name + " " + cores);
        const std::string member = folder + "/" + name + ".gz";
        int result = -1;
        EXPECT_TRUE(Inflated(member, &result) == content);
        EXPECT_EQ(result, kOk);
        // The same member twice: the first one's trailer falls anywhere in a piece read.
        WriteFile(folder + "/twice.gz", ReadFile(member) + ReadFile(member));
        EXPECT_TRUE(Inflated(folder + "/twice.gz", &result) == content + content);
        EXPECT_EQ(result, kOk);
      }
    });
  }
}

// A sink that refuses a piece ends the decoding with kCannotCreate and is handed nothing more, so the
// error it met is the one reported.
TEST_F(GzipFiles, ARefusingSinkSeesNothingMore) {
  const std::string path = Gzip("random", parvel_test::SweepBytes(parvel_test::SweepData::Random, 3 << 20));
  OnAllCoresThenOne([&](const char* cores) {
    SCOPED_TRACE(cores);
    int calls = 0;
    // The first call returns true and the second false. The 3 MiB make twelve pieces, so ten more
    // would arrive if the refusal were ignored.
    const int result = InflateGzipFile(
        path, [&](const unsigned char*, std::size_t) { return ++calls < 2; }, nullptr, nullptr);
    EXPECT_EQ(result, kCannotCreate);
    EXPECT_EQ(calls, 2);
  });
}

// A FIFO named like a gzip file is refused at once, by the probe and by the decoder alike.
TEST_F(GzipFiles, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = parvel_test::MakeFifo(dir + "/pipe.gz");
  // Both start as kOk so that the checks below fail unless each call really reported the refusal.
  int probed = kOk, inflated = kOk;
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // here.
  EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] {
    GzipProbe probe;
    probed = ProbeGzipFile(fifo, probe);
    Inflated(fifo, &inflated);
  }));
  EXPECT_EQ(probed, kCannotOpen);
  EXPECT_EQ(inflated, kCannotOpen);
}

TEST_F(GzipFiles, DamageIsReported) {
  std::string content(600000, 'q');  // more than one piece
  for (std::size_t i = 0; i < content.size(); i += 97) content[i] = static_cast<char>('a' + i % 26);
  const std::string good = ReadFile(Gzip("data", content));
  // The last eight bytes are the CRC and then the length, so cutting 8 or 4 bytes from the end
  // picks which one is replaced. The header checksum goes in after the name because it is the
  // header's last field.
  const struct {
    const char* what;
    std::string bytes;
    int expected;
  } cases[] = {
      {"trailer crc", good.substr(0, good.size() - 8) + "\x01\x02\x03\x04" + good.substr(good.size() - 4), kBadCrc},
      {"trailer length", good.substr(0, good.size() - 4) + "\x09\x09\x09\x09", kBadCrc},
      {"cut in the data", good.substr(0, good.size() / 2), kTruncated},
      {"cut in the trailer", good.substr(0, good.size() - 3), kTruncated},
      {"cut in the header", good.substr(0, 5), kTruncated},
      {"bad header checksum",
       good.substr(0, 3) + static_cast<char>(good[3] | 0x02) + good.substr(4, 6) +
           good.substr(10, good.find('\0', 10) + 1 - 10) + "\x12\x34" + good.substr(good.find('\0', 10) + 1),
       kInvalid},
      {"not gzip", std::string("plain text, not compressed"), kInvalid},
      // The first failure in the data's order is the one reported.
      {"first of two members' crc, the second cut",
       good.substr(0, good.size() - 8) + "\x01\x02\x03\x04" + good.substr(good.size() - 4) +
           good.substr(0, good.size() / 2),
       kBadCrc},
      {"second of two members cut", good + good.substr(0, good.size() / 2), kTruncated},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/damaged.gz";
    WriteFile(path, c.bytes);
    int result = -1;
    Inflated(path, &result);
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

TEST_F(GzipFiles, WrittenMembersReadBackWithGzip) {
  const std::string source = dir + "/caf\xC3\xA9.txt";
  std::string content;
  for (int i = 0; i < 5000; ++i) content += "line " + std::to_string(i) + "\n";
  WriteFile(source, content);
  for (int level : {0, 1, 9}) {
    const std::string out = dir + "/out.gz";
    const int in = open(source.c_str(), O_RDONLY);
    // O_TRUNC matters because level 0 stores the data uncompressed: the shorter output of level 1
    // would otherwise keep the old file's tail.
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(in, 0);
    ASSERT_GE(fd, 0);
    GzipWriteOptions options{"caf\xC3\xA9.txt", "a comment", 1600000000, level};
    EXPECT_EQ(WriteGzipMember(
                  in,
                  [fd](const unsigned char* data, std::size_t size) {
                    // A short write counts as a refusal, just like an error.
                    return write(fd, data, size) == static_cast<ssize_t>(size);
                  },
                  options, nullptr),
              kOk);
    // Reached even when writing failed, since the check above is an EXPECT.
    close(in);
    close(fd);
    std::string listing;
    ASSERT_EQ(RunTool({"gzip", "-t", out}), 0) << "level " << level;
    ASSERT_EQ(RunTool({"gzip", "-dc", out}, &listing), 0);
    EXPECT_EQ(listing, content);
    GzipProbe probe;
    ASSERT_EQ(ProbeGzipFile(out, probe), kOk);
    EXPECT_EQ(probe.header.name, "caf\xC3\xA9.txt");  // stored as Latin-1, read back as UTF-8
    EXPECT_EQ(probe.header.comment, "a comment");
    EXPECT_EQ(probe.header.mtime, 1600000000u);
    const std::string raw = ReadFile(out);
    // Looks at the raw bytes because a writer and a reader that both skipped the Latin-1
    // conversion would still agree with each other.
    EXPECT_NE(raw.find("caf\xE9.txt"), std::string::npos);
  }
}

}  // namespace
