/*
 * Checks the encoder from outside: its exact text, its callback reports and its behaviour on
 * failure. Bytes makes repeatable sources, Lines splits the output, and Record collects the
 * reports in a vector passed as the context. UU output is decoded by the uudecode tool, XX output
 * by DecodeXX, so neither round trip leans on the encoder's own code.
 */
#include "batch/uu_xx_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_size_limit.h"
#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// The factor 131 is odd, so any 256 bytes in a row hold each byte value once: 7, 138, 13 and so
// on. The same size gives the same bytes, so a test can call it again to compare.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return bytes;
}

// Splits at CR LF only. A closing CR LF adds no empty entry, while "a\r\n\r\nb" gives "a", "" and
// "b". A bare line feed stays inside its line and so upsets the counts the tests check.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

struct Report {
  std::int32_t code;
  std::int64_t first, second;
};

// The context must point to a vector of Report; the two paths are not kept.
void Record(std::int32_t code, std::int64_t first, std::int64_t second, const char*, const char*, void* context) {
  static_cast<std::vector<Report>*>(context)->push_back({code, first, second});
}

// The inverse of the XX alphabet, written from the format's description.
std::string DecodeXX(const std::vector<std::string>& lines) {
  const std::string alphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string out;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind("begin 644 ", 0) != 0) ++i;
  // The first ++i steps over the "begin" line. Without such a line i is already at the end and the
  // result is empty.
  for (++i; i < lines.size() && lines[i] != "end"; ++i) {
    const std::string& line = lines[i];
    const int count = static_cast<int>(alphabet.find(line[0]));
    std::string group;
    for (std::size_t p = 1; p + 4 <= line.size(); p += 4) {
      int v[4];
      for (int k = 0; k < 4; ++k) v[k] = static_cast<int>(alphabet.find(line[p + k]));
      // Puts four six-bit values back into three bytes: 16, 54, 5, 52 give 67, 97, 116.
      group += static_cast<char>((v[0] << 2) | (v[1] >> 4));
      group += static_cast<char>(((v[1] & 15) << 4) | (v[2] >> 2));
      group += static_cast<char>(((v[2] & 3) << 6) | v[3]);
    }
    // Cuts off the padding by the line's own count: the last line for 1000 bytes carries 10, but
    // its four groups decode to 12. The "+" line has count 0 and adds nothing.
    out += group.substr(0, static_cast<std::size_t>(count));
  }
  return out;
}

TEST(UuXxEncoder, OutputIsByteExactAndUudecodeGivesTheSourceBack) {
  PARVEL_REQUIRE_TOOL("uudecode");
  const struct {
    std::size_t size;
    std::size_t dataLines;
    // Counts the line feed but not the CR. For 10240 bytes, 227 full lines leave 25 bytes: 9
    // groups of four, the length character and the line feed make 38.
    std::size_t lastLineLength;
    std::int64_t estimate;
  } cases[] = {
      {0, 0, 0, 0},  {1, 1, 6, 0},        {44, 1, 62, 0},          {45, 1, 62, 0},
      {46, 2, 6, 0}, {10239, 228, 34, 0}, {10240, 228, 38, 14336}, {300000, 6667, 42, 415744},
  };
  const std::string folder = MakeDir("uu");
  for (const auto& c : cases) {
    const std::string label = "size " + std::to_string(c.size);
    const std::string source = folder + "/a.zip";
    // The name is the same for each case, so from the second case on the encoder replaces an
    // existing file.
    const std::string output = folder + "/a.zip.uue";
    WriteFile(source, Bytes(c.size));
    std::vector<Report> reports;
    ASSERT_EQ(UUEncodeFile(source.c_str(), output.c_str(), &reports, Record), 0) << label;

    const std::string text = ReadFile(output);
    const std::vector<std::string> lines = Lines(text);
    const std::vector<std::string> head = {"",
                                           " Parvel Quendar UUEncoding Engine, v3.1",
                                           "",
                                           " Section 1 of 1, file 'a.zip'",
                                           "",
                                           " Original:  " + std::to_string(c.size),
                                           " UUEncoded: " + std::to_string(c.estimate) + "(aprox.)",
                                           "",
                                           "begin 644 a.zip"};
    ASSERT_GE(lines.size(), head.size() + c.dataLines + 2) << label;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), head) << label;
    EXPECT_EQ(lines[9 + c.dataLines], "`") << label;
    EXPECT_EQ(lines[10 + c.dataLines], "end") << label;
    EXPECT_EQ(lines.size(), 11 + c.dataLines) << label;
    EXPECT_TRUE(text.ends_with("\r\n`\r\nend\r\n")) << label;
    EXPECT_EQ(text.find('\n'), 1u) << "every line ends in CR LF";
    if (c.dataLines > 0) {
      EXPECT_EQ(lines[9].size() + 1, c.dataLines == 1 ? c.lastLineLength : 62u) << label;
      // A UU length character is 32 plus the count: 1 byte gives '!', 44 give 'L' and a full 45
      // give 'M'.
      EXPECT_EQ(lines[9][0], c.size >= 45 ? 'M' : static_cast<char>(32 + c.size)) << label;
      EXPECT_EQ(lines[8 + c.dataLines].size() + 1, c.lastLineLength) << label;
    }

    // With the source gone, the decoded bytes can come only from the encoded text.
    std::remove(source.c_str());
    ASSERT_EQ(parvel_test::RunTool({"uudecode", "-o", folder + "/decoded", output}), 0) << label;
    EXPECT_EQ(ReadFile(folder + "/decoded"), Bytes(c.size)) << label;

    // An empty source gives exactly three reports: Start, one Progress of 0 of 0, and End.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().code, EncoderCode::Start);
    EXPECT_EQ(reports.back().code, EncoderCode::End);
    const Report last = reports[reports.size() - 2];
    EXPECT_EQ(last.code, EncoderCode::Progress);
    EXPECT_EQ(last.first, static_cast<std::int64_t>(c.size)) << label;
    EXPECT_EQ(last.second, static_cast<std::int64_t>(c.size)) << label;
  }
}

