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

// Sixteen bytes go in per step of the tables, and eight 16-byte blocks per step of the folding (one
// block at a time at its end, the last bytes through the tables): every length and start around
// those steps, through both ways, and a CRC carried from one call into the next, agree with the
// definition taken bit by bit.
TEST(LhaCrc16, AgreesWithTheBitwiseDefinitionAtEveryLengthAndStart) {
  const std::string data = RandomBytes(400, 3);
  const auto bitwise = [](std::uint16_t crc, const std::string& bytes) {
    for (unsigned char byte : bytes) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
  };
  for (std::size_t start = 0; start < 16; ++start)
    for (std::size_t size = 0; start + size <= data.size(); ++size) {
      const std::string piece = data.substr(start, size);
      const std::uint16_t expected = bitwise(0x1234, piece);
      EXPECT_EQ(LhaCrc16(0x1234, piece.data(), size), expected) << start << "+" << size;
      EXPECT_EQ(LhaCrc16ByTables(0x1234, piece.data(), size), expected) << start << "+" << size;
      const std::size_t half = size / 2;
      EXPECT_EQ(LhaCrc16(LhaCrc16(0x1234, piece.data(), half), piece.data() + half, size - half), expected)
          << start << "+" << half << "+" << size - half;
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

// A handle that takes members out of order, as a worker does, reads each one's bytes whole: members
// on either side of the read window's size, taken backwards, then forwards from one in the middle.
TEST(LhaReader, AHandleTakingMembersOutOfOrderReadsEachWhole) {
  const std::string src = MakeDir("scattered");
  const std::string text = RepetitiveText(600 * 1024), random = RandomBytes(600 * 1024, 9);
  const std::vector<std::size_t> sizes = {10, 3000, 256 * 1024 - 40, 256 * 1024 + 40, 100, 600 * 1024, 5};
  std::vector<std::string> files;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    files.push_back(src + "/m" + std::to_string(i));
    WriteFile(files.back(), (i % 2 ? random : text).substr(0, sizes[i]));
  }
  const std::string archive = ScratchDir() + "/scattered.lzh";
  ASSERT_EQ(Add(archive, {}, files), 0);
  auto walk = UnlhaOpenArchive(archive), worker = UnlhaOpenArchive(archive);
  ASSERT_TRUE(walk && worker);
  std::vector<UnlhaItemInfo> items;
  UnlhaItemInfo item;
  for (int found = UnlhaFindFirst(*walk, item); found == 0; found = UnlhaFindNext(*walk, item)) items.push_back(item);
  ASSERT_EQ(items.size(), sizes.size());
  std::vector<std::size_t> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  for (const std::size_t i : {4, 5, 0, 1, 2}) order.push_back(i);
  for (const std::size_t i : order) {
    SCOPED_TRACE(items[i].name);
    ASSERT_EQ(UnlhaFindAt(*worker, items[i].position, items[i].end), 0);
    std::string data;
    ASSERT_EQ(UnlhaExtractMem(*worker,
                              [&](const std::uint8_t* bytes, std::size_t size) {
                                data.append(reinterpret_cast<const char*>(bytes), size);
                                return true;
                              }),
              0);
    EXPECT_TRUE(data == ReadFile(files[i]));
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

// An -lh5- block written symbol by symbol with the code tables given, whole or not: the damage no
// encoder makes. A table is its code lengths, or one symbol sent alone.
struct LhTable {
  std::vector<std::uint8_t> lengths;
  int alone = -1;
};
struct LhToken {
  unsigned symbol;  // a byte, or 256 + length - 3 of a match
  unsigned distance = 0;
};

class CLhBits {
 public:
  void Put(unsigned bits, unsigned value) {
    for (unsigned i = bits; i-- > 0;) {
      if (count_++ % 8 == 0) bytes_ += '\0';
      bytes_.back() = static_cast<char>(bytes_.back() | ((value >> i) & 1) << (7 - (count_ - 1) % 8));
    }
  }
  // The canonical codes of the lengths, as every reader assigns them: by length, then by symbol.
  static std::vector<std::pair<unsigned, unsigned>> Codes(const std::vector<std::uint8_t>& lengths) {
    std::vector<std::pair<unsigned, unsigned>> codes(lengths.size());
    unsigned code = 0;
    for (unsigned bits = 1; bits <= 16; ++bits, code <<= 1)
      for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] == bits) codes[s] = {code++, bits};
    return codes;
  }
  void PutSymbol(const LhTable& table, unsigned symbol) {
    if (table.alone >= 0) return;
    const auto [code, bits] = Codes(table.lengths).at(symbol);
    Put(bits, code);
  }
  // The code-length and position tables' own form: three bits, 7 and a run of ones for longer.
  void PutSmall(const LhTable& table, unsigned countBits, std::size_t zerosAfter) {
    Put(countBits, table.alone >= 0 ? 0 : static_cast<unsigned>(table.lengths.size()));
    if (table.alone >= 0) return Put(countBits, static_cast<unsigned>(table.alone));
    for (std::size_t i = 0; i < table.lengths.size();) {
      const unsigned length = table.lengths[i++];
      Put(3, std::min(length, 7u));
      for (unsigned k = 7; k < length; ++k) Put(1, 1);
      if (length >= 7) Put(1, 0);
      if (i == zerosAfter) {
        unsigned zeros = 0;
        while (zeros < 3 && i < table.lengths.size() && table.lengths[i] == 0) ++zeros, ++i;
        Put(2, zeros);
      }
    }
  }
  std::string bytes_;

 private:
  unsigned count_ = 0;
};

std::string Lh5Block(const LhTable& lengthCode, const LhTable& symbolCode, const LhTable& positionCode,
                     const std::vector<LhToken>& tokens) {
  CLhBits out;
  out.Put(16, static_cast<unsigned>(tokens.size()));
  out.PutSmall(lengthCode, 5, 3);
  out.Put(9, symbolCode.alone >= 0 ? 0 : static_cast<unsigned>(symbolCode.lengths.size()));
  if (symbolCode.alone >= 0) out.Put(9, static_cast<unsigned>(symbolCode.alone));
  const auto& lengths = symbolCode.lengths;
  for (std::size_t i = 0; symbolCode.alone < 0 && i < lengths.size();) {
    if (lengths[i] != 0) {
      out.PutSymbol(lengthCode, lengths[i++] + 2u);
      continue;
    }
    std::size_t zeros = 0;
    while (i + zeros < lengths.size() && lengths[i + zeros] == 0) ++zeros;
    if (zeros >= 20) {
      out.PutSymbol(lengthCode, 2);
      out.Put(9, static_cast<unsigned>(zeros - 20));
    } else if (zeros >= 3) {
      zeros = std::min<std::size_t>(zeros, 18);
      out.PutSymbol(lengthCode, 1);
      out.Put(4, static_cast<unsigned>(zeros - 3));
    } else {
      zeros = 1;
      out.PutSymbol(lengthCode, 0);
    }
    i += zeros;
  }
  out.PutSmall(positionCode, 4, 0);
  for (const LhToken& token : tokens) {
    out.PutSymbol(symbolCode, token.symbol);
    if (token.symbol < 256) continue;
    const unsigned back = token.distance - 1;
    const unsigned slot = back == 0 ? 0 : 32 - static_cast<unsigned>(__builtin_clz(back));
    out.PutSymbol(positionCode, slot);
    if (slot > 1) out.Put(slot - 1, back - (1u << (slot - 1)));
  }
  return out.bytes_;
}

// The bytes the tokens stand for, after the window's spaces.
std::string Expanded(const std::vector<LhToken>& tokens) {
  std::string out;
  for (const LhToken& token : tokens) {
    if (token.symbol < 256) out += static_cast<char>(token.symbol);
    for (unsigned k = 0; token.symbol >= 256 && k < token.symbol - 253; ++k)
      out += token.distance > out.size() ? ' ' : out[out.size() - token.distance];
  }
  return out;
}

// An archive of one -lh5- member under a level 0 header.
std::string Lh0Archive(const std::string& data, const std::string& compressed) {
  std::string header = "-lh5-";
  const auto u32 = [&header](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header += static_cast<char>(v >> (8 * i));
  };
  u32(static_cast<std::uint32_t>(compressed.size()));
  u32(static_cast<std::uint32_t>(data.size()));
  u32(0x5A210000);  // 2025-01-01
  header += std::string("\x20\x00\x05x.txt", 8);
  const std::uint16_t crc = LhaCrc16(0, data.data(), data.size());
  header += static_cast<char>(crc & 0xFF);
  header += static_cast<char>(crc >> 8);
  unsigned sum = 0;
  for (const char c : header) sum += static_cast<unsigned char>(c);
  return static_cast<char>(header.size()) + std::string(1, static_cast<char>(sum)) + header + compressed +
         std::string(1, '\0');
}

// Damage in a code table where no code the block reads goes through the damaged part: a table sent as
// lengths must be a whole code, else the member is damaged; a symbol sent alone is judged where it is
// used. Where the peers agree, theirs is the verdict; where they part, one of them gives it: lhasa passes
// tables that are not whole where the block reads no code they lack, and 7zz refuses a code-length
// code of one symbol past its table that the block never reads. Every sound member gives its bytes back.
TEST(LhaReader, DamagedCodeTablesHaveOneVerdict) {
  PARVEL_REQUIRE_TOOL("lha");
  PARVEL_REQUIRE_TOOL("7zz");
  std::vector<LhToken> literals;
  for (int i = 0; i < 320; ++i) literals.push_back({i % 3 == 0 ? 97u : 98u});
  std::vector<std::uint8_t> ab(99, 0);  // 'a' and 'b', one bit each
  ab[97] = ab[98] = 1;
  std::vector<std::uint8_t> abShort = ab;  // and one more that nothing uses, in a code left short
  abShort[98] = 2;
  abShort.push_back(3);
  // A window's worth of bytes, then a match back the whole window and one just inside it.
  std::vector<LhToken> matches(8192, LhToken{97});
  for (std::size_t i = 0; i < matches.size(); i += 3) matches[i].symbol = 98;
  matches.push_back({256, 8192});
  matches.push_back({256 + 7, 8191});
  const std::vector<LhToken> onlyA(100, LhToken{97});
  std::vector<std::uint8_t> abMatch(264, 0);
  abMatch[97] = abMatch[98] = 2;
  abMatch[256] = abMatch[263] = 2;
  std::vector<std::uint8_t> farSlots(14, 0);
  farSlots[13] = 1;
  farSlots[12] = 1;
  const LhTable zeroRuns{{0, 0, 1, 1}};  // the lengths' own code: runs of 20 and more zeros, length 1
  const LhTable allLengths{{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5}};
  const struct {
    const char* what;
    LhTable lengthCode, symbolCode, positionCode;
    const std::vector<LhToken>& tokens;
    bool sound;
    const char* peerApart = "";  // the peer whose verdict differs
  } cases[] = {
      {"whole tables", zeroRuns, {ab}, {{1, 1}}, literals, true},
      {"an unused position code of one symbol", zeroRuns, {ab}, {{}, 0}, literals, true},
      {"an unused position code of one symbol past the window", zeroRuns, {ab}, {{}, 15}, literals, true},
      {"an unused position code left short", zeroRuns, {ab}, {{1, 2}}, literals, false, "lha"},
      {"an unused position code of no symbols", zeroRuns, {ab}, {{0, 0}}, literals, false, "lha"},
      {"an unused position code overfull", zeroRuns, {ab}, {{1, 1, 1}}, literals, false, "lha"},
      {"an unused position code of more lengths than the window has",
       zeroRuns,
       {ab},
       {std::vector<std::uint8_t>(15, 4)},
       literals,
       false},
      {"a character code left short in a character never used", allLengths, {abShort}, {{}, 0}, literals, false, "lha"},
      {"a code-length code left short", {{0, 0, 1, 2}}, {ab}, {{}, 0}, literals, false, "lha"},
      {"an unused code-length code of one symbol past its table", {{}, 25}, {{}, 97}, {{}, 0}, onlyA, true, "7zz"},
      {"a character code of one symbol past its table", {{}, 0}, {{}, 510}, {{}, 0}, literals, false},
      {"a match the whole window back", allLengths, {abMatch}, {farSlots}, matches, true},
      {"a match through a position symbol past the window", allLengths, {abMatch}, {{}, 14}, matches, false},
  };
  const std::string dir = MakeDir("tables");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = Expanded(c.tokens);
    const std::string archive = dir + "/t.lzh";
    WriteFile(archive, Lh0Archive(data, Lh5Block(c.lengthCode, c.symbolCode, c.positionCode, c.tokens)));
    const auto listed = ReadAll(archive);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].extracted, c.sound ? 0 : UnlhaResult::kDataError);
    if (c.sound) {
      EXPECT_TRUE(listed[0].data == data);
    }
    std::string said;
    const bool lhasaSound = RunTool({"lha", "t", archive}, &said) == 0 && said.find("Tested") != std::string::npos;
    EXPECT_EQ(lhasaSound, c.sound == (std::string(c.peerApart) != "lha")) << said;
    EXPECT_EQ(RunTool({"7zz", "t", archive}) == 0, c.sound == (std::string(c.peerApart) != "7zz"));
  }
}

