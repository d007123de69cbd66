/*
 * Runs RunZipCommand on real files and judges it by its return code, by the bytes left on disk and
 * by what other programs read back. A test fills a ZipCommandBlock through Block, changes the
 * fields it is about, and hands it to Zip; the archive then goes to tools such as 7zz, unzip and
 * Python, or to RunUnzipCommand. The fixture supplies the source tree and an output folder whose
 * listing reveals leftover files. Tests about limits, kills and simultaneous writers do their work
 * in child processes, so the test process itself keeps its limits and survives.
 */
#include "platform/zipkit/zip_command.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "platform/safefs/atomic_file.h"
#include "platform/winbase/archive_lock.h"
#include "platform/winbase/callback_codes.h"
#include "platform/zipkit/parallel_deflate.h"
#include "platform/zipkit/unzip_command.h"
#include "platform/zipkit/zip_volume_commit.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// The same n and seed give the same bytes on every run, because the output of mt19937 is fixed by
// the C++ standard. Two seeds give contents that differ, which is how tests tell an old version of
// a file from a new one. Such bytes hardly compress, so the archive stays about as large as the
// input.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// Compressible text with a fixed seed. Whole lines are appended until n is reached or passed, then
// resize cuts to exactly n, so the last line may end in the middle. A shorter text is therefore a
// prefix of a longer one: TextBytes(20000) is the start of TextBytes(20001).
std::string TextBytes(std::size_t n) {
  std::string s;
  std::mt19937 gen(11);
  while (s.size() < n) s += "line " + std::to_string(gen() % 5000) + " of some text that repeats\n";
  s.resize(n);
  return s;
}

// Builds a request that is valid as it stands: deflate level 6, names relative to the item's
// folder, subfolders walked, no entries for folders. The two texts live in statics that the next
// call overwrites, so run a block, and any copy of it, before building another one.
ZipCommandBlock Block(std::int32_t function, const std::string& archive, const std::string& items) {
  static std::string keepArchive, keepItems;  // the block only points at the texts
  keepArchive = archive;
  keepItems = items;
  // Value-initialised, so hooks, password, volume sizes and the other options stay off until a
  // test sets them.
  ZipCommandBlock b{};
  // A block whose size field does not match is refused with 47, as RefusesBlocksItCannotCarryOut
  // shows with 252.
  b.size = sizeof b;
  b.Function = function;
  b.lpszZIPFile = keepArchive.c_str();
  b.lpszItemList = keepItems.c_str();
  b.compFactor = 6;
  b.noDirectoryEntriesFlag = 1;
  b.wZipSubOptions = kZipSubRelativePaths;
  b.recurseFlag = 1;
  return b;
}

// Takes the block by value, so whatever the command writes into its block stays out of the
// caller's, which can be run again or copied. The pointers inside the copy still lead to the
// caller's strings and hook data.
int Zip(ZipCommandBlock b) { return RunZipCommand(&b); }

// The files of a folder, by path relative to it.
std::map<std::string, std::string> Tree(const std::string& root) {
  // Keyed by path, so two trees compare equal whatever order the folders are read in. Folders
  // themselves leave no trace here: an empty one that got lost would not show in a comparison.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path().string());
  return files;
}

// Python with a script and its arguments: {script, args...}.
int RunPython(std::vector<std::string> scriptAndArgs, std::string* output) {
  // With -c Python sets sys.argv[0] to "-c", so the first argument after the script is sys.argv[1]
  // in the scripts below.
  scriptAndArgs.insert(scriptAndArgs.begin(), {"python3", "-c"});
  return RunTool(scriptAndArgs, output);
}

// Member names as Python's zipfile reads them (one a line), or "" when it cannot read the archive.
std::string PythonNames(const std::string& archive) {
  // Names keep the order of the archive's directory, and several tests compare that order too. An
  // archive that opens but has no members also gives "", so callers that must tell the two apart
  // need a further check.
  std::string out;
  if (RunPython({"import zipfile,sys\nfor i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename)", archive},
                &out) != 0)
    return "";
  return out;
}

// The -p and -o switches take their value without a space. The password is passed for plain
// archives too, which 7zz accepts, and -y answers its questions so that it does not wait for
// input.
bool SevenZipExtracts(const std::string& archive, const std::string& password, const std::string& dest) {
  std::string out;
  return RunTool({"7zz", "x", "-y", "-p" + password, "-o" + dest, archive}, &out) == 0;
}

// Extracts every member with our reading side.
int OurExtract(const std::string& archive, const std::string& password, const std::string& dest) {
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.Function = UnzipFunction::Extract;
  b.lpszZIPFile = archive.c_str();
  b.lpszDestination = dest.c_str();
  b.recurseFlag = 1;
  b.quietFlag = 1;
  // An empty password means no decryption is requested. A password given for a plain archive does
  // no harm: the uncrypted cases of EveryMethodAndCipherIsReadByThePeers pass one.
  if (!password.empty()) {
    b.decryptFlag = 1;
    b.lpszDecryptCode = password.c_str();
  }
  return RunUnzipCommand(&b);
}

// Sorted because directory_iterator promises no order. Hidden names are included, which lets a
// test notice a lock or temporary file whose name begins with a dot. It does not look into
// subfolders.
std::vector<std::string> FolderListing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Member name -> the encryption word our reading side reports (cipher in bits 8-15).
std::map<std::string, std::uint32_t> OurEncryption(const std::string& archive) {
  // Asks for the number of members first, then fetches them by index from 0 to count - 1, with a
  // new block for each request. On a failure the map stays empty or partial, and the caller's at()
  // then throws for the absent name, which fails the test.
  std::map<std::string, std::uint32_t> words;
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.Function = UnzipFunction::CountMembers;
  b.lpszZIPFile = archive.c_str();
  if (RunUnzipCommand(&b) != 0) return words;
  // The count comes back in the request block itself, which is why the block is passed by address
  // here and not through a copying helper like Zip.
  const std::int64_t count = b.returnCount;
  for (std::int64_t i = 0; i < count; ++i) {
    UnzipMemberInfo info;
    UnzipCommandBlock next{};
    next.size = sizeof next;
    next.Function = UnzipFunction::NextMember;
    next.lpszZIPFile = archive.c_str();
    next.index = static_cast<std::int32_t>(i);
    // The member's data is written through this pointer, so info has to live until the call has
    // returned.
    next.pZipInfoEx = &info;
    if (RunUnzipCommand(&next) != 0) break;
    words[info.name] = info.encryption;
  }
  return words;
}

// Gives a test six source files that cover the awkward sizes and names, and a separate folder for
// the archive. SetUp does not create the archive: archive_ is just the path, so the first Add of a
// test makes a new one.
class ZipCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = MakeDir("src");
    WriteFile(src_ + "/text.txt", TextBytes(300000));
    WriteFile(src_ + "/big.log", TextBytes(2600000));  // three chunks
    WriteFile(src_ + "/random.bin", RandomBytes(70000, 5));
    // A member without data: every method and cipher has to cope with zero bytes of input.
    WriteFile(src_ + "/empty", "");
    // At two bytes it falls under the 20-byte limit for AE-2. It is also the member that many
    // tests delete, or put alone in an archive that must survive a failed request.
    WriteFile(src_ + "/tiny", "hi");
    fs::create_directories(src_ + "/sub/deeper");
    // The accents force the UTF-8 name flag, the space makes quotes necessary in item lists, and
    // the two folder levels show whether the walk goes deeper than one.
    WriteFile(src_ + "/sub/deeper/naïve é.txt", "unicode name");
    out_ = MakeDir("out");
    archive_ = out_ + "/a.zip";
  }
  // out_ is kept apart from src_, so its listing holds the archive's own files and whatever a
  // writer left beside them.
  std::string src_, out_, archive_;
};

// compFactor carries method and level in one number: 0 stores, 1 to 9 are deflate levels, and from
// 10 on it is Deflate64 with level compFactor - 10, so 13 is Deflate64 at level 3.
// RefusesBlocksItCannotCarryOut shows that 20 is out of range.
struct MethodCase {
  const char* what;
  int compFactor;
  int cipher;  // 0 none, 1 ZipCrypto, else the AES strength + 1
  std::string password = "pass word";
};

