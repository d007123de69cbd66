// The reading side against archives written by real peers, and against hand-made hostile ones.
#include "platform/zipkit/unzip_command.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/winbase/callback_codes.h"
#include "platform/zipkit/unzip_test_support.h"
#include "platform/zipkit/zip_crypto.h"
#include "platform/zipkit/zip_dos_time.h"
#include "platform/zipkit/zip_format.h"
#include "platform/zipkit/zip_names.h"
#include "platform/zipkit/zip_result.h"
#include "testing/fifo_guard.h"
#include "testing/hostile_names.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;
using unzip_test::RawMember;

std::string Pseudorandom(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>("abcdefghij \n0123"[(x >> 16) & 15]);
  }
  return s;
}

// The tree every peer archives: text, a larger file, an empty file, awkward names.
std::string MakeTree() {
  std::string root = MakeDir("src");
  WriteFile(root + "/tree/a.txt", "hello\n");
  WriteFile(root + "/tree/sub/big.bin", Pseudorandom(300000, 7));
  // Bytes of every value that no code shortens, then text: the writers store runs of it as they stand.
  std::string noise(200000, '\0');
  unsigned x = 9;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 23);
  }
  WriteFile(root + "/tree/sub/noise.bin", noise + Pseudorandom(50000, 8));
  WriteFile(root + "/tree/sub/empty", "");
  WriteFile(root + "/tree/name with blanks, comma.txt", "blanks\n");
  WriteFile(root + "/tree/\xc3\xbcn\xc3\xaf.txt", "unicode\n");
  return root;
}

struct PeerCase {
  const char* label;
  const char* tool;
  std::vector<std::string> args;  // archive path appended by the test where "@" stands
  const char* password;
};

std::vector<std::string> WithArchive(const std::vector<std::string>& args, const std::string& archive) {
  std::vector<std::string> out;
  for (const std::string& a : args) out.push_back(a == "@" ? archive : a);
  return out;
}

const char* kPythonDescriptors =
    "import sys, zipfile, os\n"
    "class Pipe:\n"
    "  def __init__(s, f): s.f = f\n"
    "  def write(s, b): return s.f.write(b)\n"
    "  def flush(s): s.f.flush()\n"
    "out = open(sys.argv[1], 'wb')\n"
    "z = zipfile.ZipFile(Pipe(out), 'w', zipfile.ZIP_DEFLATED)\n"
    "for d, _, fs in os.walk('tree'):\n"
    "  for f in fs: z.write(os.path.join(d, f))\n"
    "z.close(); out.close()\n";

TEST(UnzipPeers, ListsExtractsAndTestsWhatEachPeerWrites) {
  const std::vector<PeerCase> cases = {
      {"zip deflate", "zip", {"zip", "-qr", "@", "tree"}, nullptr},
      {"zip store", "zip", {"zip", "-qr0", "@", "tree"}, nullptr},
      {"zip zipcrypto", "zip", {"zip", "-qr", "-P", "pass word", "@", "tree"}, "pass word"},
      {"7zz deflate64", "7zz", {"7zz", "a", "-tzip", "-mm=Deflate64", "@", "tree"}, nullptr},
      {"7zz zipcrypto", "7zz", {"7zz", "a", "-tzip", "-pSecret", "-mem=ZipCrypto", "@", "tree"}, "Secret"},
      {"7zz aes128", "7zz", {"7zz", "a", "-tzip", "-pSecret", "-mem=AES128", "@", "tree"}, "Secret"},
      {"7zz aes192", "7zz", {"7zz", "a", "-tzip", "-pSecret", "-mem=AES192", "@", "tree"}, "Secret"},
      {"7zz aes256 deflate64",
       "7zz",
       {"7zz", "a", "-tzip", "-pSecret", "-mem=AES256", "-mm=Deflate64", "@", "tree"},
       "Secret"},
      {"bsdtar", "bsdtar", {"bsdtar", "--format", "zip", "-cf", "@", "tree"}, nullptr},
      {"python descriptors", "python3", {"python3", "-c", kPythonDescriptors, "@"}, nullptr},
  };
  std::string src = MakeTree();
  auto expected = unzip_test::TreeFiles(src + "/tree");
  for (const PeerCase& c : cases) {
    SCOPED_TRACE(c.label);
    PARVEL_REQUIRE_TOOL(c.tool);
    std::string archive = MakeDir("archives") + "/peer.zip";
    ASSERT_EQ(RunTool(WithArchive(c.args, archive), nullptr, src), 0);

    int rc = -1;
    auto members = unzip_test::List(archive, &rc);
    ASSERT_EQ(rc, 0);
    bool sawBig = false;
    for (const UnzipMemberInfo& m : members) {
      if (m.name == "tree/sub/big.bin") {
        sawBig = true;
        EXPECT_EQ(m.uncompressedSize, 300000u);
        EXPECT_EQ((m.attributes & kUnzipMemberEncrypted) != 0, c.password != nullptr);
      }
      if (!m.name.empty() && m.name.back() == '/') {
        EXPECT_TRUE(m.attributes & 0x10) << m.name;
      }
    }
    EXPECT_TRUE(sawBig);

    std::string out = MakeDir("out");
    unzip_test::Extract b(archive, "*.*", out);
    b.b.decryptFlag = c.password != nullptr;
    b.b.lpszDecryptCode = c.password;
    ASSERT_EQ(b.Run(), 0);
    EXPECT_EQ(unzip_test::TreeFiles(out + "/tree"), expected);

    unzip_test::Extract t(archive, nullptr, "");
    t.b.testFlag = 1;
    t.b.decryptFlag = c.password != nullptr;
    t.b.lpszDecryptCode = c.password;
    EXPECT_EQ(t.Run(), 0);
  }
}

TEST(UnzipPeers, WrongOrMissingPasswordGives44AndLeavesNoFile) {
  struct Case {
    const char* label;
    const char* tool;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"zipcrypto", "zip", {"zip", "-qr", "-P", "right", "@", "tree"}},
      {"aes256", "7zz", {"7zz", "a", "-tzip", "-pright", "-mem=AES256", "@", "tree"}},
  };
  std::string src = MakeTree();
  for (const Case& c : cases) {
    PARVEL_REQUIRE_TOOL(c.tool);
    std::string archive = MakeDir("archives") + "/locked.zip";
    ASSERT_EQ(RunTool(WithArchive(c.args, archive), nullptr, src), 0);
    for (const char* password : {"wrong", ""}) {
      SCOPED_TRACE(std::string(c.label) + " / '" + password + "'");
      std::string out = MakeDir("out");
      unzip_test::Extract b(archive, "tree/sub/big.bin", out);
      b.b.decryptFlag = *password != 0;
      b.b.lpszDecryptCode = password;
      EXPECT_EQ(b.Run(), 44);
      EXPECT_TRUE(unzip_test::TreeFiles(out).empty());
      b.b.testFlag = 1;
      EXPECT_EQ(b.Run(), 44);
    }
  }
}

TEST(UnzipPeers, WrongPasswordPassingTheZipCryptoCheckByteStillGives44) {
  PARVEL_REQUIRE_TOOL("zip");
  std::string src = MakeDir("src");
  WriteFile(src + "/one.txt", Pseudorandom(5000, 11));
  std::string archive = MakeDir("archives") + "/zc.zip";
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "right", archive, "one.txt"}, nullptr, src), 0);
  // Find a wrong password whose decrypted header ends in the right check byte (1 in 256 do).
  std::string bytes = ReadFile(archive);
  zipfmt::LocalHeader local;
  ASSERT_TRUE(zipfmt::ParseLocalHeader(reinterpret_cast<const unsigned char*>(bytes.data()), &local));
  std::size_t headerAt = zipfmt::kLocalHeaderSize + local.nameLength + local.extraLength;
  std::uint8_t check =
      static_cast<std::uint8_t>((local.flags & zipfmt::kFlagDataDescriptor) ? local.dosTime >> 8 : local.crc32 >> 24);
  std::string password;
  for (int i = 0; i < 100000 && password.empty(); ++i) {
    std::string candidate = "wrong" + std::to_string(i);
    zipcrypto::ZipCryptoKeys keys(candidate);
    unsigned char header[zipcrypto::kZipCryptoHeaderSize];
    std::memcpy(header, bytes.data() + headerAt, sizeof header);
    if (keys.CheckHeader(header, check)) password = candidate;
  }
  ASSERT_FALSE(password.empty());
  std::string out = MakeDir("out");
  unzip_test::Extract b(archive, nullptr, out);
  b.b.decryptFlag = 1;
  b.b.lpszDecryptCode = password.c_str();
  EXPECT_EQ(b.Run(), 44);
  EXPECT_FALSE(fs::exists(out + "/one.txt"));
}