// A stream that needs more bits than its member holds is damaged, even where the zeros read past its
// end decode to the very bytes (and CRC) it stands for: here its last codes are all "a", the code 0.
TEST(LhaReader, AStreamCutShortIsDamagedWhereTheMissingBitsWouldBeZeros) {
  std::vector<LhToken> tokens{{98}};
  tokens.resize(1 + 200, LhToken{97});
  std::vector<std::uint8_t> ab(99, 0);
  ab[97] = ab[98] = 1;
  const std::string data = Expanded(tokens);
  const std::string whole = Lh5Block({{0, 0, 1, 1}}, {ab}, {{}, 0}, tokens);
  const std::size_t lastOne = whole.find_last_not_of('\0') + 1;
  ASSERT_LT(lastOne + 20, whole.size());
  const struct {
    const char* what;
    std::size_t kept;
    int extracted;
  } cases[] = {
      {"the whole stream", whole.size(), 0},
      {"all but its last byte", whole.size() - 1, UnlhaResult::kDataError},
      {"up to its last byte that is not zero", lastOne, UnlhaResult::kDataError},
  };
  const std::string archive = MakeDir("cut") + "/t.lzh";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(archive, Lh0Archive(data, whole.substr(0, c.kept)));
    const auto listed = ReadAll(archive);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].extracted, c.extracted);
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
