// One extraction run over self-extracting files made from peer archives, answered by a scripted dialog.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/winbase/byte_cursor.h"
#include "sfxstub/sfx_engine_event.h"
#include "sfxstub/sfx_extract.h"
#include "sfxstub/sfx_fixture.h"
#include "sfxstub/sfx_zip_archive.h"
#include "testing/buffer_sweep.h"
#include "testing/hostile_names.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;
using sfx_test::ScriptedUi;

// Whether a password passes the one-byte check of the first member's encryption header.
bool PassesHeaderCheck(const std::string& sfx, const std::string& password) {
  // False also covers a file that does not open or is too short, so a false alone does not prove a
  // password wrong. The encryption test therefore asserts that the right password passes.
  CSfxZipArchive archive;
  zipfmt::CentralEntry first;
  const std::string bytes = ReadFile(sfx);
  // The offset indexes the bytes of the whole self-extractor, stub included. 30 is the size of a
  // local header's fixed part, so this bound keeps the two length fields read below inside the
  // buffer.
  if (archive.Open(sfx) != 0 || !archive.GetFileInfo(first, 0) || first.localHeaderOffset + 30 > bytes.size())
    return false;
  const auto* local = reinterpret_cast<const std::uint8_t*>(bytes.data()) + first.localHeaderOffset;
  // The encryption header follows the member's name and extra field, whose lengths stand at 26 and
  // 28 of the local header. They are read there and not from the central entry, as the two extra
  // fields may differ in length. With a 7-byte name and 28 bytes of extra field the data starts 30
  // + 7 + 28 = 65 bytes after the header.
  const std::size_t data = first.localHeaderOffset + 30 + LoadLe16(local + 26) + LoadLe16(local + 28);
  if (data + zipcrypto::kZipCryptoHeaderSize > bytes.size()) return false;
  unsigned char header[zipcrypto::kZipCryptoHeaderSize];
  std::memcpy(header, bytes.data() + data, sizeof header);
  // With bit 3 set the CRC was not known when the header was written, so the time's high byte
  // takes its place: 0x5A3C is checked as 0x5A. Otherwise it is the CRC's top byte: 0x12345678
  // gives 0x12.
  const auto check = static_cast<std::uint8_t>((first.flags & 8) ? first.dosTime >> 8 : first.crc32 >> 24);
  return zipcrypto::ZipCryptoKeys(password).CheckHeader(header, check);
}

// Gives each test a fresh source tree, an output folder and a clean callback state. Build turns
// names from src into a self-extractor, and Run extracts one into out with a scripted dialog
// answering.
class SfxExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("zip");
    dir = parvel_test::MakeDir("run");
    src = dir + "/src";
    WriteFile(src + "/top.txt", "top level\n");
    WriteFile(src + "/empty.txt", "");
    // 200,003 bytes, so the member spans several read and inflate pieces, and the different ending
    // shows up a lost tail.
    WriteFile(src + "/docs/deep/notes.txt", std::string(200000, 'n') + "end");
    std::string binary;
    // The cast keeps the low byte of each value. The largest product, 69999 * 7919 = 554,322,081,
    // still fits an int.
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) >> 3);
    WriteFile(src + "/docs/data.bin", binary);
    out = parvel_test::MakeDir("out");
    // The state outlives a test: an All remembered from an earlier one would silence the overwrite
    // questions of this one.
    SfxEventGlobals() = SfxEventState{};
  }

  // zip run in the source folder over the given names, made into a self-extractor.
  std::string Build(const std::vector<std::string>& zipArgs, const std::string& name = "setup") {
    std::vector<std::string> argv = {"zip", "-q"};
    argv.insert(argv.end(), zipArgs.begin(), zipArgs.end());
    // zip adds to an archive that exists, so a leftover of the same name would bring its old
    // members into the new one.
    fs::remove(dir + "/" + name + ".zip");
    // Position 2 is right after -q, so the archive's path comes before the caller's options and
    // names: zip -q setup.zip -r top.txt.
    argv.insert(argv.begin() + 2, dir + "/" + name + ".zip");
    EXPECT_EQ(RunTool(argv, nullptr, src), 0);
    // The stub is 4096 bytes long, and other tests count on it: those that cut the file at 4200
    // bytes and the one that works out a cut from a member's offset.
    sfx_test::WriteSelfExtractor(std::string(4096, '\x01'), dir + "/" + name + ".zip", dir + "/" + name);
    return dir + "/" + name;
  }

  // A self-extractor whose stored top.txt no longer matches its CRC-32; empty.txt is sound.
  std::string BuildWithDamagedMember() {
    // Stored, not deflated, so that the text can be found in the archive's bytes and changed in
    // place.
    Build({"-0", "top.txt", "empty.txt"});
    std::string bytes = ReadFile(dir + "/setup.zip");
    const std::size_t at = bytes.find("top level");
    EXPECT_NE(at, std::string::npos);
    // One changed letter keeps every size and offset right, so the CRC is the one thing that no
    // longer fits.
    if (at != std::string::npos) bytes[at] = 'T';
    WriteFile(dir + "/setup.zip", bytes);
    sfx_test::WriteSelfExtractor("stub", dir + "/setup.zip", dir + "/damaged");
    return dir + "/damaged";
  }

  int Run(const std::string& sfx, ScriptedUi& ui, bool recreate = true, bool overwrite = false) {
    int count = 0;
    // Uses the real callback, so the scripted answers pass through OnSfxEngineEvent and its
    // remembered state just as a dialog's would. The entry count is dropped.
    return ExtractSfxArchive(sfx, &ui, out, count, recreate, overwrite, OnSfxEngineEvent);
  }

  // Names under the destination and the bytes each must hold.
  using Files = std::vector<std::pair<std::string, std::string>>;
  // Extracts into an emptied destination: every member without a failure, each file as given.
  void ExpectExtractedAlone(const std::string& what, const std::string& sfx, const Files& files) {
    // Emptied first, so that a file left by an earlier case can neither pass for this one's nor
    // raise an overwrite question.
    fs::remove_all(out);
    fs::create_directories(out);
    ScriptedUi ui;
    EXPECT_EQ(Run(sfx, ui), SfxRunResult::Done) << what << ": " << ui.openFailure;
    EXPECT_TRUE(ui.failures.empty()) << what << ": " << (ui.failures.empty() ? "" : ui.failures.front());
    for (const auto& [name, bytes] : files)
      EXPECT_TRUE(fs::is_regular_file(out + "/" + name) && ReadFile(out + "/" + name) == bytes) << what << " " << name;
  }

  std::string dir, src, out;
};