// The right password passes the verifier, so a code that does not match is damage, not a password.
TEST(UnzipPeers, TamperedAesDataFailsAuthenticationAsBadCrc) {
  PARVEL_REQUIRE_TOOL("7zz");
  std::string src = MakeDir("src");
  WriteFile(src + "/one.bin", Pseudorandom(100000, 12));
  std::string archive = MakeDir("archives") + "/aes.zip";
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mx=0", "-pright", "-mem=AES256", archive, "one.bin"}, nullptr, src), 0);
  std::string bytes = ReadFile(archive);
  bytes[bytes.size() / 2] ^= 0x01;
  WriteFile(archive, bytes);
  std::string out = MakeDir("out");
  unzip_test::Extract b(archive, nullptr, out);
  b.b.decryptFlag = 1;
  b.b.lpszDecryptCode = "right";
  EXPECT_EQ(b.Run(), 39);
  EXPECT_FALSE(fs::exists(out + "/one.bin"));
  b.b.testFlag = 1;
  EXPECT_EQ(b.Run(), 39);
}

TEST(UnzipPeers, SplitArchiveAndItsMissingVolume) {
  PARVEL_REQUIRE_TOOL("zip");
  std::string src = MakeDir("src");
  WriteFile(src + "/tree/one.bin", Pseudorandom(200000, 1));
  WriteFile(src + "/tree/two.bin", Pseudorandom(150000, 2));
  std::string dir = MakeDir("split");
  ASSERT_EQ(RunTool({"zip", "-qr0", "-s", "64k", dir + "/set.zip", "tree"}, nullptr, src), 0);
  ASSERT_TRUE(fs::exists(dir + "/set.z01"));
  auto members = unzip_test::List(dir + "/set.zip");
  EXPECT_EQ(members.size(), 3u);
  std::string out = MakeDir("out");
  unzip_test::Extract b(dir + "/set.zip", "*.*", out);
  ASSERT_EQ(b.Run(), 0);
  EXPECT_EQ(unzip_test::TreeFiles(out), unzip_test::TreeFiles(src));

  fs::rename(dir + "/set.z02", dir + "/set.z02.away");
  std::int64_t count = 0;
  EXPECT_EQ(unzip_test::Count(dir + "/set.zip", &count), 9);
}

TEST(UnzipPeers, NumberedPiecesOfOneArchive) {
  PARVEL_REQUIRE_TOOL("7zz");
  std::string src = MakeDir("src");
  WriteFile(src + "/tree/one.bin", Pseudorandom(200000, 3));
  std::string dir = MakeDir("pieces");
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mx=0", "-v50k", dir + "/p.zip", "tree"}, nullptr, src), 0);
  ASSERT_TRUE(fs::exists(dir + "/p.zip.002"));
  std::string out = MakeDir("out");
  unzip_test::Extract b(dir + "/p.zip.001", "*.*", out);
  ASSERT_EQ(b.Run(), 0);
  EXPECT_EQ(unzip_test::TreeFiles(out), unzip_test::TreeFiles(src));
}

TEST(UnzipPeers, Zip64CountsAndStreamedMembers) {
  PARVEL_REQUIRE_TOOL("python3");
  std::string dir = MakeDir("z64");
  // More members than the 16-bit count holds: only the Zip64 end record has the real count.
  const char* script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)\n"
      "for i in range(66000): z.writestr('m/%05d' % i, str(i))\n"
      "with z.open('forced', 'w', force_zip64=True) as f: f.write(b'x' * 1000)\n"
      "z.close()\n";
  ASSERT_EQ(RunTool({"python3", "-c", script, dir + "/many.zip"}), 0);
  std::int64_t count = 0;
  ASSERT_EQ(unzip_test::Count(dir + "/many.zip", &count), 0);
  EXPECT_EQ(count, 66001);
  std::string out = MakeDir("out");
  unzip_test::Extract b(dir + "/many.zip", "m/65999 forced", out);
  ASSERT_EQ(b.Run(), 0);
  EXPECT_EQ(ReadFile(out + "/m/65999"), "65999");
  EXPECT_EQ(ReadFile(out + "/forced"), std::string(1000, 'x'));

  // Info-ZIP streaming from standard input writes a Zip64 data descriptor.
  PARVEL_REQUIRE_TOOL("zip");
  ASSERT_EQ(RunTool({"zip", "-q", dir + "/stream.zip", "-"}), 0);
  unzip_test::Extract t(dir + "/stream.zip", nullptr, "");
  t.b.testFlag = 1;
  EXPECT_EQ(t.Run(), 0);
}

TEST(UnzipZip64, OffsetsPastFourGigabytes) {
  // The archive starts 4 GiB into a sparse file: every offset needs its Zip64 form.
  const std::uint64_t base = (1ull << 32) + 4096;
  RawMember far;
  far.name = "far.txt";
  far.plain = far.data = "beyond the 32-bit offsets";
  std::string bytes = unzip_test::BuildArchive({far}, "", base);
  std::string path = MakeDir("sparse") + "/far.zip";
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(base));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  auto members = unzip_test::List(path);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "far.txt");
  std::string dest = MakeDir("out");
  unzip_test::Extract b(path, nullptr, dest);
  ASSERT_EQ(b.Run(), 0);
  EXPECT_EQ(ReadFile(dest + "/far.txt"), "beyond the 32-bit offsets");
  PARVEL_REQUIRE_TOOL("unzip");
  EXPECT_EQ(RunTool({"unzip", "-tq", path}), 0);  // the fixture itself is sound
}

TEST(UnzipPeers, LongCommentThroughLengthAndText) {
  PARVEL_REQUIRE_TOOL("python3");
  std::string dir = MakeDir("comment");
  const char* script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "z.writestr('a', 'a')\n"
      "z.comment = (b'0123456789' * 6554)[:65535]\n"
      "z.close()\n";
  ASSERT_EQ(RunTool({"python3", "-c", script, dir + "/c.zip"}), 0);
  std::string path = dir + "/c.zip";
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.Function = UnzipFunction::CommentLength;
  b.lpszZIPFile = path.c_str();
  b.returnCount = 2047;
  ASSERT_EQ(RunUnzipCommand(&b), 0);
  ASSERT_EQ(b.returnCount, 65535);
  std::string buffer(65536, 'x');
  UnzipCommandBlock t{};
  t.size = sizeof t;
  t.Function = UnzipFunction::CommentText;
  t.lpszZIPFile = path.c_str();
  t.returnCount = 65535;
  t.lpszReturnString = buffer.data();
  ASSERT_EQ(RunUnzipCommand(&t), 0);
  std::string expected;
  while (expected.size() < 65535) expected += "0123456789";
  expected.resize(65535);
  EXPECT_EQ(std::string(buffer.c_str()), expected);
}

// --- hand-made archives ---

std::string Write(const std::string& name, const std::string& bytes) {
  std::string path = parvel_test::ScratchDir() + "/made/" + name;
  WriteFile(path, bytes);
  return path;
}

RawMember Stored(const std::string& name, const std::string& plain) {
  RawMember m;
  m.name = name;
  m.plain = plain;
  m.data = plain;
  return m;
}