TEST(UuXxEncoder, XxDiffersOnlyInItsWordsAndCharacters) {
  const std::string folder = MakeDir("xx");
  const std::string source = folder + "/b.zip";
  WriteFile(source, Bytes(1000));
  ASSERT_EQ(UUEncodeFile(source.c_str(), (folder + "/b.uue").c_str(), nullptr, nullptr), 0);
  ASSERT_EQ(XXEncodeFile(source.c_str(), (folder + "/b.xxe").c_str(), nullptr, nullptr), 0);
  const std::vector<std::string> uu = Lines(ReadFile(folder + "/b.uue"));
  const std::vector<std::string> xx = Lines(ReadFile(folder + "/b.xxe"));
  ASSERT_EQ(uu.size(), xx.size());
  EXPECT_EQ(xx[1], " Parvel Quendar XXEncoding Engine, v3.1");
  // 1000 bytes are less than one step of 10240, so the estimate is 0.
  EXPECT_EQ(xx[6], " XXEncoded: 0(aprox.)");
  EXPECT_EQ(xx[9][0], 'h');
  EXPECT_EQ(xx[xx.size() - 2], "+");
  // Equal lengths are asked from the first data line on; the equal line counts asserted above keep
  // xx[i] in range.
  for (std::size_t i = 9; i < uu.size(); ++i) EXPECT_EQ(uu[i].size(), xx[i].size()) << i;
  EXPECT_EQ(DecodeXX(xx), Bytes(1000));
}

TEST(UuXxEncoder, FailuresAreReported) {
  const std::string folder = MakeDir("fail");
  const std::string source = folder + "/c.zip";
  WriteFile(source, Bytes(200000));
  std::vector<Report> reports;
  // These three calls share one vector and return before Start is reported. The next call relies
  // on it still being empty when it expects exactly one report.
  EXPECT_EQ(UUEncodeFile(nullptr, "x", &reports, Record), 1);
  EXPECT_EQ(UUEncodeFile(source.c_str(), "", &reports, Record), 1);
  EXPECT_EQ(UUEncodeFile((folder + "/missing.zip").c_str(), (folder + "/m.uue").c_str(), &reports, Record), 1);
  EXPECT_TRUE(reports.empty()) << "no report before the source is open";

  // An output that cannot be made: 307 and no 308.
  EXPECT_EQ(UUEncodeFile(source.c_str(), (folder + "/no/such/folder.uue").c_str(), &reports, Record), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, EncoderCode::Start);

  // A disk that fills up: the lines cannot be written, and that is a failure, not a success; the file
  // that stood under the name is kept and nothing half-written is left beside it.
  const std::string output = folder + "/c.uue";
  WriteFile(output, "the earlier encoding");
  reports.clear();
  {
    // The encoding of 200000 bytes takes about 280000, far over the limit. The braces end the
    // limit's life before the checks below.
    parvel_test::FileSizeLimit limit(4096);
    EXPECT_EQ(UUEncodeFile(source.c_str(), output.c_str(), &reports, Record), 1);
  }
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().code, EncoderCode::End);
  EXPECT_EQ(ReadFile(output), "the earlier encoding");
  // Also shows that the earlier failed calls left no file, such as m.uue, in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "only c.zip and c.uue";
}

}  // namespace