TEST_F(SfxExtractTest, ExtractsEveryMemberByteForByte) {
  // Level 0 stores the members and level 6 deflates what shrinks, so both ways of reading data are
  // covered.
  for (const char* level : {"-0", "-6"}) {
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string sfx = Build({level, "-r", "."});
    ScriptedUi ui;
    EXPECT_EQ(Run(sfx, ui), SfxRunResult::Done) << level;
    for (const char* name : {"top.txt", "empty.txt", "docs/deep/notes.txt", "docs/data.bin"})
      EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(src + "/" + name)) << level << " " << name;
    EXPECT_TRUE(ui.failures.empty());
    EXPECT_TRUE(ui.overwriteAsked.empty());
    // Four files and the two folders docs/ and docs/deep/ make six.
    EXPECT_EQ(ui.progress.size(), 6u);  // one report after every entry, folders included
  }
}

// Sizes around the 16 KiB pieces the data is read in and the 65,535 bytes asked of the inflater at
// a time, where the last input can be taken while output is still held back.
TEST_F(SfxExtractTest, ReadsBackExactlyAcrossTheBuffers) {
  std::vector<std::string> names;
  for (std::size_t size : parvel_test::SizesAround({16 << 10, 65535, 2 * 65535, 256 << 10})) {
    // Repetitive data turns a little input into much output, while random data hardly shrinks and
    // keeps the input side busy. The buffers on each side thus get their turn at running full.
    for (auto kind : {parvel_test::SweepData::Repetitive, parvel_test::SweepData::Random}) {
      // Kind and size are both in the name, so each combination is a member of its own.
      names.push_back(std::string("sweep/") + parvel_test::SweepName(kind) + "-" + std::to_string(size));
      WriteFile(src + "/" + names.back(), parvel_test::SweepBytes(kind, size));
    }
  }
  for (const char* level : {"-1", "-9"}) {
    fs::remove_all(out);
    fs::create_directories(out);
    ScriptedUi ui;
    EXPECT_EQ(Run(Build({level, "-r", "sweep"}), ui), SfxRunResult::Done) << level;
    EXPECT_TRUE(ui.failures.empty()) << level << " " << (ui.failures.empty() ? "" : ui.failures.front());
    // Asks for the file's existence first, so a missing member is not taken for an empty one.
    for (const std::string& name : names)
      EXPECT_TRUE(fs::exists(out + "/" + name) && ReadFile(out + "/" + name) == ReadFile(src + "/" + name))
          << level << " " << name;
  }
}

// A folder's time holds although its members are written into it after it.
TEST_F(SfxExtractTest, KeepsTheMemberTimeAndMode) {
  // The folders' times are older than the moment of extraction by years, so a folder whose time
  // was set before its members were written would show the current time and fail.
  const struct {
    const char* name;
    mode_t mode;
    std::time_t modified;
  } members[] = {{"top.txt", 0750, 1300000000}, {"docs/deep", 0710, 1200000000}, {"docs", 0750, 1100000000}};
  for (const auto& member : members) {
    ::chmod((src + "/" + member.name).c_str(), member.mode);
    // UTIME_OMIT leaves the access time as it is; just the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {member.modified, 0}};
    ::utimensat(AT_FDCWD, (src + "/" + member.name).c_str(), times, 0);
  }
  ScriptedUi ui;
  ASSERT_EQ(Run(Build({"-r", "top.txt", "docs"}), ui), SfxRunResult::Done);
  for (const auto& member : members) {
    struct stat info {};
    ASSERT_EQ(::stat((out + "/" + member.name).c_str(), &info), 0) << member.name;
    EXPECT_EQ(info.st_mode & 07777, member.mode) << member.name;
    // ZIP's DOS time counts in steps of two seconds, so a time read from there may be off by that
    // much.
    EXPECT_NEAR(static_cast<double>(info.st_mtime), static_cast<double>(member.modified), 2.0) << member.name;
  }
}