// Bytes before the archive (a stub) shift every offset; bytes after it (padding, a signature) move
// the end record away from the end of the file; both at once must still be read.
TEST(UnzipListing, BytesBeforeAndAfterTheArchive) {
  const std::string archive = unzip_test::BuildArchive({Stored("a.txt", "alpha"), Stored("b/c.txt", "gamma")});
  const struct {
    const char* label;
    std::string before, after;
  } cases[] = {
      {"before", std::string(1000, '\x7f'), ""},
      {"after", "", std::string(300, '\0')},
      {"both", std::string(1000, '\x7f'), std::string(300, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write("framed.zip", c.before + archive + c.after);
    std::int64_t count = 0;
    ASSERT_EQ(unzip_test::Count(path, &count), 0);
    EXPECT_EQ(count, 2);
    const std::string out = MakeDir("out");
    unzip_test::Extract b(path, nullptr, out);
    ASSERT_EQ(b.Run(), 0);
    EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(out + "/b/c.txt"), "gamma");
  }
}

TEST(UnzipSafety, HostileNamesStayInsideTheDestination) {
  struct Case {
    const char* name;
    int expected;
    const char* landsAt;  // below the destination, null when refused
  };
  const std::vector<Case> cases = {
      {"../evil.txt", 25, nullptr},       {"a\\..\\..\\bs.txt", 25, nullptr}, {"ok/../../up.txt", 25, nullptr},
      {"/tmp/abs.txt", 0, "tmp/abs.txt"}, {"C:\\win.txt", 0, "win.txt"},      {"c:evil.txt", 0, "evil.txt"},
      {"./plain.txt", 0, "plain.txt"},    {"deep//x.txt", 0, "deep/x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string archive =
        Write("h.zip", unzip_test::BuildArchive({Stored(c.name, "data"), Stored("good.txt", "good")}));
    std::string base = MakeDir("base");
    std::string out = base + "/dest";
    unzip_test::Extract b(archive, nullptr, out);
    EXPECT_EQ(b.Run(), c.expected);
    EXPECT_EQ(ReadFile(out + "/good.txt"), "good");
    if (c.landsAt) {
      EXPECT_EQ(ReadFile(out + "/" + c.landsAt), "data");
    }
    // Nothing lands beside the destination.
    std::size_t outside = 0;
    for (const auto& item : fs::directory_iterator(base)) outside += item.path() != fs::path(out);
    EXPECT_EQ(outside, 0u);
  }
  EXPECT_FALSE(fs::exists("/tmp/abs.txt"));
}

// The suite's table of hostile names, in one archive, into a destination holding a link to the folder
// beside it and a link where a member lands: nothing is written outside, a refusal is 25.
TEST(UnzipSafety, TheSuitesHostileNamesWriteNothingOutside) {
  const std::vector<parvel_test::HostileName> rows = parvel_test::HostileNames();
  std::vector<unzip_test::RawMember> members;
  for (std::size_t i = 0; i < rows.size(); ++i) members.push_back(Stored(rows[i].name, parvel_test::HostileBytes(i)));
  members.push_back(Stored("good.txt", "good"));
  const std::string archive = Write("hostile.zip", unzip_test::BuildArchive(members));
  const std::string box = MakeDir("box");
  const std::string out = parvel_test::PlantTraps(box);
  unzip_test::Extract b(archive, nullptr, out);
  b.b.overWriteFlag = 1;
  EXPECT_EQ(b.Run(), zipkit::kLeavesDestination);
  EXPECT_EQ(ReadFile(out + "/good.txt"), "good");
  parvel_test::ExpectNothingOutside(box, rows, true);
}

// Messages the kit hands to the message display hook during one request.
std::vector<std::pair<std::int32_t, std::string>> g_messages;
std::int32_t RecordMessage(std::int32_t kind, std::int32_t, std::int32_t, std::int32_t, const char* text, std::string*,
                           void*) {
  g_messages.emplace_back(kind, text);
  return -1;
}

TEST(UnzipSafety, MembersSharingOneMembersDataAreRefusedBeforeAnythingIsWritten) {
  // One real member and five directory entries that point at its data: a small archive that would
  // extract six times its size.
  RawMember data = Stored("data.bin", std::string(4096, 'z'));
  std::vector<RawMember> members = {data};
  for (int i = 1; i <= 5; ++i) {
    RawMember copy;
    copy.name = "copy" + std::to_string(i) + ".bin";
    copy.dataOf = 0;
    members.push_back(copy);
  }
  members.push_back(Stored("fine.txt", "fine"));
  std::string archive = Write("bomb.zip", unzip_test::BuildArchive(members));
  ASSERT_EQ(unzip_test::List(archive).size(), 7u);

  std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  b.b.lpMessageDisplay = RecordMessage;
  g_messages.clear();
  EXPECT_EQ(b.Run(), 3);
  EXPECT_EQ(unzip_test::TreeFiles(out), (std::vector<std::pair<std::string, std::string>>{{"fine.txt", "fine"}}));
  ASSERT_EQ(g_messages.size(), 6u);
  EXPECT_EQ(g_messages[0].first, MessageKind::Warning);
  EXPECT_EQ(g_messages[0].second, "Skipping 'data.bin': its data overlaps another member's or the central directory");

  unzip_test::Extract t(archive, nullptr, "");
  t.b.testFlag = 1;
  EXPECT_EQ(t.Run(), 3);
}

// An entry pointing back at an earlier member's data comes out of order: both are refused all the same,
// whether the directory is walked by places alone (every member) or whole (a selection by name).
TEST(UnzipSafety, AnEntryPointingBackIntoAnEarlierMemberIsRefusedWithIt) {
  RawMember copy;
  copy.name = "copy.bin";
  copy.dataOf = 0;
  const std::string archive =
      Write("back.zip", unzip_test::BuildArchive({Stored("data.bin", std::string(4096, 'z')),
                                                  Stored("fine.txt", "fine"), copy, Stored("after.txt", "after")}));
  for (const char* filespec : {static_cast<const char*>(nullptr), "data.bin copy.bin *.txt"}) {
    SCOPED_TRACE(filespec ? filespec : "every member");
    const std::string out = MakeDir("dest");
    unzip_test::Extract b(archive, filespec, out);
    b.b.lpMessageDisplay = RecordMessage;
    g_messages.clear();
    EXPECT_EQ(b.Run(), zipkit::kInvalid);
    EXPECT_EQ(unzip_test::TreeFiles(out),
              (std::vector<std::pair<std::string, std::string>>{{"after.txt", "after"}, {"fine.txt", "fine"}}));
    EXPECT_EQ(g_messages.size(), 2u);
    unzip_test::Extract t(archive, filespec, "");
    t.b.testFlag = 1;
    EXPECT_EQ(t.Run(), zipkit::kInvalid);
  }
}

TEST(UnzipSafety, ARootEntryIsSkippedSilently) {
  // bsdtar archiving "." stores "./" before the members.
  std::string src = MakeTree();
  std::string archive = MakeDir("archives") + "/dot.zip";
  PARVEL_REQUIRE_TOOL("bsdtar");
  ASSERT_EQ(RunTool({"bsdtar", "--format", "zip", "-cf", archive, "-C", src + "/tree", "."}), 0);
  ASSERT_EQ(unzip_test::List(archive).at(0).name, "./");
  std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  b.b.lpMessageDisplay = RecordMessage;
  g_messages.clear();
  EXPECT_EQ(b.Run(), 0);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(unzip_test::TreeFiles(out), unzip_test::TreeFiles(src + "/tree"));
}

TEST(UnzipSafety, SymbolicLinksAreNeitherCreatedNorFollowed) {
  // Whether a link points outside or inside, it is skipped for what it is, not for where it points.
  std::vector<RawMember> members;
  for (const char* target : {"/etc", "file.txt"}) {
    members.push_back(Stored(std::string("link to ") + target, target));
    members.back().madeBy = (3 << 8) | 30;
    members.back().external = (0120777u << 16);
  }
  members.push_back(Stored("file.txt", "f"));
  std::string archive = Write("l.zip", unzip_test::BuildArchive(members));
  std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  b.b.lpMessageDisplay = RecordMessage;
  g_messages.clear();
  // Links left out by design have their own result and one note naming them, no refused name's.
  EXPECT_EQ(b.Run(), zipkit::kLinksNotMade);
  EXPECT_EQ(unzip_test::TreeFiles(out), (std::vector<std::pair<std::string, std::string>>{{"file.txt", "f"}}));
  EXPECT_FALSE(fs::is_symlink(out + "/link to file.txt"));
  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {MessageKind::Warning, "2 symbolic links were not made: link to /etc, link to file.txt"}};
  EXPECT_EQ(g_messages, expected);
  // Any other failure of the same run is the one its result tells.
  members.push_back(Stored("../escape.txt", "e"));
  std::string mixed = Write("l3.zip", unzip_test::BuildArchive(members));
  const std::string out3 = MakeDir("dest3");
  unzip_test::Extract b3(mixed, nullptr, out3);
  b3.b.lpMessageDisplay = RecordMessage;
  g_messages.clear();
  EXPECT_EQ(b3.Run(), zipkit::kLeavesDestination);
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(g_messages.back().second, "2 symbolic links were not made: link to /etc, link to file.txt");

  // A link already in the destination is not followed when a member's folder goes through it.
  std::string elsewhere = MakeDir("elsewhere");
  fs::create_directory_symlink(elsewhere, out + "/via");
  std::string archive2 = Write("l2.zip", unzip_test::BuildArchive({Stored("via/x.txt", "x")}));
  unzip_test::Extract b2(archive2, nullptr, out);
  EXPECT_EQ(b2.Run(), 25);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The one links note of the kit and the self-extractor: ten names at most, the rest counted.
TEST(UnzipSafety, TheLinksNoteNamesTheFirstTenAndCountsTheRest) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("l" + std::to_string(i));
  EXPECT_EQ(zipfmt::LinksNotMadeNote(1, {"a"}), "1 symbolic link was not made: a");
  EXPECT_EQ(zipfmt::LinksNotMadeNote(2, {"a", "b"}), "2 symbolic links were not made: a, b");
  EXPECT_EQ(zipfmt::LinksNotMadeNote(12, ten),
            "12 symbolic links were not made: l0, l1, l2, l3, l4, l5, l6, l7, l8, l9, and 2 more");
}

TEST(UnzipSafety, BadCrcRemovesTheMemberAndUnknownMethodSkipsOnlyIt) {
  RawMember bad = Stored("bad.txt", "the plain text");
  bad.data[3] ^= 0x20;
  RawMember odd = Stored("odd.bin", "xx");
  odd.method = 12;
  std::string archive = Write("c.zip", unzip_test::BuildArchive({bad, odd, Stored("fine.txt", "fine")}));
  std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  EXPECT_EQ(b.Run(), 39);
  EXPECT_FALSE(fs::exists(out + "/bad.txt"));
  EXPECT_FALSE(fs::exists(out + "/odd.bin"));
  EXPECT_EQ(ReadFile(out + "/fine.txt"), "fine");

  unzip_test::Extract only(archive, "odd.bin fine.txt", MakeDir("dest2"));
  EXPECT_EQ(only.Run(), 42);
  auto members = unzip_test::List(archive);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].method, 12);
}

