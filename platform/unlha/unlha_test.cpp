// The LHA layer against Debian's lha (lhasa): what our writer makes, lha tests and extracts byte for
// byte, and what we read back matches; adds replace, deletes remove, and damaged input is refused.
#include "platform/unlha/unlha.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>

#include "platform/unlha/lha_crc16.h"
#include "platform/unlha/lha_header.h"
#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::ScratchDir;
using parvel_test::WriteFile;

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(generator());
  return out;
}

// Text with long and short repeats, the kind that exercises every length and distance code.
std::string RepetitiveText(std::size_t size) {
  static const char* const kWords[] = {"alpha ", "beta ", "gamma\n", "delta, ", "epsilon; ", "zeta "};
  std::mt19937 generator(7);
  std::string out;
  while (out.size() < size) {
    if (out.size() > 9000 && generator() % 5 == 0) {
      const std::size_t from = out.size() - 1 - generator() % 8000;
      out += out.substr(from, 3 + generator() % 300);
    } else {
      out += kWords[generator() % 6];
    }
  }
  out.resize(size);
  return out;
}

struct Listed {
  std::string name, method;
  std::string data;
  int extracted = -1;
};

std::vector<Listed> ReadAll(const std::string& archivePath) {
  std::vector<Listed> all;
  auto archive = UnlhaOpenArchive(archivePath);
  if (!archive) return all;
  UnlhaItemInfo item;
  for (int found = UnlhaFindFirst(*archive, item); found == 0; found = UnlhaFindNext(*archive, item)) {
    Listed listed{item.name, item.methodText, "", -1};
    listed.extracted = UnlhaExtractMem(*archive, [&](const std::uint8_t* data, std::size_t size) {
      listed.data.append(reinterpret_cast<const char*>(data), size);
      return true;
    });
    all.push_back(listed);
  }
  return all;
}

int Add(const std::string& archive, std::vector<std::string> switches, std::vector<std::string> files) {
  std::string output;
  return Unlha(UnlhaCommand{"a", std::move(switches), archive, std::move(files), {}, {}}, output);
}

TEST(LhaCrc16, MatchesTheKnownCheckValue) { EXPECT_EQ(LhaCrc16(0, "123456789", 9), 0xBB3D); }

// Eight bytes are folded in per step: every length and start around a step, and a CRC carried from
// one call into the next, agree with the definition taken bit by bit.
TEST(LhaCrc16, AgreesWithTheBitwiseDefinitionAtEveryLengthAndStart) {
  const std::string data = RandomBytes(64, 3);
  const auto bitwise = [](std::uint16_t crc, const std::string& bytes) {
    for (unsigned char byte : bytes) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
  };
  for (std::size_t start = 0; start < 8; ++start)
    for (std::size_t size = 0; start + size <= 40; ++size) {
      const std::string piece = data.substr(start, size);
      EXPECT_EQ(LhaCrc16(0x1234, piece.data(), size), bitwise(0x1234, piece)) << start << "+" << size;
    }
}

