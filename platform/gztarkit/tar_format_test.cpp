/*
 * Exercises reading and writing of tar archives by round trips through real tools: command line
 * tar programs write archives that the reader walks, and the writer's archive is listed and
 * unpacked by tar. Most tests build on a small tree of files that the fixture makes afresh, and
 * collect a whole archive into maps by name before checking it. The sweep over sizes drives the
 * reader directly instead, because it must pick the read mode and ask about damage. Failures are
 * provoked by cutting an archive short and by writing to a device that is always full.
 */
#include "platform/gztarkit/tar_format.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "testing/test_env.h"

namespace {

using namespace gtkit;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// Both maps are keyed by the name as read, so when an archive holds a name twice the later entry
// replaces the earlier one.
struct Walked {
  int result = -1;
  std::map<std::string, TarEntry> entries;
  std::map<std::string, std::string> data;
};

// A walk that went well ends with 1, Next's answer after the last entry, not with kOk. Any other
// result is the first error from Open, Next or ReadData, and the entry whose data failed is left
// out of the maps.
Walked Walk(const std::string& path) {
  Walked walked;
  TarReader reader;
  walked.result = reader.Open(path);
  if (walked.result != kOk) return walked;
  TarEntry entry;
  while ((walked.result = reader.Next(entry)) == kOk) {
    std::string bytes;
    walked.result = reader.ReadData([&](const unsigned char* data, std::size_t size) {
      bytes.append(reinterpret_cast<const char*>(data), size);
      return true;
    });
    if (walked.result != kOk) return walked;
    walked.entries[entry.name] = entry;
    walked.data[entry.name] = bytes;
  }
  return walked;
}

class TarFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = MakeDir("tree");
    MakeDir("tree/sub");
    WriteFile(tree + "/sub/a.txt", "alpha\n");
    // 120 + 1 + 110 + 4 = 235 bytes. The last part alone is 114 bytes, more than the 100 of a
    // header's name field, so splitting at the slash cannot make it fit.
    longName = std::string(120, 'n') + "/" + std::string(110, 'm') + ".txt";
    MakeDir("tree/" + std::string(120, 'n'));
    WriteFile(tree + "/" + longName, "long\n");
    WriteFile(tree + "/gr\xC3\xBC\xC3\x9F.txt", "utf8\n");
    // Set explicitly so that the mode checked later does not depend on the umask.
    chmod((tree + "/sub/a.txt").c_str(), 0640);
    symlink("sub/a.txt", (tree + "/link").c_str());
  }
  std::string tree;
  std::string longName;
};

TEST_F(TarFiles, ReadsEveryFormatBsdtarWrites) {
  PARVEL_REQUIRE_TOOL("bsdtar");
  for (const char* format : {"gnutar", "ustar", "pax"}) {
    const std::string archive = MakeDir(std::string("out-") + format) + "/t.tar";
    // ustar cannot hold the long name; leave it out there.
    std::vector<std::string> argv{"bsdtar", "--format", format, "-cf",
                                  archive,  "sub",      "link", "gr\xC3\xBC\xC3\x9F.txt"};
    if (std::string(format) != "ustar") argv.push_back(longName);
    ASSERT_EQ(RunTool(argv, nullptr, tree), 0) << format;
    const Walked walked = Walk(archive);
    EXPECT_EQ(walked.result, 1) << format;
    ASSERT_TRUE(walked.entries.count("sub/a.txt")) << format;
    EXPECT_EQ(walked.data.at("sub/a.txt"), "alpha\n");
    EXPECT_EQ(walked.entries.at("sub/a.txt").mode, 0640u);
    EXPECT_EQ(walked.entries.at("sub/a.txt").size, 6u);
    EXPECT_NE(walked.entries.at("sub/a.txt").headerChecksum, 0u);
    // The reader keeps the slash that bsdtar stores after a folder's name, so the key has it too.
    // Naming only sub on the command line brings in the file below it as well.
    EXPECT_EQ(walked.entries.at("sub/").kind, TarKind::Folder) << format;
    EXPECT_EQ(walked.entries.at("link").kind, TarKind::SymbolicLink);
    EXPECT_EQ(walked.entries.at("link").linkTarget, "sub/a.txt");
    EXPECT_TRUE(walked.entries.count("gr\xC3\xBC\xC3\x9F.txt")) << format;
    if (std::string(format) != "ustar") {
      EXPECT_EQ(walked.data.at(longName), "long\n") << format;
    }
  }
}