// Writes the tree once per case and has it read by 7zz and by our reading side in full. Other
// readers join where they know the method and cipher, so a mistake that our writer and reader
// share would still come to light.
TEST_F(ZipCommand, EveryMethodAndCipherIsReadByThePeers) {
  PARVEL_REQUIRE_TOOL("7zz");
  const MethodCase cases[] = {
      {"store", 0, 0},
      {"deflate 1", 1, 0},
      {"deflate 6", 6, 0},
      {"deflate 9", 9, 0},
      {"deflate64 3", 13, 0},
      {"deflate64 9", 19, 0},
      {"zipcrypto", 6, 1},
      {"aes-128", 6, 2},
      {"aes-192 deflate64", 15, 3},
      {"aes-256 store", 0, 4},
      // Longer than a SHA-1 block: the key derivation hashes it first.
      {"aes-256, a long password", 6, 4, std::string(70, 'p') + " and more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& password = c.password;
    // Without this, Add would update the archive of the case before. In the first case there is
    // nothing to remove, and fs::remove then simply returns false.
    fs::remove(archive_);
    // The quotes keep the path one item even if it holds a space. The pattern *.* also takes names
    // without a dot, such as tiny and empty.
    auto b = Block(ZipFunction::Add, archive_, "\"" + src_ + "/*.*\"");
    b.compFactor = c.compFactor;
    // The password alone selects ZipCrypto. AES needs the extra option and a strength of 1 to 3 as
    // well: case value 3 gives lSEInfo 2, which is AES-192.
    if (c.cipher > 0) {
      b.encryptFlag = 1;
      b.lpszEncryptCode = password.c_str();
    }
    if (c.cipher > 1) {
      b.lZipSubOptions2 = kZipSub2Aes;
      b.lSEInfo = c.cipher - 1;
    }
    ASSERT_EQ(Zip(b), 0);
    std::string log;
    EXPECT_EQ(RunTool({"7zz", "t", "-p" + password, archive_}, &log), 0) << log;
    // The pair of compFactor and cipher names the folder. No two cases share a pair, so none
    // compares files that another case extracted; a new case should keep it that way.
    const std::string dest =
        MakeDir(std::string("x7-") + std::to_string(c.compFactor) + "-" + std::to_string(c.cipher));
    ASSERT_TRUE(SevenZipExtracts(archive_, password, dest));
    EXPECT_EQ(Tree(dest), Tree(src_));
    const std::string ours = MakeDir(std::string("x-") + std::to_string(c.compFactor) + "-" + std::to_string(c.cipher));
    ASSERT_EQ(OurExtract(archive_, password, ours), 0);
    EXPECT_EQ(Tree(ours), Tree(src_));
    if (c.cipher > 1) {  // AE-2 hides the CRC of files under 20 bytes, AE-1 keeps it otherwise
      const auto words = OurEncryption(archive_);
      // The second byte of the word is the AE version and the lowest byte the strength. For
      // AES-256 the case value is 4, so tiny with its 2 bytes must report 0x203 and text.txt with
      // its 300000 bytes 0x103.
      EXPECT_EQ(words.at("tiny"), 0x200u + c.cipher - 1);
      EXPECT_EQ(words.at("text.txt"), 0x100u + c.cipher - 1);
    }
    if (c.cipher < 2) {  // Info-ZIP unzip has no AES
      PARVEL_REQUIRE_TOOL("unzip");
      EXPECT_EQ(RunTool({"unzip", "-tq", "-P", password, archive_}, &log), 0) << log;
    }
    // Python's zipfile can undo ZipCrypto but neither AES nor Deflate64. Its testzip returns None
    // when the CRC of every member is right.
    if (c.cipher < 2 && c.compFactor < 10) {
      PARVEL_REQUIRE_TOOL("python3");
      EXPECT_EQ(RunPython({"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nz.setpassword(sys.argv[2].encode())\n"
                           "assert z.testzip() is None",
                           archive_, password},
                          &log),
                0)
          << log;
    }
    if (c.compFactor < 10) {  // libarchive has no Deflate64
      PARVEL_REQUIRE_TOOL("bsdtar");
      // With -O the contents go to standard output, so no folder is needed. The exit code decides;
      // the output is shown just when it fails.
      EXPECT_EQ(RunTool({"bsdtar", "--passphrase", password, "-xOf", archive_}, &log), 0) << log;
    }
  }
}

// Reads the stored attributes through Python and the stored time by extracting with unzip, so both
// are judged by programs that share no code with the writer.
TEST_F(ZipCommand, StoresUnixModesTimesAndUtf8Names) {
  PARVEL_REQUIRE_TOOL("python3");
  chmod((src_ + "/tiny").c_str(), 0640);
  // The first entry is the access time, the second the modification time. The latter is an odd
  // second on purpose: the DOS time in a zip header counts in steps of two seconds and cannot hold
  // 1600000001.
  const timeval times[2] = {{1600000000, 0}, {1600000001, 0}};
  utimes((src_ + "/tiny").c_str(), times);
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/*.*")), 0);
  std::string out;
  // The upper 16 bits of external_attr are the Unix mode, 0x800 is the flag for UTF-8 names, and
  // create_system 3 stands for Unix.
  ASSERT_EQ(RunPython({"import zipfile,sys\nfor i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                       " print(i.filename, oct(i.external_attr>>16), i.flag_bits & 0x800, i.create_system)",
                       archive_},
                      &out),
            0);
  // 0o100640 is the regular file type 0100000 plus the mode 0640 set above. The name is plain
  // ASCII, so the UTF-8 flag is expected to be clear and prints as 0.
  EXPECT_NE(out.find("tiny 0o100640 0 3"), std::string::npos) << out;
  // Here the flag is set and prints as 2048, which is 0x800. The mode 0644 was not set by this
  // test: it is what WriteFile leaves under the usual umask of 022.
  EXPECT_NE(out.find("sub/deeper/naïve é.txt 0o100644 2048 3"), std::string::npos) << out;
  // The exact time comes back through the extended timestamp.
  const std::string dest = MakeDir("x");
  PARVEL_REQUIRE_TOOL("unzip");
  ASSERT_EQ(RunTool({"unzip", "-q", archive_, "tiny", "-d", dest}), 0);
  struct stat st {};
  ASSERT_EQ(stat((dest + "/tiny").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1600000001);
}

// Checks the names that members get under the different path options, including their order.
TEST_F(ZipCommand, PathModes) {
  PARVEL_REQUIRE_TOOL("python3");
  // An empty expected text means that the names depend on where the test folder lies, so a single
  // member is looked for instead of comparing the list. Members come in the order of the walk, not
  // sorted by final name: with names only, naïve é.txt still stands where sub/deeper was visited,
  // after random.bin. With an include list they follow that list, so tiny comes first.
  struct Case {
    const char* what;
    bool namesOnly, relative;
    const char* include;
    std::string expected;
  } cases[] = {
      {"relative", false, true, nullptr, "big.log\nempty\nrandom.bin\nsub/deeper/naïve é.txt\ntext.txt\ntiny\n"},
      {"names only", true, false, nullptr, "big.log\nempty\nrandom.bin\nnaïve é.txt\ntext.txt\ntiny\n"},
      {"full", false, false, nullptr, ""},
      {"include only", false, true, "tiny \"sub/deeper/naïve é.txt\"", "tiny\nsub/deeper/naïve é.txt\n"},
      {"with folder entries", false, true, nullptr,
       "big.log\nempty\nrandom.bin\nsub/\nsub/deeper/\nsub/deeper/naïve é.txt\ntext.txt\ntiny\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(archive_);
    auto b = Block(ZipFunction::Add, archive_, src_ + "/*.*");
    b.noDirectoryNamesFlag = c.namesOnly;
    b.wZipSubOptions = c.relative ? kZipSubRelativePaths : 0;
    // The label itself switches folder entries on, so the text in the table and the one here have
    // to stay the same.
    b.noDirectoryEntriesFlag = std::string(c.what) == "with folder entries" ? 0 : 1;
    if (c.include) {
      b.includeOnlyFollowingFlag = 1;
      b.lpszIncludeFollowing = c.include;
    }
    ASSERT_EQ(Zip(b), 0);
    const std::string names = PythonNames(archive_);
    if (c.expected.empty()) {
      // Full paths are stored without their leading slash: /tmp/src/tiny becomes tmp/src/tiny.
      // substr(1) makes the same cut.
      EXPECT_NE(names.find(src_.substr(1) + "/sub/deeper/naïve é.txt\n"), std::string::npos) << names;
    } else {
      EXPECT_EQ(names, c.expected);
    }
    std::string log;
    PARVEL_REQUIRE_TOOL("unzip");
    EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &log), 0) << log;
  }
}

// Folders holding files come back from the names of their files; an empty one needs an entry of its own.
TEST_F(ZipCommand, EmptyFoldersGetEntriesAndFoldersHoldingFilesStayImplicit) {
  PARVEL_REQUIRE_TOOL("python3");
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string tree = MakeDir("tree");
  // Three situations in one tree: a folder that is empty at the top, an empty one below a folder
  // with files, and a folder that holds nothing but another folder. The last one is not empty and
  // must get no entry.
  fs::create_directories(tree + "/empty");
  fs::create_directories(tree + "/full/nested empty");
  fs::create_directories(tree + "/full/only folders/inner");
  WriteFile(tree + "/full/a.txt", "a");
  WriteFile(tree + "/full/only folders/inner/b.txt", "b");
  // Here an empty expected text means that nothing qualifies for the archive: the request has to
  // fail and leave no file behind.
  struct Case {
    const char* what;
    std::string items;
    const char* include;  // relative to the item's folder, as the add dialog names a chosen folder
    bool relative, recurse;
    std::string expected;
  } cases[] = {
      {"chosen folders", tree + "/*.*", "\"empty/*.*\" \"full/*.*\"", true, true,
       "empty/\nfull/a.txt\nfull/nested empty/\nfull/only folders/inner/b.txt\n"},
      {"full paths", tree + "/empty/*.* " + tree + "/full/*.*", nullptr, false, true,
       tree.substr(1) + "/empty/\n" + tree.substr(1) + "/full/a.txt\n" + tree.substr(1) + "/full/nested empty/\n" +
           tree.substr(1) + "/full/only folders/inner/b.txt\n"},
      {"a folder named without a wildcard", tree + "/empty", nullptr, true, false, "empty/\n"},
      {"the item's own folder is no entry", tree + "/empty/*.*", nullptr, true, true, ""},
      {"a pattern that takes some names", tree + "/*.txt", nullptr, true, true,
       "full/a.txt\nfull/only folders/inner/b.txt\n"},
      {"not walked deeper, a folder holding folders", tree + "/full/only folders/*.*", nullptr, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(archive_);
    auto b = Block(ZipFunction::Add, archive_, c.items);
    b.wZipSubOptions = c.relative ? kZipSubRelativePaths : 0;
    // One case names a folder without a wildcard and does not recurse, yet the empty folder still
    // gets its entry. Another does not recurse and finds just a subfolder that has content, which
    // gives nothing to store.
    b.recurseFlag = c.recurse;
    b.lZipSubOptions2 = kZipSub2EmptyFolderEntries;
    if (c.include) {
      b.includeOnlyFollowingFlag = 1;
      b.lpszIncludeFollowing = c.include;
    }
    const int result = Zip(b);
    // The test asks for some failure code, not for a particular one.
    if (c.expected.empty()) {
      EXPECT_NE(result, 0);
      EXPECT_FALSE(fs::exists(archive_));
      continue;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(PythonNames(archive_), c.expected);
    const std::string dest = MakeDir("x");
    ASSERT_EQ(RunTool({"unzip", "-q", archive_, "-d", dest}), 0);
    std::istringstream names(c.expected);
    for (std::string name; std::getline(names, name);) {
      // A trailing slash marks a folder entry. back() needs a name that is not empty, which holds
      // because the expected texts have no blank lines.
      if (name.back() == '/') {
        EXPECT_TRUE(fs::is_directory(dest + "/" + name)) << name;
      }
    }
    // The next case extracts under the same name. A folder left over from here would make its
    // check succeed without an entry in the archive.
    fs::remove_all(dest);
  }

  // A tree without an empty folder makes the same archive, byte for byte, as without the option.
  fs::remove(archive_);
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/*.*")), 0);
  // In the fixture's tree sub holds deeper and deeper holds a file, so no folder is empty. The
  // byte comparison also requires that two runs over unchanged files write the same archive, with
  // nothing in it taken from the clock.
  const std::string plain = ReadFile(archive_);
  fs::remove(archive_);
  auto b = Block(ZipFunction::Add, archive_, src_ + "/*.*");
  b.lZipSubOptions2 = kZipSub2EmptyFolderEntries;
  ASSERT_EQ(Zip(b), 0);
  EXPECT_EQ(ReadFile(archive_), plain);
}

// Runs the three functions on the same starting point: old.txt has become newer, same.txt has
// changed but kept its time, and new.txt is not in the archive. The three expected lines show how
// far each function goes.
TEST_F(ZipCommand, UpdateFreshenAndAddReplaceWhatTheyShould) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string d = MakeDir("upd");
  WriteFile(d + "/old.txt", "old");
  WriteFile(d + "/same.txt", "same");
  // A time well before the test runs, so that a file written during the test counts as newer.
  const timeval past[2] = {{1500000000, 0}, {1500000000, 0}};
  utimes((d + "/old.txt").c_str(), past);
  utimes((d + "/same.txt").c_str(), past);

  // A dash stands for a file that is not in the archive. Freshen replaces newer members but takes
  // no new names, Update takes new names as well, and Add replaces without looking at the time,
  // which is why it alone stores same v2.
  struct Case {
    std::int32_t function;
    std::string expected;  // name=content lines after the request
    int again;             // the same request once more, nothing having changed
  } cases[] = {
      {ZipFunction::Freshen, "new.txt=-\nold.txt=old v2\nsame.txt=same\n", 11},
      {ZipFunction::Update, "new.txt=new\nold.txt=old v2\nsame.txt=same\n", 11},
      {ZipFunction::Add, "new.txt=new\nold.txt=old v2\nsame.txt=same v2\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    fs::remove(archive_);
    WriteFile(d + "/old.txt", "old");
    WriteFile(d + "/same.txt", "same");
    // Writing a file sets its time to now, so the times have to be put back after the writes and
    // before the first Add records them.
    utimes((d + "/old.txt").c_str(), past);
    utimes((d + "/same.txt").c_str(), past);
    fs::remove(d + "/new.txt");
    ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, d + "/*.*")), 0);
    // This file keeps the current time and is therefore newer than its member, which carries the
    // time set above.
    WriteFile(d + "/old.txt", "old v2");  // newer now
    WriteFile(d + "/same.txt", "same v2");
    utimes((d + "/same.txt").c_str(), past);  // changed, but not newer
    WriteFile(d + "/new.txt", "new");
    ASSERT_EQ(Zip(Block(c.function, archive_, d + "/*.*")), 0);
    std::string out;
    ASSERT_EQ(
        RunPython({"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nn=set(z.namelist())\n"
                   "for f in ['new.txt','old.txt','same.txt']: print(f+'='+(z.read(f).decode() if f in n else '-'))",
                   archive_},
                  &out),
        0);
    EXPECT_EQ(out, c.expected);
    // Nothing newer is no success: the caller hears that nothing was stored, and the archive stays.
    const std::string before = ReadFile(archive_);
    EXPECT_EQ(Zip(Block(c.function, archive_, d + "/*.*")), c.again);
    // Add stores everything a second time and reports 0, so there is no untouched archive to
    // compare in that case.
    if (c.again != 0) {
      EXPECT_EQ(ReadFile(archive_), before);
    }
  }
}

// Covers rewrites that take no new files: deleting by name and pattern, and setting or removing
// the archive comment. The remaining members have to come through them readable.
TEST_F(ZipCommand, DeleteAndCommentRewriteOnlyWhatTheyName) {
  PARVEL_REQUIRE_TOOL("python3");
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/*.*")), 0);
  const std::string before = ReadFile(archive_);

  // Nothing matched: a clear result and the archive as it was.
  EXPECT_EQ(Zip(Block(ZipFunction::Delete, archive_, "nothing.here \"*.none\"")), 11);
  EXPECT_EQ(ReadFile(archive_), before);

  // Three kinds of item in one list: a plain name, a quoted name with a space, and a pattern. They
  // remove three of the six members.
  ASSERT_EQ(Zip(Block(ZipFunction::Delete, archive_, "tiny \"sub/deeper/naïve é.txt\" *.bin")), 0);
  EXPECT_EQ(PythonNames(archive_), "big.log\nempty\ntext.txt\n");

  // Add without items but with the comment flag changes the comment alone. The script's count of 3
  // confirms that no member was lost or added.
  auto comment = Block(ZipFunction::Add, archive_, "");
  comment.addCommentFlag = 1;
  comment.lpszComment = "a comment";
  ASSERT_EQ(Zip(comment), 0);
  std::string out;
  const char* script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nprint(repr(z.comment), len(z.namelist()))";
  ASSERT_EQ(RunPython({script, archive_}, &out), 0);
  EXPECT_EQ(out, "b'a comment' 3\n");
  // The same block is run again with another text. That works because Block has not been called in
  // between, so its archive path is still in place. An empty comment removes the old one.
  comment.lpszComment = "";
  ASSERT_EQ(Zip(comment), 0);
  ASSERT_EQ(RunPython({script, archive_}, &out), 0);
  EXPECT_EQ(out, "b'' 3\n");
  EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &out), 0) << out;
}

// The table holds blocks that are refused as a whole before an archive is made. The checks after
// it cover requests that are well formed but meet nothing to add, a foreign file or no archive at
// all.
TEST_F(ZipCommand, RefusesBlocksItCannotCarryOut) {
  struct Case {
    const char* what;
    // Each change spoils one thing in a block that would otherwise succeed, so the 47 can be put
    // down to that change.
    void (*change)(ZipCommandBlock*);
  } cases[] = {
      {"wrong size", [](ZipCommandBlock* b) { b->size = 252; }},
      {"unknown function", [](ZipCommandBlock* b) { b->Function = 7; }},
      {"level out of range", [](ZipCommandBlock* b) { b->compFactor = 20; }},
      {"encryption without password", [](ZipCommandBlock* b) { b->encryptFlag = 1; }},
      {"AES without strength",
       [](ZipCommandBlock* b) {
         // lSEInfo stays 0, and with AES chosen that is no valid strength.
         b->encryptFlag = 1;
         b->lpszEncryptCode = "pw";
         b->lZipSubOptions2 = kZipSub2Aes;
       }},
      {"volumes below 64 KiB",
       [](ZipCommandBlock* b) {
         // Static, because the block keeps the pointer and is run after this lambda has returned.
         static const std::uint32_t sizes[2] = {1000, 0};
         b->wMultiVolControl = kZipMultiVolumeSplit;
         b->pulFileSizeArray = sizes;
       }},
      {"an option the kit does not offer", [](ZipCommandBlock* b) { b->deleteOriginalFlag = 1; }},
  };
  for (const auto& c : cases) {
    auto b = Block(ZipFunction::Add, archive_, src_ + "/tiny");
    c.change(&b);
    EXPECT_EQ(Zip(b), 47) << c.what;
    EXPECT_FALSE(fs::exists(archive_)) << c.what;
  }
  // A pattern without a match gives 11, not the 9 that a file named outright and not found gives.
  EXPECT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/nothing*")), 11);
  // A file that does not hold an archive is not overwritten, even though Add would create one at a
  // free path.
  WriteFile(archive_, "not a zip archive at all, but somebody's file");
  EXPECT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/tiny")), 3);
  EXPECT_EQ(ReadFile(archive_), "not a zip archive at all, but somebody's file");
  fs::remove(archive_);
  // Delete needs an archive that exists: it reports 9 and does not create an empty one.
  EXPECT_EQ(Zip(Block(ZipFunction::Delete, archive_, "x")), 9);
  EXPECT_FALSE(fs::exists(archive_));
}

// Writes a split set and reads it with 7zz, with Info-ZIP after joining, and with our reading
// side. Then it rewrites the set as one file, and finally asks for volumes where a single one is
// enough.
TEST_F(ZipCommand, SplitVolumesAreReadByThePeers) {
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("unzip");
  PARVEL_REQUIRE_TOOL("7zz");
  auto b = Block(ZipFunction::Add, archive_, src_ + "/*.*");
  b.compFactor = 0;  // about 3 MB stored: many volumes
  // One size is given, and no volume may exceed it. Static because the block holds just the
  // pointer.
  static const std::uint32_t sizes[2] = {200000, 0};
  b.wMultiVolControl = kZipMultiVolumeSplit;
  b.pulFileSizeArray = sizes;
  ASSERT_EQ(Zip(b), 0);
  EXPECT_TRUE(fs::exists(out_ + "/a.z01"));
  // The files add up to 2970014 bytes. At 200000 bytes a volume that takes at least 15 files:
  // a.z01 to a.z14, and a.zip as the last one.
  EXPECT_TRUE(fs::exists(out_ + "/a.z14"));
  // Has to run before joined.zip is made, since that file lies in the same folder and is far
  // larger than a volume.
  for (const auto& e : fs::directory_iterator(out_)) EXPECT_LE(fs::file_size(e.path()), 200000u) << e.path();
  std::string log;
  EXPECT_EQ(RunTool({"7zz", "t", archive_}, &log), 0) << log;
  // Info-ZIP's unzip does not read split sets, so zip first joins the volumes into one file; -s 0
  // turns splitting off.
  ASSERT_EQ(RunTool({"zip", "-s", "0", archive_, "--out", out_ + "/joined.zip"}, &log), 0) << log;
  EXPECT_EQ(RunTool({"unzip", "-tq", out_ + "/joined.zip"}, &log), 0) << log;
  const std::string dest = MakeDir("xs");
  ASSERT_EQ(RunTool({"unzip", "-q", out_ + "/joined.zip", "-d", dest}, &log), 0) << log;
  EXPECT_EQ(Tree(dest), Tree(src_));
  const std::string ours = MakeDir("xs-ours");
  ASSERT_EQ(OurExtract(archive_, "", ours), 0);
  EXPECT_EQ(Tree(ours), Tree(src_));

  // Rewriting the set (here a delete) gives one file and takes the old volumes away.
  ASSERT_EQ(Zip(Block(ZipFunction::Delete, archive_, "tiny")), 0);
  // joined.zip lies beside the set but does not belong to it, so the clean-up of old volumes must
  // leave it alone.
  EXPECT_EQ(FolderListing(out_), (std::vector<std::string>{"a.zip", "joined.zip"}));
  EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &log), 0) << log;

  // A set that fits in one volume is a plain archive for every reader.
  fs::remove_all(out_);
  fs::create_directories(out_);
  b = Block(ZipFunction::Add, archive_, src_ + "/tiny");
  // 1 << 20 is 1 MiB, far more than the one tiny member needs.
  static const std::uint32_t large[2] = {1 << 20, 0};
  b.wMultiVolControl = kZipMultiVolumeSplit;
  b.pulFileSizeArray = large;
  ASSERT_EQ(Zip(b), 0);
  EXPECT_FALSE(fs::exists(out_ + "/a.z01"));
  EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &log), 0) << log;
  EXPECT_EQ(RunTool({"7zz", "t", archive_}, &log), 0) << log;
}

// The plain end record counts members in 16 bits, which stops at 65535, so 66000 members need the
// Zip64 records.
TEST_F(ZipCommand, Zip64ForMoreThan65535Members) {
  PARVEL_REQUIRE_TOOL("unzip");
  PARVEL_REQUIRE_TOOL("7zz");
  const std::string many = MakeDir("many");
  for (int i = 0; i < 66000; ++i) WriteFile(many + "/" + std::to_string(i), std::to_string(i));
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, many + "/*.*")), 0);
  std::string log;
  EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &log), 0) << log;
  EXPECT_EQ(RunTool({"7zz", "t", archive_}, &log), 0) << log;
  // A count cut to 16 bits would come out as 66000 - 65536 = 464, so the number that 7zz prints
  // shows that the Zip64 count was written and read.
  EXPECT_NE(log.find("Files: 66000"), std::string::npos) << log;
}

// A size above 4 GiB does not fit the 32-bit header fields. 4294979641 bytes cut to 32 bits would
// read as 12345, so the added 12345 makes a lost upper half easy to recognise.
TEST_F(ZipCommand, Zip64ForAMemberOver4GiB) {
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string big = MakeDir("big") + "/sparse.bin";
  // truncate sets the length of a file that exists, so the file is created empty first.
  WriteFile(big, "");
  ASSERT_EQ(truncate(big.c_str(), (4ll << 30) + 12345), 0);  // sparse: costs no disk
  WriteFile(fs::path(big).parent_path().string() + "/after.txt", "after the big one");
  auto b = Block(ZipFunction::Add, archive_, fs::path(big).parent_path().string() + "/*.*");
  // More than 4 GiB of zeros pass through the compressor here. The level has no bearing on the
  // sizes being checked, so the fastest one will do.
  b.compFactor = 1;
  ASSERT_EQ(Zip(b), 0);
  std::string log;
  EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &log), 0) << log;
  PARVEL_REQUIRE_TOOL("python3");
  // getinfo takes the size from the archive's directory without unpacking the large member;
  // reading after.txt shows that its neighbour is found at the right place.
  EXPECT_EQ(RunPython({"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n"
                       "print(z.getinfo('sparse.bin').file_size, z.read('after.txt').decode())",
                       archive_},
                      &log),
            0);
  EXPECT_EQ(log, std::to_string((4ll << 30) + 12345) + " after the big one\n");
}

// Hooks that log what they see and stop the request at a chosen point.
struct HookLog {
  int minorCalls = 0;
  int lastMajor = -1;
  std::vector<std::string> names;
  bool (*stopWhen)(const std::string& name, int percent) = nullptr;
};

// The call is counted and its name recorded before the decision to stop, so the stopping call is
// in the log too. Repeated calls for one member leave a single name when they follow each other
// directly. A nonzero return ends the request, and Zip then gives 40.
std::int32_t Minor(const char* text, std::int32_t percent, void* data) {
  auto* log = static_cast<HookLog*>(data);
  ++log->minorCalls;
  if (log->names.empty() || log->names.back() != text) log->names.push_back(text);
  return log->stopWhen && log->stopWhen(text, percent) ? 1 : 0;
}

// Keeps just the latest percentage, enough to check that a finished request ended at 100. It
// returns 0 and so does not stop anything.
std::int32_t Major(const char*, std::int32_t percent, void* data) {
  static_cast<HookLog*>(data)->lastMajor = percent;
  return 0;
}

// First lets a request run to its end to check the reports, then stops the same request early, in
// the middle and at the very end. After each stop the old archive has to be there, byte for byte,
// without a file beside it.
TEST_F(ZipCommand, HooksReportEveryMemberAndACancelLeavesTheArchiveAsItWas) {
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/tiny")), 0);
  const std::string before = ReadFile(archive_);

  HookLog log;
  auto b = Block(ZipFunction::Add, archive_, src_ + "/*.*");
  b.lpMinorStatus = Minor;
  b.lpMinorUserData = &log;
  b.lpMajorStatus = Major;
  b.lpMajorUserData = &log;
  ASSERT_EQ(Zip(b), 0);
  EXPECT_EQ(log.lastMajor, 100);
  // The lower bound is 3 + 6 = 9; more calls are allowed.
  EXPECT_GE(log.minorCalls, 3 + 6);  // big.log's three chunks and every member
  EXPECT_NE(std::find(log.names.begin(), log.names.end(), "big.log"), log.names.end());
  // The successful request has replaced the archive. It is put back so that the stops below start
  // from the same bytes.
  WriteFile(archive_, before);

  // The last stop comes when tiny, the final member, has reached 100 percent. Even then the
  // archive must not have been replaced yet, or it could no longer stay as it was.
  struct Stop {
    const char* what;
    bool (*when)(const std::string& name, int percent);
  } stops[] = {
      {"at the first call", [](const std::string&, int) { return true; }},
      {"in the middle of a member",
       [](const std::string& name, int percent) { return name == "big.log" && percent > 0 && percent < 100; }},
      {"after the last member", [](const std::string& name, int percent) { return name == "tiny" && percent == 100; }},
  };
  for (const auto& s : stops) {
    HookLog stop;
    stop.stopWhen = s.when;
    // Copies the working block with its hooks and exchanges the log alone. The paths inside still
    // point at Block's statics, which is fine since Block has not run again.
    auto c = b;
    c.lpMinorUserData = &stop;
    c.lpMajorUserData = &stop;
    EXPECT_EQ(Zip(c), 40) << s.what;
    EXPECT_EQ(ReadFile(archive_), before) << s.what;
    EXPECT_EQ(FolderListing(out_), std::vector<std::string>{"a.zip"}) << "no temporary file stays behind";
  }
}

// Adds the whole source tree, stored (about 3 MB), to an archive that holds one small member, in a
// child process that may first limit the size of its files (leaving SIGXFSZ as it comes, deadly).
// Returns the child's result, or -1 when it was killed or did not find SIGXFSZ restored afterwards.
int AddInChild(const std::string& archive, const std::string& src, bool limitFileSize) {
  const pid_t child = fork();
  if (child == 0) {
    // With the default action, a write past the limit kills the process. The command therefore has
    // to deal with the signal itself to be able to report a full disk.
    signal(SIGXFSZ, SIG_DFL);
    if (limitFileSize) {
      // Soft and hard limit are both 1 MiB, about a third of what the stored tree needs.
      const rlimit limit{1 << 20, 1 << 20};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    auto b = Block(ZipFunction::Add, archive, src + "/*.*");
    // Stored, because the repeating text could shrink below 1 MiB when compressed, and then the
    // limit would not be met.
    b.compFactor = 0;
    const int result = Zip(b);
    struct sigaction after {};
    // Passing null as the new action reads the current one without changing it.
    sigaction(SIGXFSZ, nullptr, &after);
    // _exit leaves out the exit handlers and buffered output inherited from the test process. An
    // exit status has 8 bits, and 255 serves as the mark for a signal that was not restored, so it
    // must not be a result of its own.
    _exit(after.sa_handler == SIG_DFL ? result : 255);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

// Provokes the lack of space in two ways, by a file size limit and by a small file system. Both
// must give 50, keep the old archive and leave no partly written file.
TEST_F(ZipCommand, AFullDiskLeavesTheArchiveAsItWas) {
  // The destructor runs on every way out of the test, including the early return of a failed
  // ASSERT. MNT_DETACH lets the unmount succeed even while something still uses the folder. An
  // empty path means that nothing was mounted.
  struct Unmount {
    std::string path;
    ~Unmount() {
      if (!path.empty()) umount2(path.c_str(), MNT_DETACH);
    }
  } unmount;
  const std::string small = MakeDir("small");
  // Mounting needs privileges that a test run often lacks, so a failure drops this one case and
  // the file size case still runs.
  const bool haveTmpfs = mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") == 0;
  if (haveTmpfs) unmount.path = small;

  struct Case {
    const char* what;
    std::string folder;
    bool limitFileSize;
  } cases[] = {{"a file size limit", out_, true}, {"a 1 MiB file system", small, false}};
  for (const auto& c : cases) {
    if (c.folder == small && !haveTmpfs) {
      std::printf("no tmpfs can be mounted here: %s not tried\n", c.what);
      continue;
    }
    const std::string archive = c.folder + "/a.zip";
    ASSERT_EQ(Zip(Block(ZipFunction::Add, archive, src_ + "/tiny")), 0);
    const std::string before = ReadFile(archive);
    EXPECT_EQ(AddInChild(archive, src_, c.limitFileSize), 50) << c.what;
    EXPECT_EQ(ReadFile(archive), before) << c.what;
    EXPECT_EQ(FolderListing(c.folder), std::vector<std::string>{"a.zip"}) << c.what;
  }
}

// The result names the problem, 9 for a missing file and 29 for one that cannot be read, but the
// archive is made all the same with the item that worked. A nonzero result here does not mean that
// nothing was written.
TEST_F(ZipCommand, FilesThatCannotBeAddedAreReportedAndTheRestAdded) {
  PARVEL_REQUIRE_TOOL("python3");
  ASSERT_EQ(mkfifo((src_ + "/pipe").c_str(), 0644), 0);  // reading it would block: never opened
  struct Case {
    const char* item;
    int result;
  } cases[] = {{"/gone.txt", 9}, {"/pipe", 29}};
  for (const auto& c : cases) {
    fs::remove(archive_);
    EXPECT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + c.item + " " + src_ + "/tiny")), c.result) << c.item;
    EXPECT_EQ(PythonNames(archive_), "tiny\n") << c.item;
  }
}

// Breaks one file once the walk has listed it, as the archive is about to be written.
struct Breaker {
  std::string path;
  void (*breakIt)(const std::string& path) = nullptr;
};

// Recognises the moment by the exact text of the major status. If that text changed, the file
// would stay intact and the request would return 0 where the test expects an error. At this point
// the walk has already noted the file and its size.
std::int32_t BreakWhenAdding(const char* text, std::int32_t, void* data) {
  auto* b = static_cast<Breaker*>(data);
  if (std::string(text) == "Adding files..." && b->breakIt != nullptr) {
    b->breakIt(b->path);
    // The same text may be reported again with a later percentage, and by then the file must not
    // be touched a second time.
    b->breakIt = nullptr;
  }
  return 0;
}

// A file that would replace a member but cannot be read leaves that member as it was, and says so; the other
// files are still added. When no file at all could be stored, the archive is not rewritten.
TEST_F(ZipCommand, AFileThatCannotBeReadKeepsTheMemberItWouldReplace) {
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string d = MakeDir("unread");
  // The old and new bytes differ in seed and length, so the later comparison shows clearly which
  // version the member holds.
  const std::string oldBytes = RandomBytes(zipkit::kChunkSize + 5000, 3);  // two chunks
  const std::string newBytes = RandomBytes(zipkit::kChunkSize + 9000, 4);
  const timeval past[2] = {{1500000000, 0}, {1500000000, 0}};
  // The reasons are the system's texts for the error met. In the last case the walk notes
  // kChunkSize + 9000 bytes and the hook cuts the file to kChunkSize + 10: the first chunk is read
  // in full, the second finds 10 bytes instead of 9000. The failure thus comes after part of the
  // member has been read.
  const struct {
    const char* what;
    std::int32_t function;
    void (*breakIt)(const std::string& path);
    int result;
    const char* reason;
  } cases[] = {
      {"vanished", ZipFunction::Update, [](const std::string& p) { fs::remove(p); }, 9, "No such file or directory"},
      {"a folder now", ZipFunction::Freshen,
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       29, "Is a directory"},
      {"shorter in its second chunk", ZipFunction::Add,
       [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), zipkit::kChunkSize + 10), 0); }, 29,
       "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(d);
    fs::create_directories(d);
    fs::remove(archive_);
    WriteFile(d + "/doc.bin", oldBytes);
    WriteFile(d + "/other.txt", "other v1");
    utimes((d + "/doc.bin").c_str(), past);
    utimes((d + "/other.txt").c_str(), past);
    ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, d + "/*.*")), 0);
    WriteFile(d + "/other.txt", "other v2");

    // The lone file comes first because that request must leave the archive unchanged, so the
    // second round starts from the same members. In the second round other.txt can be stored, and
    // the archive is rewritten around the kept member.
    for (const bool alone : {true, false}) {
      SCOPED_TRACE(alone ? "alone" : "beside a file that reads");
      // remove_all and not remove, because the second case leaves a folder in place of the file.
      fs::remove_all(d + "/doc.bin");
      WriteFile(d + "/doc.bin", newBytes);  // newer than its member, so every function takes it
      const std::string before = ReadFile(archive_);
      // Made anew in each round, since the hook clears breakIt after its first use.
      Breaker breaker{d + "/doc.bin", c.breakIt};
      std::vector<std::string> notes;
      ZipCommandBlock b = Block(c.function, archive_, alone ? d + "/doc.bin" : d + "/*.*");
      b.lpMajorStatus = BreakWhenAdding;
      b.lpMajorUserData = &breaker;
      b.lpMessageDisplayData = &notes;
      // Collects warnings and lets other kinds of message pass. The expected list has exactly one
      // entry, so a second warning about the same file would fail the test.
      b.lpMessageDisplay = [](std::int32_t kind, std::int32_t, std::int32_t, std::int32_t, const char* text,
                              std::string*, void* user) -> std::int32_t {
        if (kind == MessageKind::Warning) static_cast<std::vector<std::string>*>(user)->push_back(text);
        return 0;
      };
      EXPECT_EQ(Zip(b), c.result);
      EXPECT_EQ(notes, std::vector<std::string>{"Skipping '" + d + "/doc.bin': " + c.reason +
                                                "; its member 'doc.bin' was kept as it was"});
      if (alone) {
        // Compared inside EXPECT_TRUE, so that a failure prints the note and not two archives full
        // of random bytes.
        EXPECT_TRUE(ReadFile(archive_) == before) << "nothing was stored: the archive is not rewritten";
        continue;
      }
      std::string out;
      EXPECT_EQ(RunTool({"unzip", "-tq", archive_}, &out), 0) << out;
      // With -p unzip writes the member's bytes to standard output, which RunTool collects.
      ASSERT_EQ(RunTool({"unzip", "-p", archive_, "doc.bin"}, &out), 0);
      EXPECT_TRUE(out == oldBytes) << "the old member decodes to its old bytes";
      ASSERT_EQ(RunTool({"unzip", "-p", archive_, "other.txt"}, &out), 0);
      EXPECT_EQ(out, "other v2");
      // -Z1 prints the bare names, one a line. A kept member that was also written anew would
      // appear twice.
      ASSERT_EQ(RunTool({"unzip", "-Z1", archive_}, &out), 0);
      EXPECT_EQ(out, "doc.bin\nother.txt\n") << "each name once";
    }
  }
}

// A process that may open few files stores every file all the same: fewer members' files are open
// at once, down to one, rather than some failing to open theirs. A large member among them goes in
// chunks. Six descriptors are enough (Info-ZIP's zip stores them all at six too): the standard streams,
// the archive's lock, the new archive and one member's file. With fewer the archive cannot be made,
// and none is left where there was none.
TEST_F(ZipCommand, FewDescriptorsStoreEveryFile) {
  const std::string many = MakeDir("many");
  std::map<std::string, std::string> files;
  // Many small files with differing content, so that a mix-up between members shows. For example
  // f7 holds 55433, which is 7 * 7919, followed by seven x.
  for (int i = 0; i < 400; ++i) files["f" + std::to_string(i)] = std::to_string(i * 7919) + std::string(i % 50, 'x');
  files["large"] = RandomBytes((3u << 20) + 5, 9);  // four chunks
  for (const auto& [name, bytes] : files) WriteFile(many + "/" + name, bytes);
  // The limit counts the three standard streams too. At 5 the request fails with 28; from 6 on it
  // must succeed.
  const struct {
    unsigned limit;
    int result;
  } cases[] = {{5, 28}, {6, 0}, {7, 0}, {12, 0}, {20, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // Under the sanitizers the limit leaves room for their own descriptors, so too few is not too few.
    if (c.result != 0 && parvel_test::kSanitized) continue;
    fs::remove(archive_);
    EXPECT_EQ(parvel_test::RunInChild([&] {
                // Only the standard streams open, as a program started from a shell has them: what the
                // process holds from earlier requests (the reading side keeps its last archive open, a
                // split set's every volume) would otherwise take the few descriptors the limit leaves.
                closefrom(3);
                // 2 is not an expected result in the table, so a limit that could not be set shows
                // up as a failure.
                if (!parvel_test::LimitOpenFiles(c.limit)) return 2;
                return Zip(Block(ZipFunction::Add, archive_, many + "/*.*"));
              }),
              c.result);
    if (c.result != 0) {
      // An empty listing rules out a lock or temporary file as well as an archive.
      EXPECT_EQ(FolderListing(out_), std::vector<std::string>{});
      continue;
    }
    const std::string dest = MakeDir("many-out");
    ASSERT_EQ(OurExtract(archive_, "", dest), 0);
    const auto stored = Tree(dest);
    std::vector<std::string> missing;
    // Gathers the names that are absent or wrong, so that a failure prints a short list and not
    // the bytes of the whole tree.
    for (const auto& [name, bytes] : files)
      if (!stored.count(name) || stored.at(name) != bytes) missing.push_back(name);
    EXPECT_EQ(missing, std::vector<std::string>{});
  }
}

// A new archive in place of an old one (a nightly backup made afresh): the added files alone, never the old archive
// lying among them, and the old one kept byte for byte when nothing could be stored.
TEST_F(ZipCommand, ANewArchiveInPlaceOfTheOldHoldsTheAddedFilesAlone) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string d = MakeDir("afresh");
  const std::string backup = d + "/backup.zip";
  WriteFile(d + "/gone.txt", "gone");
  WriteFile(d + "/kept.txt", "kept");
  ZipCommandBlock first = Block(ZipFunction::Add, backup, d + "/*.*");
  // The comment and gone.txt are the traces of the old archive. Both must be missing from the new
  // one, whereas an ordinary Add would keep gone.txt.
  first.addCommentFlag = 1;
  first.lpszComment = "last night";
  ASSERT_EQ(Zip(first), 0);
  fs::remove(d + "/gone.txt");
  WriteFile(d + "/new.txt", "new");
  ZipCommandBlock afresh = Block(ZipFunction::Add, backup, d + "/*.*");
  afresh.lZipSubOptions2 = kZipSub2NewArchive;
  ASSERT_EQ(Zip(afresh), 0);
  EXPECT_EQ(PythonNames(backup), "kept.txt\nnew.txt\n");
  std::string comment;
  ASSERT_EQ(RunPython({"import zipfile,sys\nprint(repr(zipfile.ZipFile(sys.argv[1]).comment))", backup}, &comment), 0);
  EXPECT_EQ(comment, "b''\n");

  ASSERT_EQ(mkfifo((d + "/pipe").c_str(), 0644), 0);  // never opened, so never stored
  const std::string before = ReadFile(backup);
  // Four ways to store nothing: a named file that is missing, a pattern without a match, a pipe,
  // and the archive itself. The last one counts as nothing found, 11, because the archive is left
  // out of its own items.
  struct Case {
    std::string items;
    int result;
  } cases[] = {{d + "/gone.txt", 9}, {d + "/none*.txt", 11}, {d + "/pipe", 29}, {backup, 11}};
  for (const auto& c : cases) {
    ZipCommandBlock nothing = Block(ZipFunction::Add, backup, c.items);
    nothing.lZipSubOptions2 = kZipSub2NewArchive;
    EXPECT_EQ(Zip(nothing), c.result) << c.items;
    EXPECT_EQ(ReadFile(backup), before) << c.items;
  }
  // kZipSub2NewArchive together with Update is refused as a block that cannot be carried out.
  ZipCommandBlock update = Block(ZipFunction::Update, backup, d + "/*.*");
  update.lZipSubOptions2 = kZipSub2NewArchive;
  EXPECT_EQ(Zip(update), 47);
}

// Takes the sources away once the walk has found them, as the archive is about to be written.
std::int32_t RemoveWhenAdding(const char* text, std::int32_t, void* data) {
  if (std::string(text) == "Adding files...") fs::remove(*static_cast<std::string*>(data));
  return 0;
}

// Every file found fails while the new archive is written: it stored nothing, and the old one stays;
// where no archive stood, none is left, nor a temporary file. Folder entries alone are no archive of
// what was asked for.
TEST_F(ZipCommand, ANewArchiveWhoseEveryFileFailsLeavesTheOldOne) {
  const std::string d = MakeDir("failing");
  const std::string backup = out_ + "/backup.zip";
  // The second case asks for folder entries too. The entry for the folder could still be written
  // after its file has vanished, and the test requires that this alone does not count as a
  // success.
  const struct {
    const char* what;
    std::string item;
    std::string source;
    int noDirectoryEntries;
  } cases[] = {
      {"a file", d + "/only.txt", d + "/only.txt", 1},
      {"a folder with its entry", d + "/folder", d + "/folder/only.txt", 0},
  };
  for (const bool old : {true, false}) {
    fs::remove(backup);
    if (old) {
      ASSERT_EQ(Zip(Block(ZipFunction::Add, backup, src_ + "/tiny")), 0);
    }
    const std::string before = old ? ReadFile(backup) : "";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (old ? " over an old archive" : " where none stood"));
      // Written again for each case because the hook deletes it during the request.
      WriteFile(c.source, "the only source");
      // The hook receives a pointer to non-const data while c is const, so it gets a copy that
      // lives through the call.
      std::string source = c.source;
      ZipCommandBlock afresh = Block(ZipFunction::Add, backup, c.item);
      if (old) afresh.lZipSubOptions2 = kZipSub2NewArchive;
      afresh.noDirectoryEntriesFlag = c.noDirectoryEntries;
      afresh.lpMajorStatus = RemoveWhenAdding;
      afresh.lpMajorUserData = &source;
      EXPECT_EQ(Zip(afresh), 9);
      // Shows that the hook really ran. Without it a result of 9 could have another cause.
      EXPECT_FALSE(fs::exists(c.source));
      EXPECT_EQ(FolderListing(out_), old ? std::vector<std::string>{"backup.zip"} : std::vector<std::string>{});
      if (old) {
        EXPECT_EQ(ReadFile(backup), before);
      }
    }
  }
}

// Starts nine processes on one archive at the same moment. If two of them read the same old state,
// the later one would drop what the earlier one added, and a name would be missing at the end.
TEST_F(ZipCommand, WritersAtOnceEachKeepWhatTheyAdd) {
  PARVEL_REQUIRE_TOOL("python3");
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/tiny")), 0);
  const std::string many = MakeDir("many");
  // The names file0 to file7 are already in sorted order, which the comparison below relies on.
  // With more than ten writers file10 would sort before file2, and expected would need sorting
  // too.
  constexpr int kWriters = 8;
  std::vector<std::string> expected;
  for (int i = 0; i < kWriters; ++i) {
    expected.push_back("file" + std::to_string(i));
    WriteFile(many + "/" + expected.back(), TextBytes(20000 + i));
  }
  // Adds, updates and a delete meet on one archive; each works on what the one before it left.
  const auto results = parvel_test::RunInChildrenAtOnce(kWriters + 1, [&](int i) {
    // tiny is there from the start and no other writer removes it, so the delete finds it whatever
    // its turn. If it comes first, tiny is the single member, and 0 is still expected.
    if (i == kWriters) return Zip(Block(ZipFunction::Delete, archive_, "tiny"));
    return Zip(Block(i % 2 ? ZipFunction::Update : ZipFunction::Add, archive_, many + "/" + expected[i]));
  });
  EXPECT_EQ(results, std::vector<int>(kWriters + 1, 0));
  std::vector<std::string> names;
  std::istringstream listing(PythonNames(archive_));
  for (std::string name; std::getline(listing, name);) names.push_back(name);
  // Members stand in the order in which the writers got their turn, which differs from run to run.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(FolderListing(out_), std::vector<std::string>{"a.zip"}) << "neither a temporary nor a lock file stays";
}

// Holds the archive's lock while requests run, so they have to wait and then give up without
// changing the archive.
TEST_F(ZipCommand, AnArchiveAnotherWriterKeepsIsReportedBusyAndLeftAsItIs) {
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/tiny")), 0);
  const std::string before = ReadFile(archive_);
  // Limits the time a request waits for the lock, so that the busy cases end after about 300
  // milliseconds.
  SetArchiveLockWait(std::chrono::milliseconds(300));
  // Taken in the same process as the requests, so the lock has to keep out a second holder there
  // as well, not just other processes.
  ArchiveLock other;
  ASSERT_EQ(other.Acquire(archive_), ArchiveLockResult::Held);
  struct Case {
    const char* what;
    std::int32_t function;
    std::string items;
    bool stopFromHook;
    int result;
  } cases[] = {
      {"add", ZipFunction::Add, src_ + "/text.txt", false, 45},
      {"delete", ZipFunction::Delete, "tiny", false, 45},
      {"comment", ZipFunction::Add, "", false, 45},
      {"add, stopped from the hook while waiting", ZipFunction::Add, src_ + "/text.txt", true, 40},
  };
  for (const auto& c : cases) {
    auto b = Block(c.function, archive_, c.items);
    // Empty items mark the comment case. In the other cases the text is set but the flag is off.
    b.addCommentFlag = c.items.empty();
    b.lpszComment = "new comment";
    HookLog hooks;
    hooks.stopWhen = [](const std::string&, int) { return true; };
    // The result is 40 and not 45, which means that the minor hook is asked during the wait and
    // can end it before the time is up.
    if (c.stopFromHook) {
      b.lpMinorStatus = Minor;
      b.lpMinorUserData = &hooks;
    }
    EXPECT_EQ(Zip(b), c.result) << c.what;
    EXPECT_EQ(ReadFile(archive_), before) << c.what;
  }
  // The same delete that was refused now succeeds, so the refusals above came from the lock.
  other.Release();
  EXPECT_EQ(Zip(Block(ZipFunction::Delete, archive_, "tiny")), 0);
}

// Every file of a folder, hidden ones too, with its bytes.
std::map<std::string, std::string> FolderState(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

// Global because the probe lambda captures nothing. The child gets its own copy at the fork, with
// the step that the parent's loop has reached.
int g_killAtStep = -1;

// Kills the writer at step 0, then at step 1 and so on, until a run gets through without being
// killed. After each kill the next open must find either the complete old set or the complete new
// one, never a mixture.
TEST_F(ZipCommand, ASplitRewriteKilledAtAnyStepLeavesTheOldSetOrTheNewOne) {
  PARVEL_REQUIRE_TOOL("7zz");
  const std::string in = MakeDir("in");
  for (const char* name : {"a", "b", "c", "d"}) WriteFile(in + "/" + name, RandomBytes(90000, name[0]));
  // With the 90000-byte files stored, two of them need at least three volumes of 65536 bytes. All
  // four make 360000 bytes: at least six small volumes, or two of 200000.
  static const std::uint32_t small[2] = {65536, 0}, large[2] = {200000, 0};
  struct Case {
    const char* what;
    std::string oldItems;
    const std::uint32_t* oldVolumes;  // null: one file
    std::int32_t function;
    std::string items;
    const std::uint32_t* volumes;
  } cases[] = {
      {"the set grows", in + "/a " + in + "/b", small, ZipFunction::Add, in + "/c " + in + "/d", small},
      {"the set shrinks", in + "/*.*", small, ZipFunction::Add, in + "/a", large},
      {"a set becomes one file", in + "/*.*", small, ZipFunction::Delete, "a", nullptr},
      {"one file becomes a set", in + "/*.*", nullptr, ZipFunction::Add, in + "/a", small},
  };
  // Stores without compression, so the sizes above decide the number of volumes. A null volumes
  // pointer asks for a single file.
  auto block = [](std::int32_t function, const std::string& archive, const std::string& items,
                  const std::uint32_t* volumes) {
    auto b = Block(function, archive, items);
    b.compFactor = 0;
    if (volumes) {
      b.wMultiVolControl = kZipMultiVolumeSplit;
      b.pulFileSizeArray = volumes;
    }
    return b;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One undisturbed run records the folder before and after the rewrite. The runs below happen
    // in other folders, so the comparison requires equal requests to give equal bytes; the check
    // before each fork confirms this for the old state.
    const std::string ref = MakeDir("ref");
    ASSERT_EQ(Zip(block(ZipFunction::Add, ref + "/a.zip", c.oldItems, c.oldVolumes)), 0);
    const auto oldState = FolderState(ref);
    ASSERT_EQ(Zip(block(c.function, ref + "/a.zip", c.items, c.volumes)), 0);
    const auto newState = FolderState(ref);
    ASSERT_NE(oldState, newState);
    bool sawOld = false, sawNew = false, finished = false;
    // The loop ends once the step number lies beyond the writer's last step and the child exits by
    // itself. The bound of 100 keeps it from running forever, and finished then stays false.
    for (g_killAtStep = 0; !finished && g_killAtStep < 100; ++g_killAtStep) {
      const std::string dir = MakeDir("step");
      const std::string archive = dir + "/a.zip";
      ASSERT_EQ(Zip(block(ZipFunction::Add, archive, c.oldItems, c.oldVolumes)), 0);
      ASSERT_EQ(FolderState(dir), oldState);
      const pid_t child = fork();
      if (child == 0) {
        // Set in the child, so the parent's own requests run without a probe.
        zipkit::SetVolumeCommitProbe([](int step) {
          // SIGKILL cannot be caught, so the writer gets no chance to tidy up, much as in a sudden
          // end of the process.
          if (step == g_killAtStep) raise(SIGKILL);
        });
        _exit(Zip(block(c.function, archive, c.items, c.volumes)));
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      finished = WIFEXITED(status);
      if (finished) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
      // The next open sets right what the killed writer left.
      UnzipCommandBlock count{};
      // This open comes before the folder is examined because it does the repair. Right after the
      // kill the folder may hold a state between the two.
      count.size = sizeof count;
      count.Function = UnzipFunction::CountMembers;
      count.lpszZIPFile = archive.c_str();
      EXPECT_EQ(RunUnzipCommand(&count), 0) << "killed at step " << g_killAtStep;
      const auto state = FolderState(dir);
      EXPECT_TRUE(state == oldState || state == newState) << "killed at step " << g_killAtStep;
      sawOld |= state == oldState;
      sawNew |= state == newState;
      std::string log;
      EXPECT_EQ(RunTool({"7zz", "t", archive}, &log), 0) << log;
    }
    EXPECT_TRUE(finished);
    // If just one of the states had been seen, the kills would not have covered both sides of the
    // switch.
    EXPECT_TRUE(sawOld && sawNew) << "kills before and after the switch";
  }
}

// Leaves behind what killed writers leave, then checks that the next successful update removes it
// and nothing else.
TEST_F(ZipCommand, AKilledUpdatesTemporaryFileGoesWithTheNextUpdate) {
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/tiny")), 0);
  // Resembles the name of a temporary file for this archive but was not made by our writer. It
  // must survive the clean-up.
  WriteFile(out_ + "/.a.zip.Xy12Ab", "another program's file");
  const pid_t child = fork();
  if (child == 0) {
    auto b = Block(ZipFunction::Add, archive_, src_ + "/*.*");
    b.lpMinorStatus = [](const char* name, std::int32_t percent, void*) -> std::int32_t {
      // Dies when part of big.log has been processed, at a moment when the lock and the temporary
      // file both exist.
      if (std::string(name) == "big.log" && percent > 0) raise(SIGKILL);
      return 0;
    };
    _exit(Zip(b));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const auto left = FolderListing(out_);
  ASSERT_EQ(left.size(), 4u) << "the archive, the other program's file, our lock and our temporary file";
  // A writer killed while it wrote a split set's journal leaves the journal's temporary file.
  {
    const safefs::UniqueFd folder(open(out_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string journalTemporary;
    // Creates the file in the way the writer does, so its name has the form that the clean-up
    // recognises. Closing the descriptor without removing the file leaves it as a killed process
    // would.
    const int fd = safefs::CreateTemporaryFile(folder.Get(), ".a.zip.set-journal", 0600, &journalTemporary);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(FolderListing(out_).size(), 5u);
  }
  EXPECT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/text.txt")), 0);
  // Of the five files two remain. The lock of the update that has just finished is gone as well.
  EXPECT_EQ(FolderListing(out_), (std::vector<std::string>{".a.zip.Xy12Ab", "a.zip"}));
}

// A new archive gets 0666 without the bits of the umask: 022 gives 0644, 077 gives 0600 and 027
// gives 0640. An archive that exists keeps its mode whatever the umask is, so 0444 stays 0444
// under 077, where masking would give 0400.
TEST_F(ZipCommand, ANewArchiveTakesTheUmaskAndAnUpdatedOneKeepsItsMode) {
  static const std::uint32_t volumes[2] = {65536, 0};
  struct Case {
    const char* what;
    mode_t umask;
    int existingMode;  // -1: no archive before
    bool split;
    mode_t expected;
  } cases[] = {
      {"new", 022, -1, false, 0644},
      {"new under a strict umask", 077, -1, false, 0600},
      {"new split set", 027, -1, true, 0640},
      {"updated", 022, 0640, false, 0640},
      {"updated, read-only for its owner", 077, 0444, false, 0444},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeDir("modes");
    const std::string archive = dir + "/a.zip";
    if (c.existingMode >= 0) {
      // Made before the umask is changed and then given its mode by chmod, so the starting point
      // does not depend on the case's umask.
      ASSERT_EQ(Zip(Block(ZipFunction::Add, archive, src_ + "/tiny")), 0);
      ASSERT_EQ(chmod(archive.c_str(), static_cast<mode_t>(c.existingMode)), 0);
    }
    const mode_t before = umask(c.umask);
    auto b = Block(ZipFunction::Add, archive, src_ + "/*.*");
    b.compFactor = 0;
    if (c.split) {
      b.wMultiVolControl = kZipMultiVolumeSplit;
      b.pulFileSizeArray = volumes;
    }
    const int result = Zip(b);
    // The umask belongs to the whole process. It is put back before the ASSERT, since a failure
    // there would return and leave it to the tests that follow.
    umask(before);
    ASSERT_EQ(result, 0);
    // For the split case this checks each volume, not just a.zip.
    for (const auto& e : fs::directory_iterator(dir)) {
      struct stat st {};
      ASSERT_EQ(stat(e.path().c_str(), &st), 0);
      // 07777 removes the file type from st_mode and leaves the permission bits with setuid,
      // setgid and sticky.
      EXPECT_EQ(st.st_mode & 07777, c.expected) << e.path();
    }
  }
}

// Peers' archives that our writer rewrites (here: a delete), copying the members it keeps as they are.
TEST_F(ZipCommand, MembersWrittenByPeersAreKeptAsTheyAre) {
  PARVEL_REQUIRE_TOOL("7zz");
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("python3");
  // The Pipe class offers no tell or seek, so zipfile cannot go back to fill in sizes and puts
  // them in a data descriptor after the member. force_zip64 gives that descriptor 8-byte sizes, a
  // form that a copying writer has to measure correctly.
  const std::string streamed =
      "import zipfile,sys,os\n"
      "class Pipe:\n"
      " def __init__(s,f): s.f=f\n"
      " def write(s,b): return s.f.write(b)\n"
      " def flush(s): s.f.flush()\n"
      "with open(sys.argv[1],'wb') as raw:\n"
      " with zipfile.ZipFile(Pipe(raw),'w',zipfile.ZIP_DEFLATED) as z:\n"
      "  for n in sys.argv[2:]:\n"
      "   with z.open(os.path.basename(n),'w',force_zip64=True) as m: m.write(open(n,'rb').read())\n";
  struct Case {
    const char* what;
    // Run inside src_, so the members get bare names that the expected map can use.
    std::vector<std::string> make;  // run in src_
    std::string password;
  } cases[] = {
      {"Info-ZIP", {"zip", "-q", archive_, "text.txt", "random.bin", "tiny"}, ""},
      {"streamed with Zip64 data descriptors",
       {"python3", "-c", streamed, archive_, "text.txt", "random.bin", "tiny"},
       ""},
      {"7-Zip AES",
       {"7zz", "a", "-tzip", "-mem=AES256", "-ppw", "-bso0", archive_, "text.txt", "random.bin", "tiny"},
       "pw"},
      {"Info-ZIP split", {"zip", "-q", "-s", "64k", archive_, "text.txt", "random.bin", "tiny"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The tools would add to an archive that is already there, and the listing below expects one
    // file.
    fs::remove_all(out_);
    fs::create_directories(out_);
    std::string log;
    ASSERT_EQ(RunTool(c.make, &log, src_), 0) << log;
    // No password is given, not even for the AES archive. The encrypted members therefore have to
    // be copied as they are, without being decoded.
    ASSERT_EQ(Zip(Block(ZipFunction::Delete, archive_, "tiny")), 0);
    // In the split case this also shows that the volumes written by the other tool were recognised
    // and removed.
    EXPECT_EQ(FolderListing(out_), std::vector<std::string>{"a.zip"});
    EXPECT_EQ(RunTool({"7zz", "t", "-p" + c.password, archive_}, &log), 0) << log;
    // The difference of the addresses is the position in the table, so each case extracts into a
    // folder of its own.
    const std::string dest = MakeDir("peer-" + std::to_string(&c - cases));
    ASSERT_EQ(OurExtract(archive_, c.password, dest), 0);
    EXPECT_EQ(Tree(dest), (std::map<std::string, std::string>{{"text.txt", ReadFile(src_ + "/text.txt")},
                                                              {"random.bin", ReadFile(src_ + "/random.bin")}}));
  }
}

// A delete has to copy the members it keeps, so it must notice damage before it replaces the
// archive. Either of the codes 2 and 3 is accepted; the unchanged bytes are the firm requirement.
TEST_F(ZipCommand, ADamagedArchiveIsRefusedAndLeftAsItIs) {
  ASSERT_EQ(Zip(Block(ZipFunction::Add, archive_, src_ + "/tiny " + src_ + "/text.txt")), 0);
  const std::string good = ReadFile(archive_);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a kept member's header overwritten",
       [&] {
         std::string b = good;
         // The search starts at offset 4 to pass the signature of the first member at offset 0.
         b[b.find("PK\x03\x04", 4)] = 'X';  // the second member's local header
         return b;
       }()},
      {"cut short", good.substr(0, good.size() - 30)},
  };
  for (const auto& c : cases) {
    WriteFile(archive_, c.bytes);
    const int r = Zip(Block(ZipFunction::Delete, archive_, "tiny"));
    EXPECT_TRUE(r == 2 || r == 3) << c.what << ": " << r;
    EXPECT_EQ(ReadFile(archive_), c.bytes) << c.what;
    EXPECT_EQ(FolderListing(out_), std::vector<std::string>{"a.zip"}) << c.what;
  }
}

// An empty file at the archive's path is treated as an archive with no members, whereas a file
// with other content is refused with 3.
TEST_F(ZipCommand, AnEmptyFileIsAnArchiveWithoutMembers) {
  PARVEL_REQUIRE_TOOL("python3");
  // The empty file lies among the files it takes, so it must not take itself either.
  const std::string made = src_ + "/made.zip";
  // The files directly in src_, since the cases do not recurse. made.zip lies there too, and its
  // absence from this list is the check that it was not added.
  const std::vector<std::string> top = {"big.log", "empty", "random.bin", "text.txt", "tiny"};
  const struct {
    const char* what;
    std::int32_t function;
    std::string before;
    int result;
    std::vector<std::string> names;  // as Python reads them afterwards, sorted; none when it cannot read the file
  } cases[] = {
      {"add", ZipFunction::Add, "", 0, top},
      {"update", ZipFunction::Update, "", 0, top},
      {"freshen takes nothing new", ZipFunction::Freshen, "", 11, {}},
      {"a file that is no archive", ZipFunction::Add, "a text file that holds no archive of any kind", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the file for each case, as a successful one has turned it into a real archive.
    WriteFile(made, c.before);
    ZipCommandBlock block = Block(c.function, made, src_ + "/*.*");
    block.recurseFlag = 0;
    EXPECT_EQ(Zip(block), c.result);
    std::stringstream listed(PythonNames(made));
    std::vector<std::string> names;
    for (std::string name; std::getline(listed, name);) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
    // No names means that the request did not succeed, so the file has to hold the same bytes as
    // before.
    if (c.names.empty()) {
      EXPECT_EQ(ReadFile(made), c.before) << "left as it was";
    }
  }
  // Deleting from it finds nothing; a comment makes it an archive of its own.
  WriteFile(made, "");
  EXPECT_EQ(Zip(Block(ZipFunction::Delete, made, "tiny")), 11);
  EXPECT_EQ(ReadFile(made), "");
  // A request without items still gives a valid archive here: zero members and a comment, readable
  // by Python.
  ZipCommandBlock comment = Block(ZipFunction::Add, made, "");
  comment.addCommentFlag = 1;
  comment.lpszComment = "made empty";
  ASSERT_EQ(Zip(comment), 0);
  std::string out;
  ASSERT_EQ(
      RunPython(
          {"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nprint(len(z.namelist()), z.comment.decode())", made},
          &out),
      0);
  EXPECT_EQ(out, "0 made empty\n");
}

// What the archive cannot hold is named in the words every format's add uses: a linked folder, a link
// to nothing, a named pipe.
TEST_F(ZipCommand, LinksToFilesAreFollowedAndWhatNoMemberHoldsIsNamed) {
  PARVEL_REQUIRE_TOOL("python3");
  ASSERT_EQ(symlink((src_ + "/tiny").c_str(), (src_ + "/link-to-tiny").c_str()), 0);
  // Points back to the top of the tree. Following it would walk the same folders again without
  // end.
  ASSERT_EQ(symlink(src_.c_str(), (src_ + "/sub/loop").c_str()), 0);
  // Following this one would pull the whole file system into the archive.
  ASSERT_EQ(symlink("/", (src_ + "/root").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (src_ + "/sub/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((src_ + "/pipe").c_str(), 0600), 0);
  ZipCommandBlock block = Block(ZipFunction::Add, archive_, src_ + "/*.*");
  std::vector<std::string> notes;
  block.lpMessageDisplayData = &notes;
  block.lpMessageDisplay = [](std::int32_t kind, std::int32_t, std::int32_t, std::int32_t, const char* text,
                              std::string*, void* user) -> std::int32_t {
    if (kind == MessageKind::Warning) static_cast<std::vector<std::string>*>(user)->push_back(text);
    return 0;
  };
  // The files left out were found by a pattern, and the request counts as a success with warnings.
  // A pipe that is named directly gives 29 instead, as
  // FilesThatCannotBeAddedAreReportedAndTheRestAdded shows.
  ASSERT_EQ(Zip(block), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "Skipping '" + src_ + "/pipe': a named pipe is not archived",
                       "Skipping '" + src_ + "/root': it is a link to a folder, so what it holds is not added",
                       "Skipping '" + src_ + "/sub/dangling': it is a link to nothing, so nothing of it is added",
                       "Skipping '" + src_ + "/sub/loop': it is a link to a folder, so what it holds is not added"}));
  std::string out;
  ASSERT_EQ(RunPython({"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n"
                       "print(len(z.namelist()), z.read('link-to-tiny').decode())",
                       archive_},
                      &out),
            0);
  // Seven members: the fixture's six files and link-to-tiny, which holds the two bytes of the file
  // it points at.
  EXPECT_EQ(out, "7 hi\n");
}

// Puts the archive among its own sources, then updates it through a symbolic link from another
// folder.
TEST_F(ZipCommand, TheArchiveIsNeverAddedToItself) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string inside = src_ + "/self.zip";
  ASSERT_EQ(Zip(Block(ZipFunction::Add, inside, src_ + "/tiny")), 0);
  // Here self.zip already exists when the pattern is expanded, so the walk does come across it.
  ASSERT_EQ(Zip(Block(ZipFunction::Add, inside, src_ + "/*.*")), 0);
  EXPECT_EQ(PythonNames(inside).find("self.zip"), std::string::npos);

  // Through a link, the archive it points at is the one updated, and the link stays a link.
  const std::string link = out_ + "/link.zip";
  ASSERT_EQ(symlink(inside.c_str(), link.c_str()), 0);
  ASSERT_EQ(Zip(Block(ZipFunction::Delete, link, "tiny")), 0);
  // A writer that renamed its new file over the path it was given would have replaced the link
  // with a regular file and left the real archive unchanged. The next check, made on the target,
  // covers the second half.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(PythonNames(inside).find("tiny\n"), std::string::npos);
}

}  // namespace