// Links from both peers that store them: none is made, not even over a file of its name, they are
// named once, and the run is no plain success. A mode stored as 0777 gives nobody else write where the
// umask does not allow it.
TEST_F(SfxExtractTest, SymbolicLinksAreNotMadeAndNamedAndStoredModesKeepTheUmask) {
  PARVEL_REQUIRE_TOOL("7zz");
  ::chmod((src + "/top.txt").c_str(), 0777);
  // One link points to a member beside it and one to a file outside the tree, so neither kind of
  // target may lead to a link being made.
  fs::create_symlink("top.txt", src + "/to top");
  fs::create_symlink("/etc/passwd", src + "/docs/to passwd");
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-snl", dir + "/7zz.zip", "top.txt", "to top", "docs"}, nullptr, src), 0);
  sfx_test::WriteSelfExtractor("stub", dir + "/7zz.zip", dir + "/7zz");
  // -y stores the links as links; without it zip would store the files they point to, and there
  // would be nothing to test.
  const std::string zip = Build({"-ry", "top.txt", "to top", "docs"});
  // Fixes the umask so that the expected modes do not hang on the caller's, and keeps the old one
  // to put back at the end.
  const mode_t before = ::umask(022);
  for (const std::string& sfx : {zip, dir + "/7zz"}) {
    SCOPED_TRACE(sfx);
    fs::remove_all(out);
    fs::create_directories(out + "/docs");
    // A plain file already sits where the second link would land. It must keep its bytes, and no
    // overwrite question may be asked for it.
    WriteFile(out + "/docs/to passwd", "mine");
    ScriptedUi ui;
    const int result = Run(sfx, ui);
    EXPECT_EQ(result, SfxRunResult::LinksNotMade);
    EXPECT_EQ(SfxExitStatus(result), 1);
    EXPECT_STREQ(SfxResultText(result), "Decompression OK, but links were not made!");
    EXPECT_TRUE(ui.failures.empty());
    // The links are named in directory order, which the two archivers may choose differently, so
    // both orders are accepted.
    EXPECT_TRUE(ui.linksNote == "2 symbolic links were not made: to top, docs/to passwd" ||
                ui.linksNote == "2 symbolic links were not made: docs/to passwd, to top")
        << ui.linksNote;
    EXPECT_TRUE(ui.overwriteAsked.empty()) << "a link is never asked about";
    // symlink_status looks at the name itself. A plain exists would follow a link and report a
    // dangling one as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out + "/to top")));
    EXPECT_EQ(ReadFile(out + "/docs/to passwd"), "mine");
    EXPECT_EQ(ReadFile(out + "/docs/deep/notes.txt"), ReadFile(src + "/docs/deep/notes.txt"));
    struct stat info {};
    ASSERT_EQ(::stat((out + "/top.txt").c_str(), &info), 0);
    // 0777 without the bits of umask 022 leaves 0755.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
  }
  ::umask(077);
  fs::remove_all(out);
  fs::create_directories(out);
  ScriptedUi ui;
  Run(zip, ui);
  ::umask(before);
  struct stat info {};
  ASSERT_EQ(::stat((out + "/top.txt").c_str(), &info), 0);
  // 0777 without the bits of umask 077 leaves 0700.
  EXPECT_EQ(info.st_mode & 07777, 0700u) << "a stricter umask holds as well";
}

TEST_F(SfxExtractTest, WithoutRecreateFoldersEveryFileLandsInTheDestination) {
  WriteFile(src + "/other/top.txt", "second top\n");
  ScriptedUi ui;
  // With the folders dropped, top.txt and other/top.txt both land on out/top.txt. The first is
  // written without a question, the second asks once, and the 2 keeps the first one's text.
  ui.overwriteAnswers = {2};  // the second top.txt meets the first: No
  EXPECT_EQ(Run(Build({"-r", "top.txt", "docs", "other"}), ui, false), SfxRunResult::Done);
  EXPECT_EQ(ReadFile(out + "/notes.txt"), ReadFile(src + "/docs/deep/notes.txt"));
  EXPECT_EQ(ReadFile(out + "/top.txt"), "top level\n");
  EXPECT_EQ(ui.overwriteAsked, std::vector<std::string>{out + "/top.txt"});
  // Folder members must not be made either when folders are not recreated.
  EXPECT_FALSE(fs::exists(out + "/docs"));
}

// Each case starts with both files present, so a question is due for each member unless a
// remembered All or the flag answers it. In the last case the 4 for top.txt leads to a
// confirmation that the script declines; the file is kept, and empty.txt still gets its own
// question.
TEST_F(SfxExtractTest, OverwriteAnswers) {
  const std::string sfx = Build({"top.txt", "empty.txt"});
  const struct {
    const char* name;
    std::vector<int> answers;
    bool overwriteFlag;
    std::size_t questions;
    bool replaced;
    int result;
  } cases[] = {
      {"No keeps both", {2, 2}, false, 2, false, SfxRunResult::Done},
      {"All asks once", {3}, false, 1, true, SfxRunResult::Done},
      {"the flag asks nothing", {}, true, 0, true, SfxRunResult::Done},
      {"Cancel, then go on", {4, 2}, false, 2, false, SfxRunResult::Done},
  };
  for (const auto& c : cases) {
    // Without this the All of the second case would answer for the last one, which would then
    // count no questions where it expects 2.
    SfxEventGlobals() = SfxEventState{};
    // Written anew for each case, as the one before may have replaced them.
    WriteFile(out + "/top.txt", "mine");
    WriteFile(out + "/empty.txt", "mine too");
    ScriptedUi ui;
    ui.overwriteAnswers = c.answers;
    int count = 0;
    EXPECT_EQ(ExtractSfxArchive(sfx, &ui, out, count, true, c.overwriteFlag, OnSfxEngineEvent), c.result) << c.name;
    EXPECT_EQ(ui.overwriteAsked.size(), c.questions) << c.name;
    EXPECT_EQ(ReadFile(out + "/top.txt"), c.replaced ? "top level\n" : "mine") << c.name;
  }
}