TEST_F(TarFiles, HardLinksAndTruncation) {
  ASSERT_EQ(link((tree + "/sub/a.txt").c_str(), (tree + "/hard").c_str()), 0);
  const std::string archive = MakeDir("out") + "/t.tar";
  // The order matters: the first name met is stored with the data, and the second becomes the link
  // to it.
  ASSERT_EQ(RunTool({"tar", "-cf", archive, "sub/a.txt", "hard"}, nullptr, tree), 0);
  const Walked walked = Walk(archive);
  EXPECT_EQ(walked.result, 1);
  EXPECT_EQ(walked.entries.at("hard").kind, TarKind::HardLink);
  EXPECT_EQ(walked.entries.at("hard").linkTarget, "sub/a.txt");

  const std::string whole = ReadFile(archive);
  const std::string cut = MakeDir("cut") + "/t.tar";
  // When the file's header is the first block, 100 ends inside that header, 515 leaves 3 of the 6
  // data bytes, and 700 holds all the data but not the padding up to 1024.
  for (std::size_t length : {std::size_t{100}, std::size_t{512} + 3, std::size_t{700}}) {
    WriteFile(cut, whole.substr(0, length));
    const Walked damaged = Walk(cut);
    EXPECT_NE(damaged.result, 1) << "cut at " << length;
    EXPECT_NE(damaged.result, kOk) << "cut at " << length;
  }
}

TEST_F(TarFiles, Latin1NamesBecomeUtf8) {
  const std::string latin1 = MakeDir("latin1");
  // A lone 0xE9 is no valid UTF-8, so the name must go through the reader's Latin-1 fallback,
  // which turns it into the two bytes C3 A9.
  WriteFile(latin1 + "/caf\xE9", "x");
  const std::string archive = MakeDir("out") + "/l.tar";
  ASSERT_EQ(RunTool({"tar", "-cf", archive, "caf\xE9"}, nullptr, latin1), 0);
  const Walked walked = Walk(archive);
  EXPECT_EQ(walked.result, 1);
  EXPECT_TRUE(walked.entries.count("caf\xC3\xA9"));
}

TEST_F(TarFiles, WritesGnuTarThatTarReads) {
  const std::string archive = MakeDir("out") + "/w.tar";
  const int fd = open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  {
    TarWriter writer;
    ASSERT_EQ(writer.Open(fd), kOk);
    // AddFromDisk does not descend into folders: this stores the folder's header alone, and its
    // file needs a call of its own.
    EXPECT_EQ(writer.AddFromDisk(tree + "/sub", "sub", nullptr), kOk);
    EXPECT_EQ(writer.AddFromDisk(tree + "/sub/a.txt", "sub/a.txt", nullptr), kOk);
    EXPECT_EQ(writer.AddFromDisk(tree + "/" + longName, longName, nullptr), kOk);
    EXPECT_EQ(writer.AddFromDisk(tree + "/link", "link", nullptr), kOk);
    EXPECT_EQ(writer.AddFromDisk(tree + "/gr\xC3\xBC\xC3\x9F.txt", "gr\xC3\xBC\xC3\x9F.txt", nullptr), kOk);
    // The lookup fails before a header is written, so the archive stays whole and can still be
    // closed with kOk.
    EXPECT_EQ(writer.AddFromDisk(tree + "/missing", "missing", nullptr), kNotFound);
    EXPECT_EQ(writer.Close(), kOk);
  }
  close(fd);
  const std::string bytes = ReadFile(archive);
  ASSERT_GE(bytes.size(), 512u);
  // The length is given because the eight bytes end in a NUL, which a plain C string would drop.
  EXPECT_EQ(bytes.substr(257, 8), std::string("ustar  \0", 8));
  std::string listing;
  ASSERT_EQ(RunTool({"tar", "-tf", archive}, &listing), 0);
  EXPECT_NE(listing.find(longName), std::string::npos);
  EXPECT_NE(listing.find("gr\xC3\xBC\xC3\x9F.txt"), std::string::npos);
  const std::string out = MakeDir("extracted");
  ASSERT_EQ(RunTool({"tar", "-xf", archive, "-C", out}), 0);
  EXPECT_EQ(ReadFile(out + "/sub/a.txt"), "alpha\n");
  EXPECT_EQ(ReadFile(out + "/" + longName), "long\n");
}