TEST(LhaWriter, ANewArchiveGetsTheModeOfANewFileAndAnUpdatedOneKeepsItsOwn) {
  umask(027);
  const std::string src = MakeDir("src");
  WriteFile(src + "/a.txt", "a");
  const std::string archive = ScratchDir() + "/modes.lzh";
  const auto mode = [&] {
    struct stat info {};
    return stat(archive.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  };
  ASSERT_EQ(Add(archive, {}, {src + "/a.txt"}), 0);
  EXPECT_EQ(mode(), 0640u);
  ASSERT_EQ(chmod(archive.c_str(), 0604), 0);
  WriteFile(src + "/b.txt", "b");
  ASSERT_EQ(Add(archive, {}, {src + "/b.txt"}), 0);
  EXPECT_EQ(mode(), 0604u);
  EXPECT_EQ(ReadAll(archive).size(), 2u);
}

TEST(LhaWriter, EveryLevelAndMethodIsReadByLhaAndByUs) {
  PARVEL_REQUIRE_TOOL("lha");
  const std::string src = MakeDir("src");
  const struct {
    const char* name;
    std::string data;
  } files[] = {
      {"empty.txt", ""},
      {"one.bin", "x"},
      {"random.bin", RandomBytes(70000, 1)},
      {"text.txt", RepetitiveText(300000)},
      {"zeros.bin", std::string(200000, '\0')},
  };
  for (const auto& f : files) WriteFile(src + "/" + f.name, f.data);
  WriteFile(src + "/docs/deep/inner.txt", RepetitiveText(20000));
  const struct {
    std::vector<std::string> switches;
  } cases[] = {{{"-h0"}}, {{"-h1"}}, {{"-h2"}}, {{"-h2", "-z"}}, {{"-h1", "-r", "-d1"}}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.switches));
    const std::string archive = ScratchDir() + "/case" + std::to_string(n++) + ".lzh";
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(src + "/" + f.name);
    names.push_back(src + "/docs");
    ASSERT_EQ(Add(archive, c.switches, names), 0);
    std::string report;
    EXPECT_EQ(RunTool({"lha", "t", archive}, &report), 0) << report;
    const std::string out = MakeDir("out" + std::to_string(n));
    ASSERT_EQ(RunTool({"lha", "xq", archive}, &report, out), 0) << report;
    for (const auto& f : files) EXPECT_EQ(ReadFile(out + "/" + f.name), f.data) << f.name;
    const auto listed = ReadAll(archive);
    for (const auto& item : listed) EXPECT_EQ(item.extracted, 0) << item.name;
    for (const auto& f : files) {
      auto it = std::find_if(listed.begin(), listed.end(), [&](const Listed& l) { return l.name == f.name; });
      ASSERT_NE(it, listed.end()) << f.name;
      EXPECT_EQ(it->data, f.data);
    }
  }
}

// Sizes around every buffer the decoding path has (64 KiB for the compressed and the decoded bytes,
// the file source's 256 KiB window), compressible and random, compressed and stored: Debian's lha
// and our reader both give every byte back. (Debian has no LHA writer, so ours makes the archives.)
TEST(LhaReader, SizesAroundEveryBufferReadBackExact) {
  PARVEL_REQUIRE_TOOL("lha");
  const std::string src = MakeDir("sweep");
  const std::string text = RepetitiveText(520 * 1024), random = RandomBytes(520 * 1024, 5);
  std::vector<std::pair<std::string, std::size_t>> sizes;
  for (std::size_t boundary : {64u * 1024, 256u * 1024, 512u * 1024})
    for (int delta : {-2, -1, 0, 1, 8}) {
      const std::size_t size = boundary + delta;
      sizes.emplace_back("s" + std::to_string(size), size);
    }
  for (const auto& [kind, data] : {std::pair{"text", &text}, std::pair{"random", &random}}) {
    for (const auto& switches : {std::vector<std::string>{}, std::vector<std::string>{"-z"}}) {
      SCOPED_TRACE(std::string(kind) + (switches.empty() ? " -lh5-" : " -lh0-"));
      std::vector<std::string> files;
      for (const auto& [name, size] : sizes) {
        WriteFile(src + "/" + name, data->substr(0, size));
        files.push_back(src + "/" + name);
      }
      const std::string archive = ScratchDir() + "/sweep.lzh";
      std::filesystem::remove(archive);
      ASSERT_EQ(Add(archive, switches, files), 0);
      const std::string out = MakeDir("sweep-out");
      std::string report;
      ASSERT_EQ(RunTool({"lha", "xq", archive}, &report, out), 0) << report;
      const auto listed = ReadAll(archive);
      ASSERT_EQ(listed.size(), sizes.size());
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string expected = data->substr(0, sizes[i].second);
        EXPECT_TRUE(ReadFile(out + "/" + sizes[i].first) == expected) << "lha: " << sizes[i].first;
        EXPECT_EQ(listed[i].extracted, 0) << listed[i].name;
        EXPECT_TRUE(listed[i].data == expected) << "ours: " << listed[i].name;
      }
    }
  }
}