TEST_F(SfxExtractTest, CancelConfirmedEndsTheRun) {
  WriteFile(out + "/top.txt", "mine");
  ScriptedUi ui;
  ui.overwriteAnswers = {4};
  ui.confirmCancel = true;
  EXPECT_EQ(Run(Build({"top.txt", "empty.txt"}), ui), SfxRunResult::Cancelled);
  // The 4 from the overwrite question is confirmed once and ends the loop at once, before
  // empty.txt and before a progress report for top.txt.
  EXPECT_EQ(ui.cancelAsked, 1);
  EXPECT_FALSE(fs::exists(out + "/empty.txt"));

  // Cancel pressed during the run is confirmed between entries.
  fs::remove_all(out);
  fs::create_directories(out);
  ScriptedUi pressed;
  // Here the cancel comes through the progress report: the callback returns 1 after the first
  // entry, and the loop asks for confirmation before it starts the second.
  pressed.cancelAfterEntries = 1;
  pressed.confirmCancel = true;
  EXPECT_EQ(Run(Build({"top.txt", "empty.txt"}), pressed), SfxRunResult::Cancelled);
  // A cancel undoes nothing: what was extracted before it stays.
  EXPECT_TRUE(fs::exists(out + "/top.txt"));
  EXPECT_FALSE(fs::exists(out + "/empty.txt"));
}

TEST_F(SfxExtractTest, ReplacesAReadOnlyFile) {
  WriteFile(out + "/top.txt", "mine");
  ::chmod((out + "/top.txt").c_str(), 0444);
  ScriptedUi ui;
  // An ordinary user cannot open a 0444 file for writing, so simply opening the old file and
  // writing into it would fail here. The overwrite flag is set, so no question comes first.
  EXPECT_EQ(Run(Build({"top.txt"}), ui, true, true), SfxRunResult::Done);
  EXPECT_EQ(ReadFile(out + "/top.txt"), "top level\n");
}

TEST_F(SfxExtractTest, TraditionalEncryption) {
  // A wrong password passes the one-byte header check in one archive of 256, and is then not asked
  // again: the archive is made anew until neither wrong answer below passes.
  const std::vector<std::string> zipArgs = {"-P", "secret", "top.txt", "docs/data.bin"};
  std::string sfx = Build(zipArgs);
  // Either wrong password passes with a chance of about 2 in 256 per archive, and zip puts new
  // random bytes into the header each time, so 16 rebuilds are far more than enough.
  for (int tries = 0; tries < 16 && (PassesHeaderCheck(sfx, "wrong") || PassesHeaderCheck(sfx, "")); ++tries)
    sfx = Build(zipArgs);
  // Also a check on the helper: if it read the wrong bytes, the loop above would have proved
  // nothing.
  ASSERT_TRUE(PassesHeaderCheck(sfx, "secret"));
  const struct {
    const char* name;
    std::vector<std::string> passwords;
    std::vector<bool> again;  // each prompt says the one before was wrong
    bool extracted;
  } cases[] = {
      {"one prompt for both members", {"secret"}, {false}, true},
      {"a wrong password is asked again", {"wrong", "", "secret"}, {false, true, true}, true},
      {"cancelled prompt", {}, {false, false}, false},  // asked once per member, each cancelled
  };
  // Each run opens its own archive object, and Start clears the password flag, so the cases do not
  // hand passwords on to each other. Within a member the flag stays set, which gives false, true,
  // true for three prompts. EntryDone clears it, so the second member of the cancelled case starts
  // again with false.
  for (const auto& c : cases) {
    fs::remove_all(out);
    fs::create_directories(out);
    ScriptedUi ui;
    ui.passwords = c.passwords;
    Run(sfx, ui);
    EXPECT_EQ(ui.passwordAgain, c.again) << c.name;
    // Looks in both places the file could land, so a cancelled case cannot pass just because the
    // file went elsewhere.
    EXPECT_EQ(fs::exists(out + "/data.bin") || fs::exists(out + "/docs/data.bin"), c.extracted) << c.name;
    if (c.extracted) {
      EXPECT_EQ(ReadFile(out + "/docs/data.bin"), ReadFile(src + "/docs/data.bin"));
    }
  }
}

// In a streamed archive the CRC follows the data in a descriptor, so it cannot serve to check the
// password. Were the CRC used for the check all the same, the right password would be refused.
TEST_F(SfxExtractTest, StreamedMembersWithADataDescriptorDecrypt) {
  // zip writing to a pipe sets bit 3: the header check uses the time's high byte.
  sfx_test::RunPython(
      "import subprocess\n"
      "data = subprocess.run(['zip', '-q', '-P', 'pw', '-', 'top.txt'], capture_output=True, check=True).stdout\n"
      "open('../streamed.zip', 'wb').write(data)\n",
      src);
  sfx_test::WriteSelfExtractor("S", dir + "/streamed.zip", dir + "/streamed");
  ScriptedUi ui;
  ui.passwords = {"pw"};
  EXPECT_EQ(Run(dir + "/streamed", ui), SfxRunResult::Done);
  EXPECT_EQ(ReadFile(out + "/top.txt"), "top level\n");
}