// Sizes around every block the reading path has (512-byte records, the 2 KiB header block, the 64 KiB
// chunk, the 1 MiB data block), written by bsdtar and GNU tar, come back byte for byte, in the
// walk's data mode and its header mode alike.
TEST_F(TarFiles, SizesAroundEveryBlockReadBackExact) {
  PARVEL_REQUIRE_TOOL("bsdtar");
  const std::string src = MakeDir("sweep");
  std::string random(1024 * 1024 + 8, '\0');
  unsigned state = 12345;
  // Takes bits 23 to 30 of the state. The low bits of such a generator repeat after a few steps;
  // these do not within the buffer, so a block delivered twice or out of place shows up as a
  // difference.
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
  std::vector<std::string> names;
  std::map<std::string, std::size_t> sizes;
  for (std::size_t boundary : {std::size_t{512}, std::size_t{2048}, std::size_t{64 * 1024}, std::size_t{1024 * 1024}})
    for (int delta : {-2, -1, 0, 1, 8}) {
      // A negative delta wraps in unsigned arithmetic and still gives the right size: 512 with -2
      // is 510.
      const std::size_t size = boundary + delta;
      names.push_back("s" + std::to_string(size));
      sizes[names.back()] = size;
      WriteFile(src + "/" + names.back(), random.substr(0, size));
    }
  const struct {
    const char* maker;
    std::vector<std::string> argv;
  } makers[] = {{"bsdtar", {"bsdtar", "-cf"}}, {"GNU tar", {"tar", "-cf"}}};
  for (const auto& maker : makers) {
    SCOPED_TRACE(maker.maker);
    const std::string archive = MakeDir("sweep-out") + "/s.tar";
    std::vector<std::string> argv = maker.argv;
    argv.push_back(archive);
    argv.insert(argv.end(), names.begin(), names.end());
    ASSERT_EQ(RunTool(argv, nullptr, src), 0);
    for (const auto use : {TarReader::Use::Data, TarReader::Use::Headers}) {
      TarReader reader;
      ASSERT_EQ(reader.Open(archive, use), kOk);
      TarEntry entry;
      std::size_t seen = 0;
      int result;
      while ((result = reader.Next(entry)) == kOk) {
        std::string bytes;
        ASSERT_EQ(reader.ReadData([&](const unsigned char* data, std::size_t size) {
          bytes.append(reinterpret_cast<const char*>(data), size);
          return true;
        }),
                  kOk);
        ASSERT_TRUE(sizes.count(entry.name)) << entry.name;
        // Compared as a bool so that a mismatch prints the entry's name, not up to a megabyte of
        // bytes.
        EXPECT_TRUE(bytes == random.substr(0, sizes[entry.name])) << entry.name;
        ++seen;
      }
      EXPECT_EQ(result, 1);
      EXPECT_FALSE(reader.Damaged());
      // Without the count, a walk that silently lost entries would pass.
      EXPECT_EQ(seen, names.size());
    }
  }
}

TEST_F(TarFiles, AWriteOnAFullDiskIsNamedSo) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  WriteFile(tree + "/big.bin", std::string(200000, 'b'));
  {
    TarWriter writer;
    // Opening succeeds even here, since no bytes go out before the first header.
    ASSERT_EQ(writer.Open(full), kOk);
    const int added = writer.AddFromDisk(tree + "/big.bin", "big.bin", nullptr);
    const int closed = writer.Close();
    // The library gathers output into blocks, so the failure may surface while adding or only on
    // closing; the first error is the one checked.
    EXPECT_EQ(added == kOk ? closed : added, kDiskFull);
  }
  close(full);
}

}  // namespace