// A raw Deflate stream of plain: zlib's output without its two bytes of header and four of checksum.
std::string RawDeflate(const std::string& plain) {
  uLongf bound = compressBound(static_cast<uLong>(plain.size()));
  std::string zlibbed(bound, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(zlibbed.data()), &bound, reinterpret_cast<const Bytef*>(plain.data()),
                      static_cast<uLong>(plain.size()), 6),
            Z_OK);
  return zlibbed.substr(2, bound - 6);
}

// A Deflate member whose stream is damaged, ends early, runs past its declared size or declares more
// than it holds is a bad CRC and leaves no file; bytes after the stream's end inside the member are
// not read. On both roads of the decoder: a member within its output buffer is decoded in one call, a
// larger one stepwise, and one that declares less than the buffer and decodes past it starts again
// stepwise.
TEST(UnzipSafety, DamagedDeflateMembersAreBadCrc) {
  for (const std::size_t size : {100000, 600000}) {
    std::string plain;
    for (int i = 0; plain.size() < size; ++i) plain += "line " + std::to_string(i * 7919 % 100003) + "\n";
    const std::string stream = RawDeflate(plain);
    auto deflated = [](const std::string& data, const std::string& declared) {
      RawMember m;
      m.name = "m.txt";
      m.method = 8;
      m.data = data;
      m.plain = declared;
      return m;
    };
    std::string flipped = stream;
    flipped[flipped.size() / 2] ^= 0x5a;
    const struct {
      const char* label;
      RawMember member;
      int expected;
    } cases[] = {
        {"whole", deflated(stream, plain), 0},
        {"bytes after the stream", deflated(stream + "trailing", plain), 0},
        {"no block type 3", deflated("\x07", ""), 39},
        {"distance before the first byte", deflated(std::string("\xab\x00\x62\x00", 4), "x"), 39},
        {"bits flipped", deflated(flipped, plain), 39},
        {"stream cut short", deflated(stream.substr(0, stream.size() / 2), plain), 39},
        {"runs past the declared size", deflated(stream, plain.substr(0, plain.size() - 1)), 39},
        {"runs far past the declared size", deflated(stream, plain.substr(0, 1000)), 39},
        {"declares more than it holds", deflated(stream, plain + "more"), 39},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + c.label);
      std::string archive = Write("d.zip", unzip_test::BuildArchive({c.member}));
      std::string out = MakeDir("dest");
      unzip_test::Extract b(archive, nullptr, out);
      EXPECT_EQ(b.Run(), c.expected);
      if (c.expected == 0) {
        EXPECT_EQ(ReadFile(out + "/m.txt"), c.member.plain);
      } else {
        EXPECT_TRUE(unzip_test::TreeFiles(out).empty());
      }
    }
  }
}

// A member whose data is whole by its CRC while its size field (in both headers) is wrong is named for
// its size, not as a bad CRC, in a test and an extraction, and leaves no file; damaged data stays a bad CRC.
TEST(UnzipSafety, ASizeFieldThatAloneIsWrongIsNamedForTheSize) {
  const std::string plain = Pseudorandom(200000, 3);
  RawMember deflated;
  deflated.name = "m.txt";
  deflated.method = 8;
  deflated.data = RawDeflate(plain);
  deflated.plain = plain;
  const std::string whole = unzip_test::BuildArchive({deflated});
  const std::string stored = unzip_test::BuildArchive({Stored("m.txt", plain)});
  // A field of the one member changed by change in both headers: the CRC at 14 of the local header and
  // 16 of the central entry, the uncompressed size at 22 and 24.
  const auto changed = [](std::string bytes, std::size_t local, std::int64_t change) {
    const std::size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
    for (const std::size_t at : {local, central + local + 2}) {
      std::uint32_t value = 0;
      for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
      value = static_cast<std::uint32_t>(value + change);
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
  };
  const auto sized = [&](const std::string& bytes, std::int64_t change) { return changed(bytes, 22, change); };
  const std::string badCrc = changed(whole, 14, 1);
  const std::string sizeReason = "Skipping 'm.txt': its size differs from the size in its header (its CRC is right)";
  const struct {
    const char* label;
    std::string bytes;
    int expected;
    std::string message;
  } cases[] = {
      {"deflated, one byte more declared", sized(whole, 1), 3, sizeReason},
      {"deflated, one byte less declared", sized(whole, -1), 3, sizeReason},
      {"deflated, half its size declared", sized(whole, -100000), 3, sizeReason},
      {"stored, one byte less declared", sized(stored, -1), 3, sizeReason},
      {"deflated, CRC wrong", badCrc, 39, "Skipping 'm.txt': bad CRC"},
      {"deflated, size and CRC wrong", sized(badCrc, -1), 39, "Skipping 'm.txt': bad CRC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = Write("size.zip", c.bytes);
    for (const int test : {1, 0}) {
      const std::string out = MakeDir("dest");
      unzip_test::Extract b(archive, nullptr, out);
      b.b.testFlag = test;
      b.b.lpMessageDisplay = RecordMessage;
      g_messages.clear();
      EXPECT_EQ(b.Run(), c.expected);
      ASSERT_EQ(g_messages.size(), 1u);
      EXPECT_EQ(g_messages[0].second, c.message);
      EXPECT_TRUE(unzip_test::TreeFiles(out).empty());
    }
  }
}

TEST(UnzipSafety, EveryTruncationFailsCleanly) {
  std::string whole =
      unzip_test::BuildArchive({Stored("one.txt", "first member"), Stored("two.txt", "second")}, "note");
  // Local headers at 0 and 49, data, the directory, the end record: cut at and around each. (A cut
  // inside the comment leaves a whole archive: TheLastEndRecordStands.)
  for (std::size_t cut = 0; cut < whole.size() - 4; ++cut) {
    SCOPED_TRACE(cut);
    std::string archive = Write("t.zip", whole.substr(0, cut));
    std::int64_t count = -5;
    int rc = unzip_test::Count(archive, &count);
    EXPECT_TRUE(rc == 2 || rc == 3) << rc;
    std::string out = MakeDir("dest");
    unzip_test::Extract b(archive, nullptr, out);
    EXPECT_NE(b.Run(), 0);
    EXPECT_TRUE(unzip_test::TreeFiles(out).empty());
  }
  // A directory that points past the data (the end record stands before the four bytes of comment).
  std::string lying = whole;
  lying[lying.size() - 4 - 22 + 19] = 0x7f;
  std::int64_t ignored = 0;
  EXPECT_NE(unzip_test::Count(Write("lie.zip", lying), &ignored), 0);
  // Bytes cut out of the last entry's name with the end record whole: the directory's size then
  // reaches into the end record.
  std::string cutInside = whole;
  cutInside.erase(whole.size() - 4 - 22 - 5, 5);
  EXPECT_EQ(unzip_test::Count(Write("cut.zip", cutInside), &ignored), 3);
}

std::string CommentOf(const std::string& archive) {
  UnzipCommandBlock length{};
  length.size = sizeof length;
  length.Function = UnzipFunction::CommentLength;
  length.lpszZIPFile = archive.c_str();
  if (RunUnzipCommand(&length) != 0) return "(failed)";
  std::string text(static_cast<std::size_t>(length.returnCount) + 1, '\0');
  UnzipCommandBlock read{};
  read.size = sizeof read;
  read.Function = UnzipFunction::CommentText;
  read.lpszZIPFile = archive.c_str();
  read.returnCount = length.returnCount;
  read.lpszReturnString = text.data();
  if (RunUnzipCommand(&read) != 0) return "(failed)";
  return text.substr(0, static_cast<std::size_t>(read.returnCount));
}

TEST(UnzipNames, CommentsAreUtf8WhenValidElseCp437) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\x81"
       "ber \xc3",
       "\xc3\xbc"
       "ber \xe2\x94\x9c"},
  };
  for (const auto& [stored, shown] : cases) {
    std::string archive = Write("comment.zip", unzip_test::BuildArchive({Stored("a", "a")}, stored));
    EXPECT_EQ(CommentOf(archive), shown);
  }
}