// Folders marked by their name alone (Java's jar keeps no attributes) and UTF-8 names without the
// flag from a Unix host (Info-ZIP on Linux) land as the rest of the suite extracts them.
TEST_F(SfxExtractTest, OtherWritersFoldersAndNamesLandAsWritten) {
  // The folder entries carry no attributes, so the slash at the end of their names is all that
  // marks them as folders. Taken for files, they would block dir/sub/a.txt.
  sfx_test::RunPython(
      std::string(sfx_test::kRawZipPython) +
          "raw_zip('../jar.zip', [dict(name=b'dir/', flags=0x800), dict(name=b'dir/sub/', flags=0x800),\n"
          "    dict(name=b'dir/sub/a.txt', data=b'in the folder', flags=0x800),\n"
          "    dict(name=b'top.txt', data=b'top', flags=0x800)])\n",
      src);
  sfx_test::WriteSelfExtractor("stub", dir + "/jar.zip", dir + "/jar");
  // The literal is split because a hex escape takes in every hex digit that follows: the b and e
  // of bersicht would otherwise become part of \x9C.
  const std::string slides =
      "Pr\xC3\xA4sentation/\xC3\x9C"
      "bersicht.txt";
  WriteFile(src + "/" + slides, "slides\n");
  const struct {
    const char* writer;
    std::string sfx;
    Files files;
  } cases[] = {
      {"jar", dir + "/jar", {{"dir/sub/a.txt", "in the folder"}, {"top.txt", "top"}}},
      {"Info-ZIP", Build({"-r", "Pr\xC3\xA4sentation"}), {{slides, "slides\n"}}},
  };
  // The destination is emptied for each case, so the files of one writer cannot stand in for
  // another's.
  for (const auto& c : cases) ExpectExtractedAlone(c.writer, c.sfx, c.files);
}

// Sizes and offsets kept in Zip64 fields: Info-ZIP's forced Zip64, whose local headers say 0xFFFFFFFF
// and whose end record sends the reader to the Zip64 one, the same from a pipe, and central sizes and
// offsets in the Zip64 field, the original size first (a deflated member tells the two sizes apart).
TEST_F(SfxExtractTest, Zip64FieldsAreRead) {
  // Kept as the expected bytes for two cases, the forced one and the piped one, whose member is
  // named "-" because zip read it from its standard input.
  const std::string notes = ReadFile(src + "/docs/deep/notes.txt");
  sfx_test::RunPython(
      "import subprocess\n"
      "subprocess.run(['zip', '-q', '-fz', '../piped.zip', '-'], check=True,\n"
      "               input=open('docs/deep/notes.txt', 'rb').read())\n",
      src);
  sfx_test::WriteSelfExtractor("stub", dir + "/piped.zip", dir + "/piped");
  // one.txt holds 3000 bytes and is deflated, so reading the two sizes in the wrong order would
  // fail. The stored two.txt has 6 for both and could not show it.
  sfx_test::RunPython(std::string(sfx_test::kRawZipPython) +
                          "raw_zip('../fields.zip', [dict(name=b'one.txt', data=b'first ' * 500, zip64='full',\n"
                          "    deflate=True), dict(name=b'two.txt', data=b'second', zip64='full')])\n"
                          "raw_zip('../short.zip', [dict(name=b'one.txt', data=b'first', zip64='short')])\n",
                      src);
  std::string firsts;
  for (int i = 0; i < 500; ++i) firsts += "first ";
  sfx_test::WriteSelfExtractor("stub", dir + "/fields.zip", dir + "/fields");
  sfx_test::WriteSelfExtractor("stub", dir + "/short.zip", dir + "/short");
  const struct {
    const char* what;
    std::string sfx;
    Files files;
  } cases[] = {
      {"forced",
       Build({"-fz", "-r", "."}),
       {{"top.txt", "top level\n"},
        {"empty.txt", ""},
        {"docs/deep/notes.txt", notes},
        {"docs/data.bin", ReadFile(src + "/docs/data.bin")}}},
      {"piped", dir + "/piped", {{"-", notes}}},
      {"central fields", dir + "/fields", {{"one.txt", firsts}, {"two.txt", "second"}}},
  };
  for (const auto& c : cases) ExpectExtractedAlone(c.what, c.sfx, c.files);
  // A Zip64 field too short for the values it must hold is a damaged directory.
  ScriptedUi ui;
  // The field belongs to the directory, which is read on opening, so the whole archive is refused
  // and not just the one member.
  EXPECT_EQ(Run(dir + "/short", ui), SfxRunResult::CannotStart);
  EXPECT_NE(ui.openFailure.find("damaged"), std::string::npos) << ui.openFailure;
}

TEST_F(SfxExtractTest, ADamagedMemberFailsAndLeavesNothingBehind) {
  const std::string damaged = BuildWithDamagedMember();
  // The overwrite flag is set, so the old file may be replaced. It must survive all the same,
  // which means it may not be touched until the new data has passed its CRC.
  WriteFile(out + "/top.txt", "mine");
  ScriptedUi ui;
  EXPECT_EQ(Run(damaged, ui, true, true), SfxRunResult::Incomplete);
  EXPECT_EQ(ReadFile(out + "/top.txt"), "mine");
  ASSERT_EQ(ui.failures.size(), 1u);
  // The failure text is the member's name, a colon and the reason, as the extraction loop joins
  // them.
  EXPECT_NE(ui.failures[0].find("top.txt: CRC error"), std::string::npos) << ui.failures[0];
  // One bad member does not stop the run: the sound one after it is still extracted.
  EXPECT_TRUE(fs::exists(out + "/empty.txt"));
  // No file with .parvel- in its name may be left in the destination after the failure.
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_EQ(entry.path().filename().string().find(".parvel-"), std::string::npos) << entry.path();
}