// A compressed member spoilt at any byte of its data is refused as damaged, or (when the damage
// leaves a valid stream of the same CRC) gives its bytes back: never a crash, a hang or other bytes.
TEST(LhaReader, SpoiltCompressedDataIsRefusedNeverMisread) {
  const std::string src = MakeDir("spoilt");
  const std::string text = RepetitiveText(150 * 1024);  // several blocks, every distance of the window
  WriteFile(src + "/t", text);
  const std::string archive = src + "/t.lzh";
  ASSERT_EQ(Add(archive, {}, {src + "/t"}), 0);
  const std::string good = ReadFile(archive);
  ASSERT_EQ(ReadAll(archive).at(0).method, "-lh5-");
  std::mt19937 generator(11);
  for (int round = 0; round < 150; ++round) {
    std::string bad = good;
    const std::size_t at = 64 + generator() % (bad.size() - 66);  // past the header, before the closing byte
    bad[at] = static_cast<char>(round % 3 == 0 ? 0 : bad[at] ^ (1 + generator() % 255));
    WriteFile(archive, bad);
    const auto listed = ReadAll(archive);
    ASSERT_EQ(listed.size(), 1u) << at;
    if (listed[0].extracted == 0) {
      EXPECT_TRUE(listed[0].data == text) << at;
    } else {
      EXPECT_EQ(listed[0].extracted, UnlhaResult::kDataError) << at;
    }
  }
}

// A full disk (here the file size limit, its signal ignored, so writes fail with EFBIG) is named as
// such, and the archive stays as it was.
TEST(LhaWriter, AFullDiskGivesTheDiskFullCode) {
  const std::string src = MakeDir("full");
  WriteFile(src + "/small.txt", "small");
  WriteFile(src + "/big.bin", RandomBytes(300000, 9));
  const std::string archive = src + "/full.lzh";
  ASSERT_EQ(Add(archive, {}, {src + "/small.txt"}), 0);
  const std::string before = ReadFile(archive);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(Add(archive, {}, {src + "/big.bin"}));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), UnlhaResult::kDiskFull);
  EXPECT_EQ(ReadFile(archive), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(src)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"big.bin", "full.lzh", "small.txt"})) << "no temporary stays";
}

// What a delete takes: names without regard to ASCII case, in either separator; wildcards for members at the
// top only; a folder's members under -r alone; a whole name's '*' as an ordinary character.
TEST(LhaDelete, TakesWhatItsNamesSay) {
  const std::vector<std::string> stored{"Top.txt",   "stars.txt",     "star*.txt",
                                        "dir/a.txt", "dir/sub/b.txt", "other/dir/c.txt"};
  const std::string src = MakeDir("delete-src");
  std::vector<std::string> files;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    files.push_back(src + "/" + std::to_string(i));
    WriteFile(files.back(), stored[i]);
  }
  struct Case {
    std::vector<std::string> switches, names, wholeNames;
    int result;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases{
      {{}, {"TOP.TXT"}, {}, 0, {"stars.txt", "star*.txt", "dir/a.txt", "dir/sub/b.txt", "other/dir/c.txt"}},
      {{}, {"*.txt"}, {}, 0, {"dir/a.txt", "dir/sub/b.txt", "other/dir/c.txt"}},
      {{}, {"dir\\sub\\b.txt"}, {}, 0, {"Top.txt", "stars.txt", "star*.txt", "dir/a.txt", "other/dir/c.txt"}},
      {{"-r"}, {"Dir/"}, {}, 0, {"Top.txt", "stars.txt", "star*.txt", "other/dir/c.txt"}},
      {{}, {"dir"}, {}, UnlhaResult::kNotFound, stored},
      {{}, {}, {"star*.txt"}, 0, {"Top.txt", "stars.txt", "dir/a.txt", "dir/sub/b.txt", "other/dir/c.txt"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string archive = ScratchDir() + "/delete" + std::to_string(i) + ".lzh";
    std::string output;
    ASSERT_EQ(Unlha(UnlhaCommand{"a", {}, archive, files, stored, {}}, output), 0);
    EXPECT_EQ(Unlha(UnlhaCommand{"d", c.switches, archive, c.names, {}, c.wholeNames}, output), c.result) << i;
    std::vector<std::string> left;
    for (const Listed& member : ReadAll(archive)) left.push_back(member.name);
    EXPECT_EQ(left, c.left) << i;
  }
}

}  // namespace