std::string Patched16(std::string bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8);
  return bytes;
}

// End records as other writers leave them: the last one is the archive's, even when its comment is
// cut short (an earlier one may be an archive stored in a member) but not when it stands inside an
// earlier one's comment, and locator bytes that end a member's name do not make a Zip64 archive of
// it, with bytes before the archive or without.
TEST(UnzipListing, TheLastEndRecordStands) {
  const std::string locatorInName = std::string("b PK\x06\x07", 6) + "ABCDEFGHIJKLMNOP";
  const std::string withLocator = unzip_test::BuildArchive({Stored("a.txt", "alpha"), Stored(locatorInName, "beta")});
  const std::string plain = unzip_test::BuildArchive({Stored("a.txt", "alpha"), Stored("b.txt", "beta")}, "note");
  const std::string inner = unzip_test::BuildArchive({Stored("inner.txt", "in")});
  const std::string nested = unzip_test::BuildArchive({Stored("a.txt", "alpha"), Stored("inner.zip", inner)}, "note");
  // The comment length field of a record whose four-byte comment ends the file.
  const auto commentPastTheEnd = [](const std::string& archive) {
    return Patched16(archive, archive.size() - 4 - 2, 200);
  };
  const std::string signatureInComment = std::string("see PK\x05\x06", 8) + std::string(20, 'z');
  std::string needsZip64 = Patched16(withLocator, withLocator.size() - 22 + 8, 0xffff);
  needsZip64 = Patched16(needsZip64, needsZip64.size() - 22 + 10, 0xffff);
  struct Case {
    const char* label;
    std::string bytes;
    int result;
    std::vector<std::string> names;
    std::string second;  // the second member's bytes
    const char* comment;
  };
  const Case cases[] = {
      {"locator bytes end a name", withLocator, 0, {"a.txt", locatorInName}, "beta", ""},
      // The directory is then found where the end record starts, not where a Zip64 one was looked for.
      {"locator bytes end a name, a stub before",
       std::string(1000, '\x7f') + withLocator,
       0,
       {"a.txt", locatorInName},
       "beta",
       ""},
      {"comment past the end", commentPastTheEnd(plain), 0, {"a.txt", "b.txt"}, "beta", "note"},
      {"file cut inside the comment", plain.substr(0, plain.size() - 2), 0, {"a.txt", "b.txt"}, "beta", "no"},
      {"comment past the end, an archive inside", commentPastTheEnd(nested), 0, {"a.txt", "inner.zip"}, inner, "note"},
      {"an end signature in the comment, bytes after the archive",
       unzip_test::BuildArchive({Stored("a.txt", "alpha"), Stored("b.txt", "beta")}, signatureInComment) + "TAIL",
       0,
       {"a.txt", "b.txt"},
       "beta",
       signatureInComment.c_str()},
      {"locator bytes and counts that need Zip64", needsZip64, 3, {}, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = Write("end.zip", c.bytes);
    std::int64_t count = 0;
    ASSERT_EQ(unzip_test::Count(archive, &count), c.result);
    if (c.result != 0) continue;
    std::vector<std::string> names;
    for (const UnzipMemberInfo& m : unzip_test::List(archive)) names.push_back(m.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(CommentOf(archive), c.comment);
    const std::string out = MakeDir("dest");
    unzip_test::Extract b(archive, nullptr, out);
    EXPECT_EQ(b.Run(), 0);
    EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(out + "/" + c.names[1]), c.second);
  }
}

// The directory, found by its offset and size, stands over an end record's count that disagrees with
// it: a count of 0 (the directory holds one), one too high, and one that wrapped past 65,535 without
// Zip64 records. Every entry is counted, listed, tested and extracted, and the listing and the
// extraction name the disagreement once.
TEST(UnzipListing, TheDirectoryStandsOverACountThatDisagrees) {
  std::vector<RawMember> many;
  for (int i = 0; i < 65537; ++i) many.push_back(Stored("m" + std::to_string(i), ""));
  many.back().plain = many.back().data = "last";
  const struct {
    const char* label;
    std::string bytes;
    std::int64_t count;
    std::int64_t stated;
  } cases[] = {
      {"a count of 0", unzip_test::BuildArchive({Stored("m0", "last")}, "", 0, 0), 1, 0},
      {"a count one too high", unzip_test::BuildArchive({Stored("m0", ""), Stored("m1", "last")}, "", 0, 3), 2, 3},
      {"a count that wrapped", unzip_test::BuildArchive(many, "", 0, 1), 65537, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = Write("count.zip", c.bytes);
    std::int64_t count = -1;
    ASSERT_EQ(unzip_test::Count(archive, &count), 0);
    EXPECT_EQ(count, c.count);
    const std::string note = "The end record counts " + std::to_string(c.stated) +
                             (c.stated == 1 ? " member" : " members") + " while the central directory holds " +
                             std::to_string(c.count) + ": the directory's are read";
    UnzipMemberInfo info;
    std::vector<std::string> names;
    UnzipCommandBlock list{};
    list.size = sizeof list;
    list.Function = UnzipFunction::ListMembers;
    list.lpszZIPFile = archive.c_str();
    list.pZipInfoEx = &info;
    list.lpMemberHook = [](UnzipMemberInfo* member, void* names) {
      static_cast<std::vector<std::string>*>(names)->push_back(member->name);
      return 0;
    };
    list.lpMemberUserData = &names;
    list.lpMessageDisplay = RecordMessage;
    g_messages.clear();
    ASSERT_EQ(RunUnzipCommand(&list), 0);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(names.back(), "m" + std::to_string(c.count - 1));  // past the count in every case
    EXPECT_EQ(g_messages, (std::vector<std::pair<std::int32_t, std::string>>{{MessageKind::Information, note}}));
    // Every member is tested; the extraction takes the last one alone, which lies past the count.
    const std::string last = "m" + std::to_string(c.count - 1);
    for (const int test : {1, 0}) {
      const std::string out = MakeDir("dest");
      unzip_test::Extract b(archive, test ? nullptr : last.c_str(), out);
      b.b.testFlag = test;
      b.b.lpMessageDisplay = RecordMessage;
      g_messages.clear();
      EXPECT_EQ(b.Run(), 0);
      EXPECT_EQ(g_messages, (std::vector<std::pair<std::int32_t, std::string>>{{MessageKind::Information, note}}));
      if (!test) {
        EXPECT_EQ(ReadFile(out + "/" + last), "last");
      }
    }
  }
}

TEST(UnzipSafety, DirectoryFieldsThatLieAboutTheData) {
  // One stored member: local header at 0, data at 37, central entry at 49.
  const std::string whole = unzip_test::BuildArchive({Stored("one.txt", "first member")});
  auto patch32 = [](std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  struct Case {
    const char* label;
    std::string bytes;
    int expected;
  };
  const Case cases[] = {
      {"compressed size past the end", patch32(whole, 49 + 20, 100000), 2},
      {"local header past the end", patch32(whole, 49 + 42, 100000), 2},
      {"local header not a header", patch32(whole, 0, 0x12345678), 3},
      {"sizes disagree for a stored member", patch32(whole, 49 + 24, 5), 3},
      {"CRC wrong", patch32(whole, 49 + 16, 0), 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string archive = Write("lie.zip", c.bytes);
    std::string out = MakeDir("dest");
    unzip_test::Extract b(archive, nullptr, out);
    EXPECT_EQ(b.Run(), c.expected);
    EXPECT_TRUE(unzip_test::TreeFiles(out).empty());
  }
}

TEST(UnzipNames, Cp437AndUtf8NamesAndFolderMarks) {
  RawMember cp = Stored(
      "\x81"
      "ber.txt",
      "u");
  RawMember utf = Stored("\xc3\xa9t\xc3\xa9.txt", "e");
  utf.flags = 0x0800;
  RawMember folderByAttribute = Stored("folder", "");
  folderByAttribute.external = 0x10;
  RawMember folderBySlash = Stored("unixdir/", "");
  folderBySlash.madeBy = (3 << 8) | 30;
  folderBySlash.external = 040755u << 16;
  RawMember tool = Stored("tool.sh", "#!/bin/sh\n");
  tool.madeBy = (3 << 8) | 30;
  tool.external = 0100755u << 16;
  RawMember readOnly = Stored("ro.txt", "r");
  readOnly.external = 0x01;
  std::string archive =
      Write("n.zip", unzip_test::BuildArchive({cp, utf, folderByAttribute, folderBySlash, tool, readOnly}));
  auto members = unzip_test::List(archive);
  ASSERT_EQ(members.size(), 6u);
  EXPECT_EQ(members[0].name,
            "\xc3\xbc"
            "ber.txt");
  EXPECT_EQ(members[1].name, "\xc3\xa9t\xc3\xa9.txt");
  EXPECT_EQ(members[2].attributes & 0x10, 0x10u);
  EXPECT_EQ(members[3].attributes & 0x10, 0x10u);
  EXPECT_EQ(zipfmt::DosDateTimeText(members[0].dosDate, members[0].dosTime), "06/15/2024  12:30:00");
  std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  ASSERT_EQ(b.Run(), 0);
  EXPECT_EQ(ReadFile(out + "/\xc3\xbc"
                           "ber.txt"),
            "u");
  EXPECT_TRUE(fs::is_directory(out + "/folder"));
  EXPECT_TRUE(fs::is_directory(out + "/unixdir"));
  // Unix modes and the DOS read-only bit become permissions; the DOS time (local) the file time.
  struct stat st {};
  ASSERT_EQ(::stat((out + "/tool.sh").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  ASSERT_EQ(::stat((out + "/ro.txt").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  std::tm when{};
  when.tm_year = 124;
  when.tm_mon = 5;
  when.tm_mday = 15;
  when.tm_hour = 12;
  when.tm_min = 30;
  when.tm_isdst = -1;
  EXPECT_EQ(st.st_mtime, std::mktime(&when));
}

// The long-name bit looks at the last element of the path alone, however long the folders before it.
TEST(UnzipNames, TheLongNameBitSaysWhetherTheLastElementIsADosName) {
  const std::string deep = "a-folder-name-well-past-twelve/" + std::string(300, 'f') + "/";
  const std::pair<std::string, bool> cases[] = {
      {"A.TXT", false},
      {"ABCDEFGH.TXT", false},
      {"/ABCDEFGH.TXT", false},
      {"x/ABCDEFGH.TXT", false},
      {deep + "ABCDEFGH.TXT", false},
      {deep + "README", false},
      {deep + "SUBDIR/", false},
      {"ABCDEFGH", false},
      {"x/ABCDEFGH//", false},
      {"ABCDEFGHI.TXT", true},
      {"ABCDEFGH.TEXT", true},
      {"xABCDEFGH.TXT", true},
      {deep + "ABCDEFGH.TXTS", true},
      {deep + "ABCDEFGHIJKL", true},
      {"ABCDEFGHI", true},
      {"x/ABCDEFGHI.TX", true},
      {deep + "A" + std::string(20, '.'), true},
      {"NAME.", true},
      {".TXT", true},
      {"A.B.C", true},
      {"A+B.TXT", true},
      {"A B.TXT", true},
      {"caf\xc3\xa9.txt", true},
  };
  std::vector<RawMember> members;
  for (const auto& [name, _] : cases) members.push_back(Stored(name, "x"));
  const auto listed = unzip_test::List(Write("names83.zip", unzip_test::BuildArchive(members)));
  ASSERT_EQ(listed.size(), std::size(cases));
  for (std::size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ((listed[i].attributes & kUnzipMemberLongName) != 0, cases[i].second) << cases[i].first;
}

// A name ends at its NUL for the listing, the test and the extraction alike, as the other readers
// have it; a member named by nothing but what follows a NUL is refused, not lost without a word.
TEST(UnzipNames, ANameEndsAtItsNul) {
  const std::string archive = Write(
      "nul.zip", unzip_test::BuildArchive({Stored(std::string("good.txt\0junk", 13), "hello"),
                                           Stored(std::string("\0hidden", 7), "hidden"), Stored("next.txt", "next")}));
  const auto members = unzip_test::List(archive);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, "good.txt");
  const std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  b.b.lpMessageDisplay = RecordMessage;
  g_messages.clear();
  EXPECT_EQ(b.Run(), 25);
  EXPECT_EQ(unzip_test::TreeFiles(out),
            (std::vector<std::pair<std::string, std::string>>{{"good.txt", "hello"}, {"next.txt", "next"}}));
  // The member that is not written is named in full, its NUL shown.
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].second.rfind("Skipping '\\x00hidden': ", 0), 0u) << g_messages[0].second;
  unzip_test::Extract one(archive, "good.txt", MakeDir("one"));
  EXPECT_EQ(one.Run(), 0);
  one.b.testFlag = 1;
  EXPECT_EQ(one.Run(), 0);
}

// The old Unix field (0x5855) gives the time where nothing better does: the extended timestamp and
// the NTFS field, in either order, win over it.
TEST(UnzipNames, TheOldUnixTimeFieldGivesTheFileTime) {
  const auto field = [](std::uint16_t id, const std::string& data) { return zipfmt::BuildExtraField(id, data); };
  const auto le32 = [](std::uint32_t v) {
    std::string out;
    zipfmt::Put32(out, v);
    return out;
  };
  const std::string oldUnix = field(0x5855, le32(1500000000) + le32(1700000000));
  const std::string timestamp = field(0x5455, "\x01" + le32(1600000000));
  std::string ntfsTime;
  zipfmt::Put64(ntfsTime, 1650000000ull * 10000000ull + 116444736000000000ull);
  const std::string ntfs = field(0x000a, std::string(4, '\0') + field(1, ntfsTime + ntfsTime + ntfsTime));
  const struct {
    const char* label;
    std::string extra;
    std::time_t modified;
  } cases[] = {
      {"old Unix alone", oldUnix, 1700000000},
      {"old Unix after the timestamp", timestamp + oldUnix, 1600000000},
      {"old Unix before the timestamp", oldUnix + timestamp, 1600000000},
      {"old Unix before NTFS", oldUnix + ntfs, 1650000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RawMember member = Stored("t.txt", "t");
    member.madeBy = (3 << 8) | 20;
    member.external = 0100644u << 16;
    member.extra = c.extra;
    const std::string out = MakeDir("dest");
    unzip_test::Extract b(Write("t.zip", unzip_test::BuildArchive({member})), nullptr, out);
    ASSERT_EQ(b.Run(), 0);
    struct stat st {};
    ASSERT_EQ(::stat((out + "/t.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, c.modified);
  }
}

// --- the rename hook ---

struct HookLog {
  std::vector<std::string> asked;
  std::int32_t answer = 0;
  std::string newTarget;
};

std::int32_t RecordingRename(ZipRenameRequest* request, void* data) {
  auto* log = static_cast<HookLog*>(data);
  log->asked.push_back(request->memberName + " -> " + request->targetPath);
  if (!log->newTarget.empty()) request->targetPath = log->newTarget;
  return log->answer;
}

TEST(UnzipOverwrite, RenameHookDecidesForExistingFiles) {
  struct Case {
    const char* label;
    std::int32_t answer;
    const char* newName;  // relative to the destination, or an absolute path
    int expected;
    const char* keptText;   // a.txt afterwards
    const char* renamedAs;  // where the member went instead, if anywhere
  };
  const std::vector<Case> cases = {
      {"overwrite", 6, nullptr, 0, "new", nullptr},
      {"yes to all", 5, nullptr, 0, "new", nullptr},
      {"skip", 7, nullptr, 49, "old", nullptr},
      {"no answer", 0, nullptr, 49, "old", nullptr},
      {"cancel", 2, nullptr, 40, "old", nullptr},
      {"an answer nobody defined", 99, nullptr, 40, "old", nullptr},
      {"rename", 6, "renamed.txt", 0, "old", "renamed.txt"},
      {"rename outside", 6, "/tmp/outside.txt", 25, "old", nullptr},
  };
  std::string archive = Write("o.zip", unzip_test::BuildArchive({Stored("a.txt", "new"), Stored("b.txt", "b")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out = MakeDir("dest");
    WriteFile(out + "/a.txt", "old");
    HookLog log;
    log.answer = c.answer;
    if (c.newName) log.newTarget = c.newName[0] == '/' ? c.newName : out + "/" + c.newName;
    unzip_test::Extract b(archive, nullptr, out);
    b.b.lpRenameProcEX = RecordingRename;
    b.b.lpRenameUserData = &log;
    EXPECT_EQ(b.Run(), c.expected);
    ASSERT_EQ(log.asked.size(), 1u);
    EXPECT_EQ(log.asked[0], "a.txt -> " + out + "/a.txt");
    EXPECT_EQ(ReadFile(out + "/a.txt"), c.keptText);
    if (c.renamedAs) {
      EXPECT_EQ(ReadFile(out + "/" + c.renamedAs), "new");
    }
    if (c.expected != 40) {
      EXPECT_EQ(ReadFile(out + "/b.txt"), "b");
    }
  }
  EXPECT_FALSE(fs::exists("/tmp/outside.txt"));
}

// Freshen replaces only targets older than their member; update also makes the missing ones. A
// target of the member's very time is kept by both, as is a newer one.
TEST(UnzipOverwrite, FreshenAndUpdateReplaceOnlyOlderTargets) {
  PARVEL_REQUIRE_TOOL("zip");
  constexpr time_t kMemberTime = 1591012800;  // 2020-06-01 12:00:00 UTC
  const std::string src = MakeDir("src");
  for (const char* name : {"older.txt", "same.txt", "newer.txt", "absent.txt"}) {
    WriteFile(src + "/" + name, std::string("member ") + name);
    const struct timespec times[2] = {{kMemberTime, 0}, {kMemberTime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (src + "/" + name).c_str(), times, 0), 0);
  }
  const std::string archive = MakeDir("zips") + "/times.zip";
  ASSERT_EQ(RunTool({"zip", "-q", archive, "older.txt", "same.txt", "newer.txt", "absent.txt"}, nullptr, src), 0);
  struct Case {
    const char* what;
    bool update;
    bool absentMade;
  };
  for (const Case& c : {Case{"freshen", false, false}, Case{"update", true, true}}) {
    SCOPED_TRACE(c.what);
    const std::string out = MakeDir("dest");
    for (const auto& [name, offset] : {std::pair{"older.txt", -3600}, {"same.txt", 0}, {"newer.txt", 3600}}) {
      WriteFile(out + "/" + name, "target");
      const struct timespec times[2] = {{kMemberTime + offset, 0}, {kMemberTime + offset, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, (out + "/" + name).c_str(), times, 0), 0);
    }
    unzip_test::Extract b(archive, nullptr, out);
    b.b.overWriteFlag = 1;
    (c.update ? b.b.updateFlag : b.b.freshenFlag) = 1;
    b.Run();
    EXPECT_EQ(ReadFile(out + "/older.txt"), "member older.txt");
    EXPECT_EQ(ReadFile(out + "/same.txt"), "target");
    EXPECT_EQ(ReadFile(out + "/newer.txt"), "target");
    EXPECT_EQ(fs::exists(out + "/absent.txt"), c.absentMade);
  }
}

TEST(UnzipOverwrite, ARepeatedNameMeetsTheFirstCopy) {
  std::vector<RawMember> members;
  for (int i = 0; i < 40; ++i) members.push_back(Stored("f" + std::to_string(i), std::string(20000, 'a')));
  members.push_back(Stored("f3", "second copy"));
  std::string archive = Write("dup.zip", unzip_test::BuildArchive(members));
  std::string out = MakeDir("dest");
  HookLog log;
  log.answer = 6;
  unzip_test::Extract b(archive, nullptr, out);
  b.b.lpRenameProcEX = RecordingRename;
  b.b.lpRenameUserData = &log;
  EXPECT_EQ(b.Run(), 0);
  ASSERT_EQ(log.asked.size(), 1u);
  EXPECT_EQ(ReadFile(out + "/f3"), "second copy");
}

TEST(UnzipOverwrite, SkipIsNotReportedWhenSomethingFailed) {
  RawMember bad = Stored("bad.txt", "plain");
  bad.data[0] ^= 1;
  std::string archive = Write("s.zip", unzip_test::BuildArchive({Stored("a.txt", "new"), bad}));
  std::string out = MakeDir("dest");
  WriteFile(out + "/a.txt", "old");
  unzip_test::Extract b(archive, nullptr, out);
  EXPECT_EQ(b.Run(), 39);  // no hook: the existing file is kept, the CRC error wins
  EXPECT_EQ(ReadFile(out + "/a.txt"), "old");
}

// A member that fails while it is written leaves the file it was to replace as it was, its mode
// included, and no temporary name beside it; one that is whole replaces it with its own bytes.
TEST(UnzipOverwrite, AFileIsReplacedOnlyByAWholeMember) {
  RawMember bad = Stored("a.txt", "the new text");
  bad.data[2] ^= 0x20;
  const struct {
    const char* label;
    RawMember member;
    int expected;
    const char* left;
  } rows[] = {
      {"a member of a bad CRC", bad, 39, "old"},
      {"a whole member", Stored("a.txt", "the new text"), 0, "the new text"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string archive = Write("r.zip", unzip_test::BuildArchive({row.member}));
    const std::string out = MakeDir("dest");
    WriteFile(out + "/a.txt", "old");
    ::chmod((out + "/a.txt").c_str(), 0600);
    unzip_test::Extract b(archive, nullptr, out);
    b.b.overWriteFlag = 1;
    EXPECT_EQ(b.Run(), row.expected);
    EXPECT_EQ(ReadFile(out + "/a.txt"), row.left);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"a.txt"}) << "no temporary name is left";
  }
}

// A folder keeps the time stored for it, though the peer stores it before the files written into it.
TEST(UnzipPeers, AFolderKeepsItsStoredTime) {
  const std::string src = MakeDir("src");
  fs::create_directories(src + "/d/e");
  WriteFile(src + "/d/e/f.txt", "inside");
  WriteFile(src + "/d/g.txt", "beside");
  ASSERT_EQ(RunTool({"touch", "-h", "-d", "@1000000000", src + "/d"}), 0);
  ASSERT_EQ(RunTool({"touch", "-h", "-d", "@1100000000", src + "/d/e"}), 0);
  const std::string archive = MakeDir("zips") + "/folders.zip";
  ASSERT_EQ(RunTool({"zip", "-qr", archive, "d"}, nullptr, src), 0);
  const std::string out = MakeDir("dest");
  unzip_test::Extract b(archive, nullptr, out);
  ASSERT_EQ(b.Run(), 0);
  struct stat st {};
  ASSERT_EQ(::stat((out + "/d").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  ASSERT_EQ(::stat((out + "/d/e").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1100000000);
  EXPECT_EQ(ReadFile(out + "/d/e/f.txt"), "inside");
}

std::int32_t StopAtSecond(const char*, std::int32_t, void* data) { return ++*static_cast<int*>(data) >= 2 ? 1 : 0; }

TEST(UnzipHooks, MinorStatusStopsTheRequest) {
  std::vector<RawMember> members;
  for (int i = 0; i < 50; ++i) members.push_back(Stored("f" + std::to_string(i), std::string(1000, 'a')));
  std::string archive = Write("m.zip", unzip_test::BuildArchive(members));
  int calls = 0;
  unzip_test::Extract b(archive, nullptr, MakeDir("dest"));
  b.b.lpMinorStatus = StopAtSecond;
  b.b.lpMinorUserData = &calls;
  EXPECT_EQ(b.Run(), 40);
  EXPECT_EQ(calls, 2);
}

TEST(UnzipRequests, BadRequestsGiveClearCodes) {
  std::string archive = Write("r.zip", unzip_test::BuildArchive({Stored("a.txt", "a")}));
  std::string missing = parvel_test::ScratchDir() + "/nowhere.zip";
  std::string notZip = Write("plain.zip", "this is not an archive at all, just some text");
  std::int64_t count = 0;
  EXPECT_EQ(unzip_test::Count(missing, &count), 9);
  EXPECT_EQ(unzip_test::Count(notZip, &count), 3);
  unzip_test::Extract quote(archive, "\"a.txt", MakeDir("d1"));
  EXPECT_EQ(quote.Run(), 47);
  unzip_test::Extract none(archive, "zzz*", MakeDir("d2"));
  EXPECT_EQ(none.Run(), 11);
  UnzipCommandBlock unknown{};
  unknown.size = sizeof unknown;
  unknown.Function = 3;
  unknown.lpszZIPFile = archive.c_str();
  EXPECT_EQ(RunUnzipCommand(&unknown), 47);
}

// A FIFO named like an archive (or like a piece of one) is refused with 29 at once, never read: the
// open would otherwise wait for a writer for good.
TEST(UnzipRequests, AFifoNamedLikeAnArchiveIsRefusedWithoutWaiting) {
  const std::string dir = MakeDir("fifo");
  for (const char* name : {"/pipe.zip", "/pieces.zip.001"}) {
    SCOPED_TRACE(name);
    const std::string fifo = parvel_test::MakeFifo(dir + name);
    int counted = -1, extracted = -1;
    EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] {
      std::int64_t count = 0;
      counted = unzip_test::Count(fifo, &count);
      unzip_test::Extract b(fifo, nullptr, MakeDir("out"));
      extracted = b.Run();
    }));
    EXPECT_EQ(counted, 29);
    EXPECT_EQ(extracted, 29);
  }
}

// A directory larger than one read of the listing: entries that straddle the reads, and entries
// longer than one read, one after the other, come out whole and in order.
TEST(UnzipListing, ADirectoryOfManyReadsListsEveryMemberInOrder) {
  std::vector<RawMember> members;
  for (int i = 0; i < 4000; ++i) {
    const std::size_t length = i == 1500 || i == 1501 ? 65500 : static_cast<std::size_t>(40 + i % 97);
    members.push_back(
        Stored("folder/" + std::string(length, 'n') + "_" + std::to_string(i) + ".txt", std::to_string(i)));
  }
  const std::string archive = Write("many.zip", unzip_test::BuildArchive(members));
  int result = -1;
  const std::vector<UnzipMemberInfo> listed = unzip_test::List(archive, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(listed.size(), members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    ASSERT_EQ(listed[i].name, members[i].name) << i;
    ASSERT_EQ(listed[i].uncompressedSize, members[i].plain.size()) << i;
  }
}

// One list-members request gives what a request a member gives, also to a hook that takes every name
// (leaving a buffer of its own behind), and stops where the hook says.
TEST(UnzipListing, OneRequestListsWhatARequestAMemberLists) {
  std::vector<RawMember> members;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t length = i == 1200 ? 65500 : static_cast<std::size_t>(1 + i % 97);
    members.push_back(Stored("d" + std::to_string(i % 3) + "/" + std::string(length, 'n') + ".txt", std::to_string(i)));
  }
  const std::string archive = Write("walk.zip", unzip_test::BuildArchive(members));
  const std::vector<UnzipMemberInfo> expected = unzip_test::List(archive);
  ASSERT_EQ(expected.size(), members.size());

  struct Walk {
    std::vector<UnzipMemberInfo> seen;
    std::string left = "a buffer the hook leaves behind, longer than a short name";
    std::size_t stopAt = SIZE_MAX;
  };
  const auto listMembers = [&archive](Walk* walk, UnzipMemberHook hook) {
    UnzipMemberInfo info;
    UnzipCommandBlock b{};
    b.size = sizeof b;
    b.Function = UnzipFunction::ListMembers;
    b.lpszZIPFile = archive.c_str();
    b.pZipInfoEx = &info;
    b.lpMemberHook = hook;
    b.lpMemberUserData = walk;
    return RunUnzipCommand(&b);
  };
  const UnzipMemberHook taking = [](UnzipMemberInfo* member, void* data) -> std::int32_t {
    Walk& walk = *static_cast<Walk*>(data);
    walk.seen.push_back(*member);
    member->name.swap(walk.left);
    return walk.seen.size() == walk.stopAt ? 1 : 0;
  };
  Walk whole;
  ASSERT_EQ(listMembers(&whole, taking), 0);
  ASSERT_EQ(whole.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(whole.seen[i].name, expected[i].name) << i;
    ASSERT_EQ(whole.seen[i].uncompressedSize, expected[i].uncompressedSize) << i;
    ASSERT_EQ(whole.seen[i].crc32, expected[i].crc32) << i;
    ASSERT_EQ(whole.seen[i].attributes, expected[i].attributes) << i;
  }
  Walk stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(listMembers(&stopped, taking), zipkit::kStopped);
  EXPECT_EQ(stopped.seen.size(), 2u);
  EXPECT_EQ(listMembers(&stopped, nullptr), zipkit::kSyntaxError);
}

// --- what the process may hold ---

// A process that may open few files writes every member all the same: fewer go out at once, rather
// than some failing to open theirs, and a member whose file cannot be opened (the limit is lowered
// while members are in flight) waits for one in flight to be closed. Members in seven folders taken
// in turn, each wanting its own.
TEST(UnzipDescriptors, FewDescriptorsWriteEveryMember) {
  std::vector<RawMember> members;
  const auto nameOf = [](int i) { return "d" + std::to_string(i % 7) + "/f" + std::to_string(i); };
  for (int i = 0; i < 401; ++i) members.push_back(Stored(nameOf(i), std::to_string(i * 7919)));
  const std::string archive = Write("few.zip", unzip_test::BuildArchive(members));
  const struct {
    unsigned limit;  // from the start, and the sanitizers' share
    bool lowered;    // to what is open and one more, with members in flight
  } cases[] = {{9, false}, {12, false}, {20, false}, {1024, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // A sanitized build cannot run out of descriptors without its runtime reporting faults.
    if (c.lowered && parvel_test::kSanitized) continue;
    const std::string dest = MakeDir("few");
    EXPECT_EQ(parvel_test::RunInChild([&] {
                unzip_test::Extract b(archive, nullptr, dest);
                int finished = 0;
                b.b.lpMinorUserData = &finished;
                if (c.lowered)
                  b.b.lpMinorStatus = [](const char*, std::int32_t, void* data) -> std::int32_t {
                    if (++*static_cast<int*>(data) == 40) parvel_test::LeaveOpenFiles(1);
                    return 0;
                  };
                if (!parvel_test::LimitOpenFiles(c.limit)) return 2;
                if (b.Run() != 0) return 1;
                for (int i = 0; i < 401; ++i)
                  if (ReadFile(dest + "/" + nameOf(i)) != std::to_string(i * 7919)) return 3;
                return 0;
              }),
              0);
  }
}

std::int32_t CountThreads(const char*, std::int32_t, void* data) {
  auto* most = static_cast<std::size_t*>(data);
  const auto tasks = std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
  *most = std::max(*most, static_cast<std::size_t>(tasks));
  return 0;
}

// The decoding threads follow the cores the process may run on, not the machine's: pinned to one,
// the request runs one worker beside the calling thread.
TEST(UnzipDescriptors, APinnedProcessDecodesOnOneWorker) {
  std::vector<RawMember> members;
  for (int i = 0; i < 16; ++i) members.push_back(Stored("f" + std::to_string(i), std::string(1000, 'a')));
  const std::string archive = Write("pinned.zip", unzip_test::BuildArchive(members));
  EXPECT_EQ(parvel_test::RunInChild([&] {
              cpu_set_t one;
              CPU_ZERO(&one);
              CPU_SET(sched_getcpu(), &one);
              if (sched_setaffinity(0, sizeof one, &one) != 0) return 2;
              std::size_t most = 0;
              unzip_test::Extract b(archive, nullptr, MakeDir("pinned"));
              b.b.lpMinorStatus = CountThreads;
              b.b.lpMinorUserData = &most;
              if (b.Run() != 0) return 1;
              return most == 2 ? 0 : 10 + static_cast<int>(most);
            }),
            0);
}

// A tree 2,000 levels deep, a folder member for each level and a file in every 400th, is written
// whole at the usual limit and at low ones, down to where the peers are whole: only as many of its
// levels are held open at once as the descriptors left allow.
TEST(UnzipDescriptors, ATreeThousandsOfLevelsDeepIsWrittenWhole) {
  std::vector<RawMember> members;
  std::string folder;
  for (int level = 1; level <= 2000; ++level) {
    folder += "d/";
    members.push_back(Stored(folder, ""));
    if (level % 400 == 0) members.push_back(Stored(folder + "f", "level " + std::to_string(level)));
  }
  const std::string archive = Write("deep.zip", unzip_test::BuildArchive(members));
  for (unsigned limit : {1024u, 256u, 40u, 20u, 12u}) {
    SCOPED_TRACE(limit);
    const std::string dest = MakeDir("deep");
    EXPECT_EQ(parvel_test::RunInChild([&] {
                closefrom(3);  // the standard streams only, as a program started from a shell has them
                unzip_test::Extract b(archive, nullptr, dest);
                if (!parvel_test::LimitOpenFiles(limit)) return 2;
                return b.Run();
              }),
              0);
    for (const RawMember& m : members) {
      if (m.name.back() != '/') {
        EXPECT_EQ(parvel_test::ReadFileBelow(dest, m.name), m.plain);
      }
    }
    ASSERT_EQ(RunTool({"rm", "-rf", dest}), 0);  // deeper than the system takes one path
  }
}

}  // namespace

TEST(DosDateTimeText, EveryFieldKeepsItsWidthAtTheEndsOfItsRange) {
  const auto dos = [](unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
    return std::pair<std::uint16_t, std::uint16_t>(static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day),
                                                   static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2));
  };
  const struct {
    std::pair<std::uint16_t, std::uint16_t> stamp;
    const char* text;
  } cases[] = {
      {dos(1980, 1, 1, 0, 0, 0), "01/01/1980  00:00:00"},
      {dos(2107, 12, 31, 23, 59, 58), "12/31/2107  23:59:58"},
      {dos(2024, 6, 5, 9, 7, 4), "06/05/2024  09:07:04"},
      {{0xFFFF, 0xFFFF}, "15/31/2107  31:63:62"},  // out of range, as stored by a careless writer
      {{0, 0}, "00/00/1980  00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(zipfmt::DosDateTimeText(c.stamp.first, c.stamp.second), c.text);
}