TEST_F(SfxExtractTest, NothingIsWrittenOutsideTheDestination) {
  sfx_test::RunPython(
      "import zipfile\n"
      "with zipfile.ZipFile('../hostile.zip', 'w') as z:\n"
      "    z.writestr('../escaped.txt', 'x')\n"
      "    z.writestr('a/../../escaped2.txt', 'x')\n"
      "    z.writestr('/abs/rooted.txt', 'rooted')\n"
      "    z.writestr('C:/drive.txt', 'drive')\n"
      "    z.writestr('link/through.txt', 'through')\n"
      "    z.writestr('./', '')\n"
      "    z.writestr('win\\\\dos.txt', 'dos')\n",
      src);
  sfx_test::WriteSelfExtractor("stub", dir + "/hostile.zip", dir + "/hostile");
  const std::string elsewhere = parvel_test::MakeDir("elsewhere");
  // The link sits in the destination before the run, so link/through.txt would land in the other
  // folder if the path were simply followed.
  ASSERT_EQ(::symlink(elsewhere.c_str(), (out + "/link").c_str()), 0);
  ScriptedUi ui;
  EXPECT_EQ(Run(dir + "/hostile", ui), SfxRunResult::Incomplete);
  EXPECT_FALSE(fs::exists(parvel_test::ScratchDir() + "/escaped.txt"));
  EXPECT_FALSE(fs::exists(parvel_test::ScratchDir() + "/escaped2.txt"));
  // A leading slash or a drive letter is dropped and the rest taken below the destination, so
  // these two members are extracted and do not count as failures.
  EXPECT_EQ(ReadFile(out + "/abs/rooted.txt"), "rooted");
  EXPECT_EQ(ReadFile(out + "/drive.txt"), "drive");
  EXPECT_EQ(ReadFile(out + "/win/dos.txt"), "dos");  // a backslash separates, as in every ZIP reader here
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // The three are ../escaped.txt, a/../../escaped2.txt and link/through.txt.
  EXPECT_EQ(ui.failures.size(), 3u);  // "./" names the destination itself and passes silently
}

// The suite's table of hostile names, into a destination holding a link to the folder beside it and
// a link where a member lands.
TEST_F(SfxExtractTest, TheSuitesHostileNamesWriteNothingOutside) {
  const std::vector<parvel_test::HostileName> rows = parvel_test::HostileNames();
  std::vector<std::string> argv = {"python3", "-c",
                                   "import sys, zipfile\n"
                                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                   "    for name, text in zip(sys.argv[2::2], sys.argv[3::2]):\n"
                                   "        z.writestr(zipfile.ZipInfo(name), text)\n",
                                   dir + "/table.zip"};
  // Names and contents alternate on the command line. The script finds the archive's path in
  // sys.argv[1], the names from 2 on in steps of two, and the contents from 3 on.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    argv.push_back(rows[i].name);
    argv.push_back(parvel_test::HostileBytes(i));
  }
  ASSERT_EQ(RunTool(argv), 0);
  sfx_test::WriteSelfExtractor("stub", dir + "/table.zip", dir + "/table");
  const std::string box = parvel_test::MakeDir("box");
  // Moves the fixture's destination to the folder with the planted links, as Run extracts into
  // out.
  out = parvel_test::PlantTraps(box);
  ScriptedUi ui;
  // The overwrite flag is set so that a member meeting a planted name goes straight to the write
  // without a question.
  EXPECT_EQ(Run(dir + "/table", ui, true, true), SfxRunResult::Incomplete);
  parvel_test::ExpectNothingOutside(box, rows, true);
}

// The script copies the first central entry five times and swaps in a new name of 8 bytes without
// extra field or comment. The copy keeps the local header offset, so dup1.bin to dup5.bin all lead
// to data.bin's data. The end record is rewritten to count the five entries and their bytes;
// without that the directory itself would not add up.
TEST_F(SfxExtractTest, MembersSharingOneMembersDataAreRefused) {
  // Five more directory entries point at data.bin's local header: each would extract its data again.
  sfx_test::RunPython(
      "import struct, zipfile\n"
      "with zipfile.ZipFile('../bomb.zip', 'w') as z:\n"
      "    z.writestr('data.bin', b'z' * 4096)\n"
      "    z.writestr('fine.txt', b'fine')\n"
      "b = open('../bomb.zip', 'rb').read()\n"
      "end = b.rfind(b'PK\\x05\\x06')\n"
      "n, size, offset = struct.unpack('<HII', b[end + 10:end + 20])\n"
      "first = b[offset:offset + 46]\n"
      "copies = b''.join(first[:28] + struct.pack('<HHH', 8, 0, 0) + first[34:46] + b'dup%d.bin' % i\n"
      "                  for i in range(1, 6))\n"
      "record = b[end:end + 8] + struct.pack('<HHII', n + 5, n + 5, size + len(copies), offset) + b[end + 20:]\n"
      "open('../bomb.zip', 'wb').write(b[:offset + size] + copies + record)\n",
      src);
  sfx_test::WriteSelfExtractor("stub", dir + "/bomb.zip", dir + "/bomb");
  ScriptedUi ui;
  EXPECT_EQ(Run(dir + "/bomb", ui), SfxRunResult::Incomplete);
  // The five copies and data.bin itself: a member that shares its data is refused even when it is
  // the one the data was written for.
  ASSERT_EQ(ui.failures.size(), 6u);
  for (const std::string& failure : ui.failures)
    EXPECT_NE(failure.find("overlaps another member's or the central directory"), std::string::npos) << failure;
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path().filename().string());
  // fine.txt shares nothing and is extracted, so one overlap does not condemn the rest of the
  // archive.
  EXPECT_EQ(written, std::vector<std::string>{"fine.txt"});
}

TEST_F(SfxExtractTest, MembersItCannotReadAreReportedOnceWithoutPrompts) {
  PARVEL_REQUIRE_TOOL("7zz");
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-psecret", dir + "/aes.zip", "top.txt"}, nullptr, src), 0);
  // The second call adds to the archive the first one made, so aes.zip holds both members.
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mm=Deflate64", dir + "/aes.zip", "docs/data.bin"}, nullptr, src), 0);
  sfx_test::WriteSelfExtractor("stub", dir + "/aes.zip", dir + "/aes");
  ScriptedUi ui;
  EXPECT_EQ(Run(dir + "/aes", ui), SfxRunResult::Incomplete);
  // The AES member is encrypted, yet no password could help with a method that cannot be read, so
  // the failure has to come before any prompt.
  EXPECT_EQ(ui.passwordAsked, 0);
  EXPECT_EQ(ui.cancelAsked, 0);
  ASSERT_EQ(ui.failures.size(), 2u);
  // Joined so that the checks do not depend on the order in which the archiver listed the members.
  const std::string both = ui.failures[0] + "\n" + ui.failures[1];
  EXPECT_NE(both.find("top.txt: compressed with method 99 (AES encryption)"), std::string::npos) << both;
  EXPECT_NE(both.find("docs/data.bin: compressed with method 9 (Deflate64)"), std::string::npos) << both;
  EXPECT_FALSE(fs::exists(out + "/top.txt"));
}

TEST_F(SfxExtractTest, AnUnreadableFileCannotStart) {
  const std::string sfx = Build({"top.txt"});
  // 4096 of the 4200 bytes are the stub, which leaves 104 of the archive. The end record, which a
  // reader needs to find the directory, stands at the very end and is lost.
  WriteFile(sfx, ReadFile(sfx).substr(0, 4200));  // the directory is cut off
  ScriptedUi ui;
  EXPECT_EQ(Run(sfx, ui), SfxRunResult::CannotStart);
  EXPECT_FALSE(ui.openFailure.empty());
  EXPECT_STREQ(SfxResultText(SfxRunResult::CannotStart), "Decompression Error!");
  EXPECT_STREQ(SfxResultText(SfxRunResult::Done), "Decompression OK!");
  EXPECT_STREQ(SfxResultText(SfxRunResult::Cancelled), "Decompression Canceled!");
}

// What the program ends with after each kind of run: 1 when the archive cannot be read or a member
// cannot be extracted, 0 when every member was extracted or the user chose otherwise.
TEST_F(SfxExtractTest, EveryKindOfRunEndsWithItsExitStatus) {
  // Names its members instead of taking the whole folder, so files that other cases put into src
  // do not get in.
  const auto sound = [&] { return Build({"-r", "top.txt", "empty.txt", "docs"}); };
  // Writes the file that makes the overwrite question come up. It has to run after the destination
  // was emptied, which is why it is called from a case's script and not while the table is built.
  const auto withMine = [&](ScriptedUi&) { WriteFile(out + "/top.txt", "mine"); };
  const struct {
    const char* what;
    std::function<std::string()> make;
    std::function<void(ScriptedUi&)> script;
    int result;
    int status;
  } cases[] = {
      {"a sound archive", sound, [](ScriptedUi&) {}, SfxRunResult::Done, 0},
      {"an existing file kept at the user's No", sound,
       [&](ScriptedUi& ui) {
         withMine(ui);
         ui.overwriteAnswers = {2};
       },
       SfxRunResult::Done, 0},
      {"the overwrite question cancelled, the cancel not confirmed", sound,
       [&](ScriptedUi& ui) {
         withMine(ui);
         ui.overwriteAnswers = {4};
       },
       SfxRunResult::Done, 0},
      {"the password prompt cancelled",
       [&] {
         // The script holds no password, so the prompt counts as cancelled. The member is left out
         // by the user's choice, which is no failure, and the run ends with 0.
         return Build({"-P", "secret", "top.txt"});
       },
       [](ScriptedUi&) {}, SfxRunResult::Done, 0},
      {"the overwrite question cancelled and the cancel confirmed", sound,
       [&](ScriptedUi& ui) {
         withMine(ui);
         ui.overwriteAnswers = {4};
         ui.confirmCancel = true;
       },
       SfxRunResult::Cancelled, 0},
      {"Cancel pressed during the run and confirmed", sound,
       [](ScriptedUi& ui) {
         ui.cancelAfterEntries = 1;
         ui.confirmCancel = true;
       },
       SfxRunResult::Cancelled, 0},
      {"a member whose data fails its CRC", [&] { return BuildWithDamagedMember(); }, [](ScriptedUi&) {},
       SfxRunResult::Incomplete, 1},
      {"a member whose data fails its CRC, then Cancel pressed and confirmed", [&] { return BuildWithDamagedMember(); },
       [](ScriptedUi& ui) {
         // top.txt fails, then the cancel takes effect after that first entry. The loop sets
         // Cancelled, but the recorded failure turns it into Incomplete, so the status is 1 and
         // not 0.
         ui.cancelAfterEntries = 1;
         ui.confirmCancel = true;
       },
       SfxRunResult::Incomplete, 1},
      {"a member of a method it cannot read",
       [&] {
         sfx_test::RunPython(
             "import zipfile\n"
             "with zipfile.ZipFile('../bzip2.zip', 'w') as z:\n"
             "    z.write('top.txt', compress_type=zipfile.ZIP_BZIP2)\n"
             "    z.write('empty.txt')\n",
             src);
         sfx_test::WriteSelfExtractor("stub", dir + "/bzip2.zip", dir + "/bzip2");
         return dir + "/bzip2";
       },
       [](ScriptedUi&) {}, SfxRunResult::Incomplete, 1},
      {"an archive cut short",
       [&] {
         const std::string sfx = Build({"top.txt"});
         WriteFile(sfx, ReadFile(sfx).substr(0, 4200));
         return sfx;
       },
       [](ScriptedUi&) {}, SfxRunResult::CannotStart, 1},
      {"a stub that carries no archive",
       [&] {
         // Bytes of 0x01 contain no ZIP signature, so there is no end record to find.
         WriteFile(dir + "/bare", std::string(4096, '\x01'));
         return dir + "/bare";
       },
       [](ScriptedUi&) {}, SfxRunResult::CannotStart, 1},
      {"a file that is not there", [&] { return dir + "/missing"; }, [](ScriptedUi&) {}, SfxRunResult::CannotStart, 1},
      {"a symbolic link among the members",
       [&] {
         // The link stays in src, and the next case archives it as well, so these two must keep
         // their order.
         fs::create_symlink("top.txt", src + "/link");
         return Build({"-y", "top.txt", "link"});
       },
       [](ScriptedUi&) {}, SfxRunResult::LinksNotMade, 1},
      {"a symbolic link and a member whose data fails its CRC",
       [&] {
         // Both reasons for a status of 1 meet here. The failure outranks the link, so the result
         // is Incomplete and not LinksNotMade.
         Build({"-0", "-y", "top.txt", "empty.txt", "link"});
         std::string bytes = ReadFile(dir + "/setup.zip");
         bytes[bytes.find("top level")] = 'T';
         WriteFile(dir + "/setup.zip", bytes);
         sfx_test::WriteSelfExtractor("stub", dir + "/setup.zip", dir + "/both");
         return dir + "/both";
       },
       [](ScriptedUi&) {}, SfxRunResult::Incomplete, 1},
  };
  // The order of steps matters: the destination is emptied, then the archive made, then the script
  // run, which may put a file into the empty destination before the extraction.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SfxEventGlobals() = SfxEventState{};
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string sfx = c.make();
    ScriptedUi ui;
    c.script(ui);
    const int result = Run(sfx, ui);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(SfxExitStatus(result), c.status);
    // Failures are shown for Incomplete and for no other result. An archive that cannot be opened
    // is reported through the open failure, and links through their own note.
    EXPECT_EQ(ui.failures.empty(), c.result != SfxRunResult::Incomplete) << "the failed members are shown";
  }
  // -1 is what the dialog's last result holds until a run sets it.
  EXPECT_EQ(SfxExitStatus(-1), 0) << "the dialog closed before any run";
}

// A dialog that cuts the archive short after the first member, as a file shrinking under the run.
class CuttingUi : public ScriptedUi {
 public:
  std::string file;
  off_t cutAt = 0;
  void ShowProgress(const std::string& text, int position, int range) override {
    if (cutAt > 0) {
      EXPECT_EQ(truncate(file.c_str(), cutAt), 0);
      // Cleared so that the cut is made once, at the first report.
      cutAt = 0;
    }
    ScriptedUi::ShowProgress(text, position, range);
  }
};

TEST_F(SfxExtractTest, AFailedReadOfMemberDataIsShownOnceAndTheRunGoesOn) {
  const std::string sfx = Build({"-0", "top.txt", "docs/deep/notes.txt", "docs/data.bin"});
  // The uncut run proves the archive sound, so whatever goes wrong in the second run comes from
  // the cut.
  ScriptedUi sound;
  EXPECT_EQ(Run(sfx, sound), SfxRunResult::Done);
  EXPECT_TRUE(sound.zipErrors.empty());

  // Cut inside the second member's data: its read fails (the box, once); the third member's header is
  // gone (no second box); both are reported as failures at the end.
  sfx_test::RunPython(
      "import zipfile\nprint(zipfile.ZipFile('setup.zip').getinfo('docs/deep/notes.txt').header_offset, "
      "file=open('offset', 'w'))",
      dir);
  const std::string offset = ReadFile(dir + "/offset");
  CuttingUi cutting;
  cutting.file = sfx;
  // The member's offset counts from the start of setup.zip, so the stub's 4096 bytes are added.
  // Another 1000 bytes get past the local header and into the 200,003 bytes of stored data: with
  // an offset of 80 the file would be cut at 5176.
  cutting.cutAt = 4096 + std::stol(offset) + 1000;
  // Not made again afterwards, so the run also has to create its destination.
  fs::remove_all(out);
  EXPECT_EQ(Run(sfx, cutting, true, true), SfxRunResult::Incomplete);
  // Two members fail but one error box is expected, with the code and the self-extractor's path.
  EXPECT_EQ(cutting.zipErrors, (std::vector<std::string>{"-101 " + sfx}));
  EXPECT_EQ(cutting.failures.size(), 2u);
  EXPECT_EQ(ReadFile(out + "/top.txt"), "top level\n");

  EXPECT_EQ(SfxZipErrorText(-101, "/home/ann/setup"), "Error -101 occured processing ZIP archive\n/home/ann/setup");
  // The buffer holds 260 bytes, one of them for the terminating zero, so a longer text is cut to
  // 259.
  EXPECT_EQ(SfxZipErrorText(-101, std::string(400, 'p')).size(), 259u);
}

}  // namespace
