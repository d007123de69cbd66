// GZIP and TAR through the engine object, against files made by gzip, tar and bsdtar.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>

#include "common/records/archive_engine.h"
#include "engine/formats/gztar/gztar_command.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// The fake host: records every report and answers questions as scripted.
struct Host {
  // Each call is recorded before the host decides whether to stop, so the report that stops a
  // command is in here too.
  std::vector<std::pair<std::uint32_t, std::string>> reports;
  // A code without an entry leaves the caller's answer as it was.
  std::map<std::uint32_t, std::int32_t> answers;  // code -> answer
  std::uint32_t stopAt = 0;                       // code whose first report asks to stop
  std::string stopOn;                             // a report text that asks to stop
  // In the order they came: "done NAME" for an item status at 100, the text of every other report
  // that is not an item status.
  std::vector<std::string> sequence;
  std::string newName;
  // Copies of the question records, so a test can still read them after the command has returned.
  std::vector<RenameQuestionRecord> questions;
};
// The engine is given a plain function pointer, which can carry no state, so the callback finds
// the current test's host here. SetUp points it at the fixture's own host before the callback is
// registered.
Host* g_host = nullptr;

// Works in a fixed order: record the report, stop on a matching text, note a question and offer
// the new name, fill in the scripted answer, and last stop on a matching code. A stop by text
// therefore returns before any answer is written, while a stop by code still delivers its answer.
std::int32_t HostCallback(std::uint32_t code, const char* text, std::int32_t value, void*, void* record, std::int32_t,
                          std::int32_t, std::string* firstOutput, std::string*, std::int32_t* answer) {
  g_host->reports.emplace_back(code, text ? text : "");
  if (code != OperationCode::ItemStatus) {
    g_host->sequence.push_back(text ? text : "");
  } else if (value == 100) {
    g_host->sequence.push_back(std::string("done ") + (text ? text : ""));
  }
  if (!g_host->stopOn.empty() && g_host->stopOn == (text ? text : "")) return 1;
  if (code == OperationCode::RenameQuestion && record) {
    g_host->questions.push_back(*static_cast<RenameQuestionRecord*>(record));
    if (firstOutput) *firstOutput = g_host->newName;
  }
  if (g_host->answers.count(code)) *answer = g_host->answers[code];
  return code == g_host->stopAt ? 1 : 0;
}

// The engine is an interface object that ends its life through Release, so a unique_ptr must not
// call delete on it.
struct EngineDeleter {
  void operator()(IArchiveEngine* engine) const { engine->Release(); }
};

// Gives each test an engine of its own, wired to a scripted host, and a working folder. The
// helpers below fill in the arguments that the tests rarely vary and hand back the engine's result
// codes, so a test can compare them directly.
class GzTarEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    void* object = nullptr;
    ASSERT_EQ(InstantiateEngineClass(&IID_IArchiveEngine, nullptr, &object), S_OK);
    void* queried = nullptr;
    ASSERT_EQ(static_cast<IArchiveEngine*>(object)->QueryInterface(IID_IArchiveEngine, &queried), S_OK);
    engine.reset(static_cast<IArchiveEngine*>(queried));
    g_host = &host;
    engine->SetCallback(HostCallback);
    work = MakeDir("work");
  }

  std::int32_t Open(const std::string& path, std::uint32_t* count = nullptr) {
    // Seeded with a number no test archive holds, so a count the engine never set is noticed in
    // the caller's comparison.
    std::uint32_t items = 12345;
    std::int32_t type = 0;
    const std::int32_t result = engine->OpenArchive(path.c_str(), &items, &type);
    if (count) *count = items;
    // Folds the result and the type into one value: the archive type on success, -1 on failure,
    // which is also what the tests expect for a file that is not recognised.
    return result == 0 ? type : -1;
  }

  ArchiveItemVector List(const std::string& path, std::int32_t type, std::int32_t* result = nullptr) {
    ArchiveItemVector items;
    std::uint32_t count = 0;
    const std::int32_t r = engine->ListItems(path.c_str(), &items, &count, type);
    // A caller that passes no result pointer expects success, so a failure is reported here. A
    // caller that passes one judges the code itself, as the tests of damaged archives do.
    if (result)
      *result = r;
    else
      EXPECT_EQ(r, 0);
    return items;
  }

  std::int32_t Extract(std::int32_t type, const std::string& path, const std::string& spec, const std::string& dest,
                       const std::string& nameList = "", std::int32_t overwrite = 0, std::int32_t recurse = 1,
                       std::int32_t recreate = 1) {
    // Clears any selection first, because ExtractPatterns lets a non-empty selection win over both
    // the name list and the file spec, and the two strings passed here would then count for
    // nothing.
    engine->SetSelection(nullptr);
    return engine->ExtractItems(type, path.c_str(), spec.c_str(), dest.c_str(), nameList.c_str(), nullptr, recurse,
                                recreate, overwrite);
  }

  std::int32_t Add(std::int32_t type, const std::string& path, const std::string& spec, const std::string& include,
                   std::int32_t pathMode, const std::string& comment = "") {
    // With pathMode 0 members are named relative to the folder of the spec ("new.txt"); with 1
    // they keep their full path without the leading slash. The tests below rely on both.
    return engine->AddItems(type, path.c_str(), nullptr, spec.c_str(), include.c_str(), comment.c_str(), nullptr,
                            nullptr, nullptr, 0, pathMode, 6, 1);
  }

  std::vector<std::string> TarNames(const std::string& archive) {
    std::string listing;
    // The names come from the system's tar and not from the engine's own listing, so an error
    // shared by the engine's reader and writer cannot hide itself.
    EXPECT_EQ(RunTool({"tar", "-tf", archive}, &listing), 0);
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < listing.size()) {
      const auto end = listing.find('\n', start);
      names.push_back(listing.substr(start, end - start));
      start = end + 1;
    }
    return names;
  }

  std::unique_ptr<IArchiveEngine, EngineDeleter> engine;
  Host host;
  std::string work;
};

std::string Name(const ArchiveItemRecord& record) { return std::string(record.Name()); }

std::string Content(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i * 31) + "\n";
  return text;
}

TEST(CPatternFilter, AllFoldersBackslashesAndExactNames) {
  const struct {
    std::vector<std::string> patterns;
    bool exact;
    bool recurse;
    const char* member;
    bool taken;
  } cases[] = {
      {{}, false, true, "a.txt", false},
      {{"x", "*"}, false, false, "deep/down", true},
      {{"*.*"}, false, false, "README", true},
      {{"docs\\*.txt"}, false, false, "docs/a.txt", true},
      {{"docs/a.txt"}, false, false, "docs\\a.txt", true},
      {{"DOCS/A.TXT"}, false, false, "docs/a.txt", true},
      {{"docs/*"}, false, false, "docs/", true},  // a folder goes with what it holds
      {{"docs/*.txt"}, false, false, "docs/", false},
      {{"docs/*"}, false, false, "docs/sub/", false},
      {{"docs/*"}, false, true, "docs/sub/", true},
      {{"a.txt"}, false, false, "sub/a.txt", false},
      {{"a.txt"}, false, true, "sub/a.txt", true},
      {{""}, false, true, "", true},
      {{"a"}, false, true, "", false},
      // An exact name takes the member of that name alone, wildcards and all.
      {{"*"}, true, true, "deep/down", false},
      {{"*.*"}, true, false, "README", false},
      {{"*.txt"}, true, false, "a.txt", false},
      {{"*.txt"}, true, false, "*.TXT", true},
      {{"D?cs\\[!a]*"}, true, true, "d?cs/[!a]*", true},
      {{"a.txt"}, true, true, "sub/a.txt", false},
      {{"docs/*"}, true, true, "docs/", false},
      {{"docs/*"}, true, true, "docs/a", false},
      {{"docs/x"}, true, false, "docs/", false},
  };
  for (const auto& c : cases) {
    ItemSelectionVector patterns;
    // The row's exact flag goes to every pattern in the row, so rows do not mix names and
    // wildcards.
    for (const auto& pattern : c.patterns) patterns.push_back({BStr::FromUtf8(pattern), 0, 0, c.exact});
    EXPECT_EQ(CPatternFilter(patterns, c.recurse).Takes(c.member), c.taken)
        << c.member << " by " << (c.patterns.empty() ? "(none)" : c.patterns.back()) << (c.exact ? " (exact)" : "");
  }
}

TEST_F(GzTarEngine, GzipFilesOfAnyExtensionListTestAndExtract) {
  const std::string content = Content(3000);
  WriteFile(work + "/notes.txt", content);
  // -N stores the original name in the header, so the member must be called notes.txt whatever the
  // archive is called; -k keeps the source file.
  ASSERT_EQ(RunTool({"gzip", "-N", "-k", work + "/notes.txt"}), 0);
  const std::string gz = ReadFile(work + "/notes.txt.gz");
  // Worked out with zlib over the plain content, so the listed CRC is checked against a second
  // source and not against the trailer the engine read it from.
  const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), content.size());
  char crcText[16];
  std::snprintf(crcText, sizeof crcText, "0x%08lX", crc);
  // The same bytes under three extensions: a GZIP is known by its header, so even "data.bin" must
  // open as one.
  for (const char* name : {"data.gz", "data.tgz", "data.bin"}) {
    const std::string path = work + "/" + name;
    WriteFile(path, gz);
    std::uint32_t count = 0;
    ASSERT_EQ(Open(path, &count), ArchiveType::GZIP) << name;
    EXPECT_EQ(count, 1u);
    // Emptied here so that the last report examined below can only come from the listing.
    host.reports.clear();
    const auto items = List(path, ArchiveType::GZIP);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Name(items[0]), "notes.txt");
    EXPECT_EQ(items[0].MethodText(), "Deflate");
    EXPECT_EQ(items[0].CrcText(), crcText);
    EXPECT_EQ(items[0].AttributesText(), "A-------");
    EXPECT_EQ(items[0].uncompressedSize, content.size());
    // The compressed size is that of the whole file, with the gzip header and trailer counted in.
    EXPECT_EQ(items[0].compressedSize, gz.size());
    ASSERT_FALSE(host.reports.empty());
    EXPECT_EQ(host.reports.back(), std::make_pair(OperationCode::FoundItem, std::string("Found Item 'notes.txt'...")));
    EXPECT_EQ(engine->TestArchive(ArchiveType::GZIP, path.c_str()), 0);
    const std::string dest = MakeDir(std::string("dest-") + name);
    // The quotes make this an exact name and not a pattern, so extraction works only if the listed
    // name and the name matched are the same.
    EXPECT_EQ(Extract(ArchiveType::GZIP, path, "\"notes.txt\"", dest), 0);
    EXPECT_EQ(ReadFile(dest + "/notes.txt"), content);
    // A GZIP archive holds a single member, and deleting from one is answered with -1 even when
    // the name is right.
    EXPECT_EQ(engine->DeleteItems(ArchiveType::GZIP, path.c_str(), "\"notes.txt\"", 0), -1);
  }
}

TEST_F(GzTarEngine, GzipWithoutStoredNameTakesTheArchiveName) {
  const std::string tree = MakeDir("tree");
  WriteFile(tree + "/a.txt", "alpha");
  // Here tar writes the compressed stream itself, so no original file name is stored, and the
  // member's name has to be derived from the archive's: "bundle.tgz" becomes "bundle.tar".
  ASSERT_EQ(RunTool({"tar", "-czf", work + "/bundle.tgz", "a.txt"}, nullptr, tree), 0);
  ASSERT_EQ(Open(work + "/bundle.tgz"), ArchiveType::GZIP);
  const auto items = List(work + "/bundle.tgz", ArchiveType::GZIP);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(Name(items[0]), "bundle.tar");
  EXPECT_FALSE(items[0].DateTimeText().empty());
}

TEST_F(GzTarEngine, MultiMemberAndDamagedGzip) {
  WriteFile(work + "/a", "first\n");
  WriteFile(work + "/b", "second\n");
  // Each source becomes an archive of its own, a.gz and b.gz, with its name stored in the header.
  // Put end to end they are one valid stream.
  ASSERT_EQ(RunTool({"gzip", work + "/a", work + "/b"}), 0);
  const std::string joined = work + "/joined.gz";
  WriteFile(joined, ReadFile(work + "/a.gz") + ReadFile(work + "/b.gz"));
  const auto items = List(joined, ArchiveType::GZIP);
  ASSERT_EQ(items.size(), 1u);
  // The size covers both members: "first\n" has 6 bytes and "second\n" has 7, together 13. A
  // reader that trusted the last trailer alone would say 7.
  EXPECT_EQ(items[0].uncompressedSize, 13u);
  const std::string dest = MakeDir("dest");
  EXPECT_EQ(Extract(ArchiveType::GZIP, joined, "*", dest), 0);
  // The file takes the first member's stored name, "a", and not "joined" from the archive, and
  // holds the content of both members in order.
  EXPECT_EQ(ReadFile(dest + "/a"), "first\nsecond\n");

  std::string damaged = ReadFile(joined);
  // The trailer is eight bytes, four of CRC and then four of length, so the sixth byte from the
  // end is the third byte of the CRC. The xor with a non-zero value is certain to change it, and
  // the compressed data stays intact.
  damaged[damaged.size() - 6] ^= 0x55;  // the last member's CRC
  WriteFile(joined, damaged);
  EXPECT_GT(engine->TestArchive(ArchiveType::GZIP, joined.c_str()), 0);
  const std::string dest2 = MakeDir("dest2");
  EXPECT_GT(Extract(ArchiveType::GZIP, joined, "*", dest2), 0);
  EXPECT_FALSE(fs::exists(dest2 + "/a"));  // nothing half-written is left
}

// Runs one archive against a file that already stands at the target, once for each overwrite mode
// and answer. Mode 2 keeps, mode 3 replaces and mode 0 asks; a "no" still counts as success, while
// a cancel ends the command with 48.
TEST_F(GzTarEngine, ExistingTargetsFollowTheOverwriteMode) {
  WriteFile(work + "/member", "new content");
  ASSERT_EQ(RunTool({"gzip", "-N", work + "/member"}), 0);
  const std::string path = work + "/member.gz";
  const struct {
    const char* what;
    std::int32_t mode;
    std::int32_t answer;
    const char* newName;
    const char* expectMember;
    const char* expectRenamed;
    std::int32_t result;
  } cases[] = {
      {"keep all", 2, 0, "", "old", nullptr, 0},
      {"replace all", 3, 0, "", "new content", nullptr, 0},
      {"asked, yes", 0, OperationAnswer::Yes, "", "new content", nullptr, 0},
      {"asked, no", 0, OperationAnswer::No, "", "old", nullptr, 0},
      {"asked, cancel", 0, OperationAnswer::Cancel, "", "old", nullptr, 48},
      {"asked, renamed", 0, OperationAnswer::Yes, "../renamed", "old", "renamed", 0},
  };
  for (const auto& c : cases) {
    const std::string dest = MakeDir("dest");
    WriteFile(dest + "/member", "old");
    // Scripted in every row, also where the mode asks nothing; the count of questions below shows
    // whether the answer was used.
    host.answers[OperationCode::RenameQuestion] = c.answer;
    host.newName = c.newName;
    host.questions.clear();
    EXPECT_EQ(Extract(ArchiveType::GZIP, path, "*", dest, "", c.mode), c.result) << c.what;
    EXPECT_EQ(ReadFile(dest + "/member"), c.expectMember) << c.what;
    // In the renamed row the host answers "../renamed", yet the file is expected in the
    // destination itself: a new name may change the last component but not lead to another folder.
    if (c.expectRenamed) {
      EXPECT_EQ(ReadFile(dest + "/" + c.expectRenamed), "new content") << c.what;
    }
    // Only mode 0 may ask, and once for the one member; a question in the other modes would stop a
    // host that runs unattended.
    EXPECT_EQ(host.questions.size(), c.mode == 0 ? 1u : 0u) << c.what;
    if (!host.questions.empty()) {
      EXPECT_EQ(host.questions[0].memberName, "member");
      EXPECT_EQ(host.questions[0].targetPath, dest + "/member");
    }
  }
}

TEST_F(GzTarEngine, GzipCreateWritesBesideTheArchiveWithComment) {
  const std::string sources = MakeDir("sources");
  const std::string content = Content(500);
  WriteFile(sources + "/report.txt", content);
  // For GZIP the archive path gives only the folder. The file made is named after its source, so
  // any.gz itself is never looked for below.
  const std::string archive = work + "/any.gz";
  // The blanks around the quoted name are part of the test: the spec has to be split the same with
  // or without them.
  EXPECT_EQ(Add(ArchiveType::GZIP, archive, " \"" + sources + "/report.txt\" ", "", 1, "made here"), 0);
  const std::string made = work + "/report.txt.gz";
  std::string out;
  ASSERT_EQ(RunTool({"gzip", "-dc", made}, &out), 0);
  EXPECT_EQ(out, content);
  ArchiveInfoRecord info;
  // The type is filled in before the call and compared again after it, so the engine must leave it
  // standing.
  info.type = ArchiveType::GZIP;
  EXPECT_EQ(engine->GetArchiveInfo(ArchiveType::GZIP, made.c_str(), &info), 0);
  EXPECT_EQ(info.comment.ToUtf8(), "made here");
  // The counts of a GZIP stay zero even though it holds a member, as its reader promises for this
  // call.
  EXPECT_EQ(info.fileCount, 0u);
  EXPECT_EQ(info.type, ArchiveType::GZIP);

  // A wildcard takes every matching file of its folder, each into a .gz of its own.
  WriteFile(sources + "/second.txt", "two");
  WriteFile(sources + "/skip.dat", "no");
  // report.txt matches the wildcard again and report.txt.gz is there from the first add, so this
  // run meets a question and needs a yes to finish.
  host.answers[OperationCode::RenameQuestion] = OperationAnswer::Yes;
  // A quoted wildcard still works as a pattern when adding files, unlike in an extraction, where a
  // quoted item is the exact name of a member.
  EXPECT_EQ(Add(ArchiveType::GZIP, archive, "\"" + sources + "/*.txt\"", "", 1), 0);
  EXPECT_TRUE(fs::exists(work + "/second.txt.gz"));
  EXPECT_FALSE(fs::exists(work + "/skip.dat.gz"));

  // An existing .gz goes through the question; "no" leaves it alone.
  WriteFile(made, "keep me");
  host.answers[OperationCode::RenameQuestion] = OperationAnswer::No;
  // Leaving the existing file alone is what the user chose, so the result is 0 and not an error.
  EXPECT_EQ(Add(ArchiveType::GZIP, archive, "\"" + sources + "/report.txt\"", "", 1), 0);
  EXPECT_EQ(ReadFile(made), "keep me");
}

// Adds a small source tree and a tar of it, made by the system's tar, to the engine fixture. The
// archive holds five members: two files at the top, the folder "sub/", and two files in it.
class TarEngine : public GzTarEngine {
 protected:
  void SetUp() override {
    GzTarEngine::SetUp();
    tree = MakeDir("tree");
    MakeDir("tree/sub");
    WriteFile(tree + "/a.txt", "alpha\n");
    WriteFile(tree + "/b c.txt", "with blank\n");
    WriteFile(tree + "/sub/deep.txt", "deep\n");
    // Sets the mode explicitly, since the umask would otherwise decide it and the attribute text
    // compared later would differ between machines.
    chmod((tree + "/a.txt").c_str(), 0644);
    // 158 bytes with the folder and the extension, more than the 100 bytes of a tar header's name
    // field, so the archive has to carry this name in an extension record that the engine must
    // join to its member.
    longName = "sub/" + std::string(150, 'L') + ".txt";
    WriteFile(tree + "/" + longName, "long\n");
    archive = work + "/t.tar";
    // Run inside the tree, so members are stored with relative names. Naming "sub" alone brings in
    // the folder member and everything below it.
    ASSERT_EQ(RunTool({"tar", "-cf", archive, "a.txt", "b c.txt", "sub"}, nullptr, tree), 0);
  }
  std::string tree;
  std::string longName;
  std::string archive;
};

TEST_F(TarEngine, ListsEntryByEntryWithStatistics) {
  std::uint32_t count = 0;
  ASSERT_EQ(Open(archive, &count), ArchiveType::TAR);
  EXPECT_EQ(count, 5u);
  const auto items = List(archive, ArchiveType::TAR);
  ASSERT_EQ(items.size(), 5u);
  std::map<std::string, const ArchiveItemRecord*> byName;
  // Looked up by name because the order of the two files inside "sub" is that of the directory and
  // not fixed.
  for (const auto& item : items) byName[Name(item)] = &item;
  ASSERT_TRUE(byName.count("a.txt"));
  const auto& a = *byName["a.txt"];
  EXPECT_EQ(a.MethodText(), "Stored");
  EXPECT_EQ(a.RatioText(), "100.0%");
  EXPECT_EQ(a.AttributesText(), "RW-r--oR--");
  EXPECT_EQ(a.uncompressedSize, 6u);
  // Only the prefix is checked: it shows that the column is filled in the usual form, not that the
  // value is right.
  EXPECT_EQ(a.CrcText().substr(0, 2), "0x");
  ASSERT_TRUE(byName.count("sub/"));
  EXPECT_EQ(byName["sub/"]->folderFlag, 0x10);
  EXPECT_TRUE(byName.count(longName));
  // The index is the zero-based place in the listing, so the third item carries 2.
  EXPECT_EQ(items[2].index, 2);

  ArchiveInfoRecord info;
  EXPECT_EQ(engine->GetArchiveInfo(ArchiveType::TAR, archive.c_str(), &info), 0);
  // Four files and one folder: the folder member is counted apart and not as a file.
  EXPECT_EQ(info.fileCount, 4u);
  EXPECT_EQ(info.folderCount, 1u);
  // The sizes of "alpha\n", "with blank\n", "deep\n" and "long\n", 27 bytes in all; the folder
  // adds nothing, nor do headers or padding.
  EXPECT_EQ(info.totalUncompressedSize, 6u + 11u + 5u + 5u);
  EXPECT_EQ(info.lowestVersionMadeBy, 10);
  EXPECT_EQ(info.lowestVersionNeeded, 10);
  EXPECT_TRUE(info.comment.ToUtf8().empty());
}

TEST_F(TarEngine, DetectionByExtensionAndContent) {
  const std::string bytes = ReadFile(archive);
  // Name and content both have a say for a TAR: the same good bytes open under ".tar", ".tarx" and
  // ".TAR" but not as ".tgz", and plain text is refused although it is called ".tar".
  const struct {
    const char* name;
    std::string content;
    std::int32_t type;
  } cases[] = {
      {"a.tar", bytes, ArchiveType::TAR},
      {"a.tarx", bytes, ArchiveType::TAR},
      {"a.TAR", bytes, ArchiveType::TAR},
      {"a.tgz", bytes, -1},
      {"text.tar", "just some text that is not a tar archive at all", -1},
  };
  for (const auto& c : cases) {
    WriteFile(work + "/" + c.name, c.content);
    EXPECT_EQ(Open(work + "/" + c.name), c.type) << c.name;
  }
  std::uint32_t count = 77;
  std::int32_t type = 0;
  // A null path gives 1 and the type -1 but leaves the count alone; the 77 put in beforehand shows
  // that it was not touched.
  EXPECT_EQ(engine->OpenArchive(nullptr, &count, &type), 1);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(count, 77u);
}

TEST_F(TarEngine, EmptyArchiveAndStoppedListing) {
  const std::string empty = work + "/empty.tar";
  // An empty list of names makes an archive of nothing but closing blocks. It has no header to
  // recognise, yet it has to open as a TAR with no members.
  ASSERT_EQ(RunTool({"tar", "-cf", empty, "-T", "/dev/null"}), 0);
  std::uint32_t count = 9;
  ASSERT_EQ(Open(empty, &count), ArchiveType::TAR);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(List(empty, ArchiveType::TAR).empty());

  // The host asks to stop at the first item found. A stop is no error: the listing returns 0, but
  // the items collected so far are not handed over.
  host.stopAt = OperationCode::FoundItem;
  std::int32_t result = -1;
  EXPECT_TRUE(List(archive, ArchiveType::TAR, &result).empty());
  EXPECT_EQ(result, 0);
}

TEST_F(TarEngine, ExtractsAllOrTheNamedMembers) {
  EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, archive.c_str()), 0);
  const std::string all = MakeDir("all");
  // An unquoted "*" takes everything, including members in folders and the one whose name is kept
  // in an extension record.
  EXPECT_EQ(Extract(ArchiveType::TAR, archive, "*", all), 0);
  for (const char* name : {"a.txt", "b c.txt", "sub/deep.txt"}) {
    EXPECT_EQ(ReadFile(all + "/" + name), ReadFile(tree + "/" + name)) << name;
  }
  EXPECT_EQ(ReadFile(all + "/" + longName), "long\n");
  struct stat extracted {
  }, original{};
  ASSERT_EQ(stat((all + "/a.txt").c_str(), &extracted), 0);
  ASSERT_EQ(stat((tree + "/a.txt").c_str(), &original), 0);
  // The modification time is restored from the header. Files written now would otherwise carry the
  // time of the test run.
  EXPECT_EQ(extracted.st_mtime, original.st_mtime);

  // Each row extracts part of the archive and checks what must and must not appear. The name list
  // wins over the file spec and is split at ", ", which lets "b c.txt" keep its blank without
  // quotes. A quoted "*.txt" asks for a member of exactly that name, finds none and still returns
  // 0. With recreate 0, sub/deep.txt lands as deep.txt and no folder is made.
  const struct {
    const char* what;
    const char* spec;
    const char* nameList;
    std::int32_t recurse;
    std::int32_t recreate;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } cases[] = {
      {"quoted names", " \"a.txt\" \"b c.txt\"", "", 1, 1, {"a.txt", "b c.txt"}, {"sub"}},
      {"folder with backslash", "sub\\*.*", "", 1, 1, {"sub/deep.txt"}, {"a.txt"}},
      {"a quoted item is a name, not a pattern", "\"*.txt\"", "", 1, 1, {}, {"a.txt", "b c.txt"}},
      {"name list wins", "\"a.txt\"", "b c.txt, sub/deep.txt ", 0, 1, {"b c.txt", "sub/deep.txt"}, {"a.txt"}},
      {"pattern without folders", "*.txt", "", 0, 1, {"a.txt", "b c.txt"}, {"sub"}},
      {"flattened", "\"sub/deep.txt\"", "", 1, 0, {"deep.txt"}, {"sub"}},
  };
  for (const auto& c : cases) {
    const std::string dest = MakeDir("some");
    EXPECT_EQ(Extract(ArchiveType::TAR, archive, c.spec, dest, c.nameList, 0, c.recurse, c.recreate), 0) << c.what;
    for (const char* name : c.present) EXPECT_TRUE(fs::exists(dest + "/" + name)) << c.what << ": " << name;
    for (const char* name : c.absent) EXPECT_FALSE(fs::exists(dest + "/" + name)) << c.what << ": " << name;
  }
}

// The checksum of a header block, put into it.
void SealHeader(std::string& header) {
  // The checksum is defined over the block with its own eight bytes read as blanks, so they are
  // blanked before the sum is taken. Whoever changes a header afterwards must call this again, or
  // the member is taken for damage.
  header.replace(148, 8, "        ");
  unsigned sum = 0;
  // The bytes are summed as unsigned values; signed ones would give a different sum for bytes of
  // 0x80 and above.
  for (unsigned char c : header) sum += c;
  // Six digits always suffice: 512 bytes of 255 add up to 130560, which is 377000 in octal.
  // snprintf adds a NUL after them, and the last of the eight bytes stays a blank, as the format
  // wants it.
  std::snprintf(&header[148], 8, "%06o", sum);
}

// One ustar header block with its checksum.
std::string UstarHeader(const std::string& name, char type, std::size_t size, const std::string& link = "",
                        unsigned mode = 0644) {
  // Starts as a block of zeros, so fields not set below read as empty. Every replacement keeps the
  // length it replaces, and the string must stay at 512 bytes for the offsets to hold.
  std::string header(512, '\0');
  // A name over 100 bytes is cut without notice; members with long names need another way to be
  // built.
  header.replace(0, std::min<std::size_t>(name.size(), 100), name.substr(0, 100));
  std::snprintf(&header[100], 8, "%07o", mode);
  std::snprintf(&header[108], 8, "%07o", 0);
  std::snprintf(&header[116], 8, "%07o", 0);
  // Eleven octal digits and a NUL fill the twelve bytes of the field. This is the number by which
  // a reader finds the next header.
  std::snprintf(&header[124], 12, "%011zo", size);
  // A fixed time, so that a test can compare an extracted file's time with the same constant.
  std::snprintf(&header[136], 12, "%011o", 1600000000);
  header[156] = type;
  header.replace(157, std::min<std::size_t>(link.size(), 100), link.substr(0, 100));
  // The magic holds a NUL in its middle, so its length is given. The literal is split because
  // "\000" in one piece would be read as a single octal escape and lose two characters.
  header.replace(257, 8,
                 std::string("ustar\0"
                             "00",
                             8));
  SealHeader(header);
  return header;
}

// Header and data rounded up to whole blocks of 512: five bytes of data give 517, which become
// 1024, and a member without data stays at 512. The two closing blocks are left to the caller, so
// members can be strung together.
std::string UstarMember(const std::string& name, char type, const std::string& data = "", const std::string& link = "",
                        unsigned mode = 0644) {
  std::string member = UstarHeader(name, type, data.size(), link, mode) + data;
  member.resize((member.size() + 511) / 512 * 512, '\0');
  return member;
}

std::string Padded(std::string bytes) {
  // Rounds up to a whole block: 5 bytes become 512, 512 stay 512 and an empty string stays empty.
  bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  return bytes;
}

// An old GNU sparse member: its map of (offset, length) pieces in the header, then their bytes.
std::string GnuSparseMember(const std::string& name, const std::vector<std::pair<unsigned, unsigned>>& map,
                            unsigned realSize, const std::string& data) {
  // The size field gets the number of bytes stored, not the length of the file once its holes are
  // put back; that length goes into a field of its own below.
  std::string header = UstarHeader(name, 'S', data.size());
  header.replace(257, 8, std::string("ustar  \0", 8));
  // Each piece takes 24 bytes from offset 386, twelve for its offset and twelve for its length.
  // Four fit before the field at 483, so a longer map must not be passed here.
  for (std::size_t i = 0; i < map.size(); ++i) {
    std::snprintf(&header[386 + 24 * i], 12, "%011o", map[i].first);
    std::snprintf(&header[398 + 24 * i], 12, "%011o", map[i].second);
  }
  std::snprintf(&header[483], 12, "%011o", realSize);
  // The magic, the map and the real size were changed after the first checksum was taken, so it is
  // worked out again.
  SealHeader(header);
  return header + Padded(data);
}

// A pax header of these records, then the member it describes.
std::string PaxMember(const std::vector<std::pair<std::string, std::string>>& records, const std::string& member) {
  std::string body;
  for (const auto& [key, value] : records) {
    const std::string record = " " + key + "=" + value + "\n";
    // A pax record begins with its own length, and the digits of that number count too. For
    // "GNU.sparse.major=1" the rest has 20 bytes with the blank and the newline; the first guess
    // of 21 needs two digits, which makes 22, and 22 agrees with itself.
    std::size_t length = record.size() + 1;
    while (std::to_string(length).size() + record.size() != length)
      length = std::to_string(length).size() + record.size();
    body += std::to_string(length) + record;
  }
  // An 'x' header describes only the member that follows it, so the two are returned as one piece.
  return UstarHeader("PaxHeaders/x", 'x', body.size()) + Padded(body) + member;
}

// Sparse maps whose pieces go back, overlap, run past the size, or want more data than the member
// holds are damage: the member is named and not written, the next header is read where the member's
// size field ends, the members after it are written, the test fails as the extraction does, and the
// listing keeps every member (and fails where the map in the header shows the damage).
TEST_F(TarEngine, SparseMapsThatCannotHoldAreDamageAndTheNextHeaderIsTaken) {
  // One block each of stored data, so a map asking for 1024 bytes is met by a + b and not by a
  // alone.
  const std::string a(512, 'A'), b(512, 'B');
  const std::string pieces10 = "2\n0\n512\n1024\n1024\n";  // a map of 1536 bytes, in the data
  const struct {
    const char* label;
    std::string member;
    std::int32_t listed = 0;
  } cases[] = {
      {"pieces that go back", GnuSparseMember("sp", {{512, 512}, {0, 512}}, 1024, a + b)},
      {"pieces that overlap", GnuSparseMember("sp", {{0, 512}, {256, 512}}, 768, a + b)},
      {"a piece past the size", GnuSparseMember("sp", {{0, 512}, {1024, 512}}, 1024, a + b)},
      {"a map of more data than the member holds", GnuSparseMember("sp", {{0, 512}, {1024, 1024}}, 2048, a), 3},
      // The header holds four pieces: the last of them is read too.
      {"a fourth piece of more data than the member holds",
       GnuSparseMember("sp", {{0, 128}, {256, 128}, {512, 128}, {1024, 1024}}, 2048, a), 3},
      // One piece of the whole file: the library calls the member plain and would read on into the next.
      {"one piece of more data than the member holds", GnuSparseMember("sp", {{0, 1024}}, 1024, a), 3},
      {"one piece past the end of the archive", GnuSparseMember("sp", {{0, 65536}}, 65536, a), 3},
      {"a map longer than the member",
       PaxMember({{"GNU.sparse.major", "1"},
                  {"GNU.sparse.minor", "0"},
                  {"GNU.sparse.name", "sp"},
                  {"GNU.sparse.realsize", "200"}},
                 UstarHeader("GNUSparseFile.0/sp", '0', 512) + Padded("100\n" + std::string(600, '1')).substr(0, 512)),
       3},
      {"a pax map of more data than the member holds",
       PaxMember({{"GNU.sparse.major", "1"},
                  {"GNU.sparse.minor", "0"},
                  {"GNU.sparse.name", "sp"},
                  {"GNU.sparse.realsize", "2048"}},
                 UstarHeader("GNUSparseFile.0/sp", '0', 1024) + Padded(pieces10) + a)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = work + "/sparse.tar";
    // The damaged member stands between two good ones: the first shows that work before it is
    // kept, the last that the reader found the next header by the size field and not by the map.
    WriteFile(path, UstarMember("first", '0', "first") + c.member + UstarMember("after", '0', "after") +
                        std::string(1024, '\0'));
    std::uint32_t count = 0;
    ASSERT_EQ(Open(path, &count), ArchiveType::TAR);
    EXPECT_EQ(count, 3u);
    std::vector<std::string> names;
    std::int32_t listed = -1;
    // All three names are listed even when the listing itself returns 3: a bad map costs the
    // member's data, not its place in the list.
    for (const auto& item : List(path, ArchiveType::TAR, &listed)) names.emplace_back(item.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "sp", "after"}));
    EXPECT_EQ(listed, c.listed);
    const std::string dest = MakeDir("sparse-out");
    host.reports.clear();
    // The test is held to the same code as the extraction, also in the rows where the listing sees
    // nothing wrong.
    EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, path.c_str()), 3);
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest), 3);
    EXPECT_EQ(ReadFile(dest + "/first"), "first");
    EXPECT_EQ(ReadFile(dest + "/after"), "after");
    EXPECT_FALSE(fs::exists(dest + "/sp"));
    std::vector<std::string> notes;
    for (const auto& [code, text] : host.reports)
      if (text.rfind("Skipping '", 0) == 0) notes.push_back(text);
    // The list covers the reports of both the test and the extraction since it was cleared, and
    // still holds one note: the member is named once between the two.
    EXPECT_EQ(notes, std::vector<std::string>{"Skipping 'sp': its header is damaged"});
  }
}

// The root stored as a folder without a name (some writers do) names the destination itself: the
// archive is sound. A file without a name stays damage.
TEST_F(TarEngine, ANamelessRootFolderLosesNothing) {
  // The type '5' is a folder and '0' a plain file. The same empty name is harmless for the first
  // and costs a file in the second.
  const struct {
    char type;
    std::int32_t result;
  } cases[] = {{'5', 0}, {'0', 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string path = work + "/root.tar";
    WriteFile(path, UstarMember("", c.type) + UstarMember("a.txt", '0', "alpha") + std::string(1024, '\0'));
    std::uint32_t count = 0;
    ASSERT_EQ(Open(path, &count), ArchiveType::TAR);
    // The nameless entry is not counted in either row; what differs is only the result that the
    // listing, the test and the extraction return.
    EXPECT_EQ(count, 1u);
    std::int32_t listed = -1;
    const auto items = List(path, ArchiveType::TAR, &listed);
    EXPECT_EQ(listed, c.result);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Name(), "a.txt");
    EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, path.c_str()), c.result);
    const std::string dest = MakeDir("root-out");
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest), c.result);
    EXPECT_EQ(ReadFile(dest + "/a.txt"), "alpha");
  }
}

// A GNU header of a plain file with its real-size field filled (some cameras' writers leave other
// numbers there): the data is what the size field says.
std::string GnuFileWithRealSize(const std::string& name, const std::string& data, unsigned realSize) {
  // The size field keeps the true length of the data, while the field at 483 claims another. Only
  // sparse members give that field a meaning, so for a type '0' it must be ignored.
  std::string header = UstarHeader(name, '0', data.size());
  header.replace(257, 8, std::string("ustar  \0", 8));
  std::snprintf(&header[483], 12, "%011o", realSize);
  SealHeader(header);
  return header + Padded(data);
}

// The test takes the road the extraction takes, whatever our own quick walk over the headers makes of
// them: the count, the listing, the test and the extraction agree, and what is sound is written whole.
TEST_F(TarEngine, TheTestFailsWhereTheExtractionWould) {
  // The device fields should hold octal digits. Letters there, under a fresh and valid checksum,
  // make a header on which two readers can disagree.
  std::string words = UstarHeader("a.txt", '0', 5);  // words in a GNU header's device fields
  words.replace(257, 8, std::string("ustar  \0", 8));
  words.replace(329, 3, "dos");
  SealHeader(words);
  const std::string end(1024, '\0');
  const std::string log = "44,44,POWERON\n";
  const struct {
    const char* label;
    std::string bytes;
    std::int32_t result;  // of the listing, the test and the extraction; -1: not a TAR
    std::map<std::string, std::string> written;
  } cases[] = {
      {"a header only our walk reads", words + Padded("alpha") + end, -1, {}},
      {"a real size beside a file's size field", GnuFileWithRealSize("p.log", log, 2176) + end, 0, {{"p.log", log}}},
      {"the same without the end blocks", GnuFileWithRealSize("p.log", log, 2176), 0, {{"p.log", log}}},
      {"a pax key with a NUL in it",
       PaxMember({{std::string("SCHILY.xattr.null\0", 18), "fizzbuzz"}}, UstarMember("bad.txt", '0')) + end,
       3,
       {{"bad.txt", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = work + "/road.tar";
    WriteFile(path, c.bytes);
    const std::string dest = MakeDir("road-out");
    // Emptied by hand, since everything found in the folder afterwards is compared with what the
    // row expects.
    fs::remove_all(dest);
    fs::create_directory(dest);
    // The extraction runs before anything else, and without a call to open the archive, so its
    // verdict does not depend on an earlier look; the test's code is then measured against it.
    const std::int32_t extracted = Extract(ArchiveType::TAR, path, "*", dest);
    EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, path.c_str()), extracted);
    std::map<std::string, std::string> written;
    for (const auto& entry : fs::directory_iterator(dest))
      written[entry.path().filename().string()] = ReadFile(entry.path().string());
    EXPECT_EQ(written, c.written);
    std::uint32_t count = 0;
    // An archive that is no TAR has no count or listing to compare. It is enough that the
    // extraction fails, writes nothing and the file is not recognised.
    if (c.result < 0) {
      EXPECT_NE(extracted, 0);
      EXPECT_EQ(Open(path, &count), -1);
      continue;
    }
    EXPECT_EQ(extracted, c.result);
    ASSERT_EQ(Open(path, &count), ArchiveType::TAR);
    // The count must equal the number of files written, so a member that is counted is also one
    // that can be extracted.
    EXPECT_EQ(count, c.written.size());
    std::int32_t listed = -1;
    // at() throws for a name that was not expected, so a surplus member in the listing fails the
    // test as well as a wrong size.
    for (const auto& item : List(path, ArchiveType::TAR, &listed))
      EXPECT_EQ(item.uncompressedSize, c.written.at(Name(item)).size());
    EXPECT_EQ(listed, c.result);
  }
  // A rewrite keeps such a member's bytes: its copy holds what the size field said.
  const std::string path = work + "/rewrite.tar";
  // Deleting "gone" makes the engine copy p.log into a new archive. Had it believed the real-size
  // field, it would have copied 2176 bytes and not the 14 of the log line.
  WriteFile(path, GnuFileWithRealSize("p.log", log, 2176) + UstarMember("gone", '0', "x") + end);
  ASSERT_EQ(engine->DeleteItems(ArchiveType::TAR, path.c_str(), "\"gone\"", 0), 0);
  EXPECT_EQ(TarNames(path), std::vector<std::string>{"p.log"});
  std::string copied;
  // Read back with the system's tar to its standard output, so the copy is judged by another
  // reader.
  ASSERT_EQ(RunTool({"tar", "-xOf", path, "p.log"}, &copied), 0);
  EXPECT_EQ(copied, log);
}

TEST_F(TarEngine, HostileEntriesStayInsideTheDestination) {
  const std::string outside = MakeDir("outside");
  WriteFile(outside + "/victim", "untouched");
  // One archive with the ways a member can try to leave the destination: climbing names, an
  // absolute name, symbolic links that lead out and then serve as a folder or a file, hard links
  // to a file outside, and a device. Harmless members stand among them to show that each refusal
  // concerns one member and the run goes on.
  const std::string hostile = UstarMember("../escape.txt", '0', "x") + UstarMember("a/../../escape2.txt", '0', "x") +
                              UstarMember("/abs/x.txt", '0', "absolute") + UstarMember("ok.txt", '0', "fine") +
                              UstarMember("out", '2', "", outside) + UstarMember("out/victim", '0', "overwritten") +
                              UstarMember("up", '2', "", "../../outside/victim") + UstarMember("up", '0', "through") +
                              UstarMember("hard", '1', "", outside + "/victim") +
                              UstarMember("hard2", '1', "", "../outside/victim") + UstarMember("dev", '3', "") +
                              UstarMember("inner", '2', "", "ok.txt") + UstarMember("hardok", '1', "", "ok.txt") +
                              UstarMember(".", '0', "no name") + std::string(1024, '\0');
  const std::string path = work + "/hostile.tar";
  WriteFile(path, hostile);
  const std::string dest = MakeDir("dest");
  ASSERT_EQ(Open(path), ArchiveType::TAR);
  // Mode 3 replaces without asking, so nothing is held back by a question. The run writes what it
  // can and returns 25 for what it refused.
  EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", 3), 25);
  EXPECT_EQ(ReadFile(outside + "/victim"), "untouched");
  EXPECT_FALSE(fs::exists(work + "/escape.txt"));
  EXPECT_FALSE(fs::exists(fs::path(work).parent_path() / "escape2.txt"));
  // An absolute name is not refused: it loses its leading slash and is written below the
  // destination.
  EXPECT_EQ(ReadFile(dest + "/abs/x.txt"), "absolute");
  EXPECT_EQ(ReadFile(dest + "/ok.txt"), "fine");
  EXPECT_FALSE(fs::is_symlink(dest + "/out"));  // refused; the later member made a real folder
  EXPECT_EQ(ReadFile(dest + "/out/victim"), "overwritten");
  EXPECT_FALSE(fs::is_symlink(dest + "/up"));
  EXPECT_EQ(ReadFile(dest + "/up"), "through");
  // The status is taken of the link itself, because a plain existence check follows links and
  // would call a dangling one absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/hard")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/hard2")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/dev")));
  EXPECT_TRUE(fs::is_symlink(dest + "/inner"));
  // A link that stays inside is kept with its text unchanged, not rewritten to an absolute path.
  EXPECT_EQ(fs::read_symlink(dest + "/inner"), "ok.txt");
  EXPECT_EQ(ReadFile(dest + "/hardok"), "fine");
  // Each refusal is a member note that names the member and why, a link's target included, and a
  // file whose name leaves nothing to write under too.
  std::set<std::string> notes;
  // Collected in a set, as the order of the notes is not at issue here, only that each one appears
  // with its reason.
  for (const auto& report : host.reports)
    if (report.first == OperationCode::ItemAndTotal && report.second.rfind("Skipping '", 0) == 0)
      notes.insert(report.second);
  for (const std::string& note : {std::string("Skipping '../escape.txt': it would be written outside the destination"),
                                  "Skipping 'out': its link points outside the destination (" + outside + ")",
                                  std::string("Skipping 'up': its link points outside the destination "
                                              "(../../outside/victim)"),
                                  std::string("Skipping 'dev': a device, a pipe or a socket is not made"),
                                  std::string("Skipping '.': it has no file name")})
    EXPECT_EQ(notes.count(note), 1u) << note;
}

TEST_F(TarEngine, TruncatedArchivesFailTheirTest) {
  const std::string bytes = ReadFile(archive);
  // 300 ends inside the first header, 514 leaves two of the six bytes of a.txt, and 1124 ends 100
  // bytes into the second header, since the first member takes a header block and one padded data
  // block.
  for (std::size_t cut : {std::size_t{300}, std::size_t{512 + 2}, std::size_t{1024 + 100}}) {
    const std::string path = work + "/cut.tar";
    WriteFile(path, bytes.substr(0, cut));
    EXPECT_GT(engine->TestArchive(ArchiveType::TAR, path.c_str()), 0) << "cut at " << cut;
  }
}

// An archive cut while it is extracted (here at the first member's status): the members written are
// whole, and every member not written is named once, those whose headers came after the cut too.
TEST_F(TarEngine, AnArchiveCutWhileItIsReadNamesEveryMissingMember) {
  const std::string src = MakeDir("cut-src");
  std::vector<std::string> names;
  for (int i = 0; i < 18; ++i) {
    names.push_back("m" + std::to_string(10 + i) + ".bin");
    WriteFile(src + "/" + names.back(), std::string(20000, static_cast<char>('a' + i)));
  }
  const std::string path = work + "/cut-while-read.tar";
  std::vector<std::string> argv = {"tar", "-cf", path};
  argv.insert(argv.end(), names.begin(), names.end());
  ASSERT_EQ(RunTool(argv, nullptr, src), 0);
  ASSERT_EQ(Open(path), ArchiveType::TAR);
  // Static, since the callback is a plain function pointer and the lambda below may not capture
  // anything. Both are set anew before use.
  static const std::string* cutPath;
  static bool cut;
  cutPath = &path;
  cut = false;
  // Cuts the file at the first item status, when the run has already begun, and then passes every
  // report on to the usual host, which keeps its records.
  engine->SetCallback([](std::uint32_t code, const char* text, std::int32_t value, void* sender, void* record,
                         std::int32_t first, std::int32_t second, std::string* firstOut, std::string* secondOut,
                         std::int32_t* answer) -> std::int32_t {
    // Inside the third member's data: each member takes a header and 20480 bytes.
    if (!cut && code == OperationCode::ItemStatus) cut = truncate(cutPath->c_str(), 2 * 20992 + 512 + 7000) == 0;
    return HostCallback(code, text, value, sender, record, first, second, firstOut, secondOut, answer);
  });
  const std::string dest = MakeDir("cut-dest");
  EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest), 2);
  // Without this check the test would pass on an archive that was never cut.
  ASSERT_TRUE(cut);
  // A multiset, so a member named twice is counted twice and fails the comparison below.
  std::multiset<std::string> named;
  for (const auto& [code, text] : host.reports)
    if (code == OperationCode::ItemAndTotal && text.rfind("Skipping '", 0) == 0)
      named.insert(text.substr(10, text.find('\'', 10) - 10));
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(names[i]);
    const bool written = fs::exists(dest + "/" + names[i]);
    if (written) {
      EXPECT_EQ(ReadFile(dest + "/" + names[i]), std::string(20000, static_cast<char>('a' + i)));
    }
    // Written and named exclude each other: a whole file must not be noted as skipped, and a
    // missing one has to be noted exactly once.
    EXPECT_EQ(named.count(names[i]), written ? 0u : 1u);
    // Each member takes 20992 bytes, the cut lies at 49496, and the third member's data begins at
    // 42496. So m10.bin and m11.bin are whole and the rest are not.
    EXPECT_EQ(written, i < 2);
  }
}

// A tar made by Python's tarfile, one member per word: "name/" a folder, "name=text" a file,
// "name->target" a symbolic link, "name=>target" a hard link; in the order given.
void PythonTar(const std::string& path, const std::vector<std::string>& members) {
  // The order of the checks matters: "=>" and "->" are looked for before "=", or "first=>missing"
  // would be read as a file with the text ">missing". The split stops at the first separator, so a
  // target may hold further ones.
  static const char* const kScript = R"(
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w", format=tarfile.GNU_FORMAT) as tar:
    for word in sys.argv[2:]:
        data = b""
        if "=>" in word:
            name, target = word.split("=>", 1)
            info = tarfile.TarInfo(name); info.type = tarfile.LNKTYPE; info.linkname = target
        elif "->" in word:
            name, target = word.split("->", 1)
            info = tarfile.TarInfo(name); info.type = tarfile.SYMTYPE; info.linkname = target
        elif "=" in word:
            name, text = word.split("=", 1)
            data = text.encode(); info = tarfile.TarInfo(name); info.size = len(data)
        else:
            info = tarfile.TarInfo(word.rstrip("/")); info.type = tarfile.DIRTYPE; info.mode = 0o755
        tar.addfile(info, io.BytesIO(data))
)";
  // With -c, Python's argv[0] is "-c", which puts the archive's path at argv[1] and the members
  // from argv[2] on, as the script reads them.
  std::vector<std::string> argv{"python3", "-c", kScript, path};
  argv.insert(argv.end(), members.begin(), members.end());
  ASSERT_EQ(RunTool(argv), 0);
}

// A tree of folders depth levels deep, all named "d", as a tar of it has them: each folder member,
// and a file "f" holding "level N" in every 400th.
void DeepTar(const std::string& path, int depth) {
  // The names are built inside the script from the depth alone. At level 2000 a name has 3999
  // bytes, which the GNU format stores in an extra record in front of the member.
  static const char* const kScript = R"(
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w", format=tarfile.GNU_FORMAT) as tar:
    for level in range(1, int(sys.argv[2]) + 1):
        name = "/".join(["d"] * level)
        info = tarfile.TarInfo(name); info.type = tarfile.DIRTYPE; info.mode = 0o755
        tar.addfile(info)
        if level % 400 == 0:
            data = b"level %d" % level
            info = tarfile.TarInfo(name + "/f"); info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
)";
  ASSERT_EQ(RunTool({"python3", "-c", kScript, path, std::to_string(depth)}), 0);
}

// Every level of a deep tree would hold a descriptor while its members are written: every file is
// written all the same, at the usual limit and at low ones, down to where the peers are whole.
TEST_F(TarEngine, ATreeThousandsOfLevelsDeepIsWrittenWhole) {
  const std::string path = work + "/deep.tar";
  DeepTar(path, 2000);
  // Each limit is far below the 2000 levels, so no run can hold a descriptor for every folder on
  // the way down; the lowest leaves room for only a few beyond the standard streams.
  for (unsigned limit : {1024u, 256u, 40u, 20u, 12u}) {
    SCOPED_TRACE(limit);
    const std::string dest = MakeDir("deep-out");
    // Runs in a child because the lowered limit and the closed descriptors would otherwise stay
    // with the test program. A limit that cannot be set returns 2, which fails the comparison with
    // 0.
    EXPECT_EQ(parvel_test::RunInChild([&] {
                closefrom(3);  // the standard streams only, as a program started from a shell has them
                if (!parvel_test::LimitOpenFiles(limit)) return 2;
                return Extract(ArchiveType::TAR, path, "*", dest, "", 3);
              }),
              0);
    std::string folder;
    for (int level = 1; level <= 2000; ++level) {
      folder += "d/";
      if (level % 400 == 0) {
        // Five files are checked, at levels 400 to 2000. They are read step by step from the
        // destination, since the full path of the deepest is longer than one call accepts.
        EXPECT_EQ(parvel_test::ReadFileBelow(dest, folder + "f"), "level " + std::to_string(level));
      }
    }
    ASSERT_EQ(RunTool({"rm", "-rf", dest}), 0);  // deeper than the system takes one path
  }
}

// A member whose name below the destination is longer than the system takes as a path is refused
// by name before any folder of it is made, as the peers refuse it; the members around it are written.
TEST_F(TarEngine, AMemberNamedLongerThanASystemPathIsRefusedAndTheRestWritten) {
  // A word such as "@222370" stands for that many levels of "g/" followed by "f", which is spelled
  // out in the script. Each member's content is its own name, so a file in the wrong place or with
  // the wrong data is caught by one comparison.
  static const char* const kScript = R"(
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w", format=tarfile.GNU_FORMAT) as tar:
    for name in sys.argv[2:]:
        name = "g/" * int(name[1:]) + "f" if name.startswith("@") else name  # too long to pass
        info = tarfile.TarInfo(name); info.size = len(name)
        tar.addfile(info, io.BytesIO(name.encode()))
)";
  std::string fits, tooLong;
  for (int level = 0; level < 2047; ++level) fits += "d/";
  fits += "f";            // 4,095 bytes: the longest path the system takes
  tooLong = "e/" + fits;  // 4,097 bytes
  std::string deep;       // 222,370 levels deep
  for (int level = 0; level < 222370; ++level) deep += "g/";
  deep += "f";
  const std::string path = work + "/long-names.tar";
  ASSERT_EQ(RunTool({"python3", "-c", kScript, path, "before.txt", tooLong, "@222370", fits, "after.txt"}), 0);
  const std::string dest = MakeDir("long-names-out");
  EXPECT_NE(Extract(ArchiveType::TAR, path, "*", dest, "", 3), 0);
  // The name of 4095 bytes is just at the limit and must be written. It stands after both refused
  // names, which also shows that a refusal does not end the run.
  for (const std::string& name : {std::string("before.txt"), fits, std::string("after.txt")})
    EXPECT_EQ(parvel_test::ReadFileBelow(dest, name), name);
  EXPECT_FALSE(fs::exists(dest + "/e")) << "no folder of a refused name is made";
  EXPECT_FALSE(fs::exists(dest + "/g"));
  std::vector<std::string> skipped;
  for (const auto& [code, text] : host.reports)
    if (text.starts_with("Skipping '")) skipped.push_back(text);
  // Compared as a list and not as a set: exactly two notes, in the archive's order, each with its
  // full name however long.
  EXPECT_EQ(skipped, (std::vector<std::string>{"Skipping '" + tooLong + "': its name is longer than the system takes",
                                               "Skipping '" + deep + "': its name is longer than the system takes"}));
  ASSERT_EQ(RunTool({"rm", "-rf", dest}), 0);  // deeper than the system takes one path
}

// Every symbolic link below root, with where it leads (resolved on disk).
std::map<std::string, fs::path> LinksBelow(const std::string& root) {
  std::map<std::string, fs::path> links;
  // This iterator does not descend into linked folders by default, so a link to its own folder,
  // such as bin/self, causes no endless walk.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink()) continue;
    std::error_code error;
    // Resolves as much of the path as exists and keeps the rest, so a dangling link gets an answer
    // too. The error argument keeps a failure from throwing.
    links[entry.path().lexically_relative(root).string()] = fs::weakly_canonical(entry.path(), error);
  }
  return links;
}

TEST_F(TarEngine, LinksNeverLeadOutOfTheDestination) {
  // The links are judged by where they lead on disk, not by their text. With sub/up->.. the name
  // sub/up is the destination itself, so sub/up/.. lies one above it and up2 is refused. The link
  // a->b/.. looks harmless while b is missing, but once b->. exists it leads out too; so a is
  // refused and b is made.
  const struct {
    const char* what;
    std::vector<std::string> members;
    std::vector<std::string> made;  // the links that are there afterwards
    std::int32_t result;
  } cases[] = {
      {"a link through a link made before", {"sub/", "sub/up->..", "up2->sub/up/.."}, {"sub/up"}, 25},
      {"a climb after a name, bent by a later link", {"a->b/..", "b->."}, {"b"}, 25},
      {"a climb through a link after the climb",
       {"sub/", "sub/top->..", "sub/deep/", "sub/deep/esc->../top/.."},
       {"sub/top"},
       25},
      {"chains that stay inside",
       {"lib/", "lib/libz.so.1.2=zlib", "lib/libz.so.1->libz.so.1.2", "lib/libz.so->libz.so.1", "lib64->lib", "bin/",
        "bin/tool->../lib64/libz.so", "bin/self->.", "bin/again->self/tool"},
       {"lib/libz.so.1", "lib/libz.so", "lib64", "bin/tool", "bin/self", "bin/again"},
       0},
  };
  // Declared outside the loop because the last check reads through the links that the final row
  // made.
  std::string dest;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = work + "/links.tar";
    PythonTar(path, c.members);
    dest = MakeDir("box/dest");
    ASSERT_EQ(Open(path), ArchiveType::TAR);
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", 3), c.result);
    const auto links = LinksBelow(dest);
    std::vector<std::string> made;
    for (const auto& [name, leadsTo] : links) {
      made.push_back(name);
      // Both sides are resolved, so a destination that is itself reached through a link compares
      // correctly. A result beginning with ".." means the link leaves it.
      const auto inside = fs::relative(leadsTo, fs::canonical(dest));
      EXPECT_FALSE(inside.empty() || *inside.begin() == "..") << name << " leads to " << leadsTo;
    }
    // Compared as sets, as the links were made in the archive's order but are found in another.
    EXPECT_EQ(std::set<std::string>(made.begin(), made.end()), std::set<std::string>(c.made.begin(), c.made.end()));
  }
  // One read passes through the whole chain: bin/again to self/tool, to ../lib64/libz.so, through
  // lib64 to lib, then libz.so, libz.so.1 and the file holding "zlib".
  EXPECT_EQ(ReadFile(dest + "/bin/again"), "zlib");
}

TEST_F(TarEngine, LinksFoundInTheDestinationAreFollowedWhenJudged) {
  const std::string outside = MakeDir("outside");
  const std::string dest = MakeDir("dest");
  // These two links were in the destination before the extraction, one with an absolute and one
  // with a relative target, and no archive member made them. A new link that leads through either
  // has to be refused all the same.
  ASSERT_EQ(symlink(outside.c_str(), (dest + "/away").c_str()), 0);
  ASSERT_EQ(symlink("../outside", (dest + "/near").c_str()), 0);
  const std::string path = work + "/found.tar";
  PythonTar(path, {"via->away/victim", "close->near/victim", "fine->away"});
  // Each would lead through a link that stands there and points outside.
  EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", 3), 25);
  // The links' own status is asked for, so that a link that was made but leads nowhere, as "via"
  // would, is not mistaken for one that was refused.
  for (const char* name : {"via", "close", "fine"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/" + name))) << name;
  }
}

TEST_F(TarEngine, RefusedHardLinksLeaveNothingBehind) {
  const std::string path = work + "/hard.tar";
  // "first" names a file that does not exist in folders that do not exist, and "second" reaches an
  // existing file by way of a link. Only "third" names its target directly and is made.
  PythonTar(path, {"ok=fine", "first=>missing/deeper/file", "lnk->.", "second=>lnk/ok", "third=>ok"});
  const std::string dest = MakeDir("dest");
  // Refused hard links end in 28 here, apart from the 25 given for links that lead outside.
  EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", 3), 28);
  // Looking for the target must not create the folders on the way to it.
  EXPECT_FALSE(fs::exists(dest + "/missing"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/first")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/second")));  // its way passes through a link
  // Both names have to be the same file on disk; a copy with equal content would not do.
  EXPECT_TRUE(fs::equivalent(dest + "/third", dest + "/ok"));
}

TEST_F(TarEngine, ACutArchiveGivesItsWholeMembersAndReportsTheDamage) {
  const std::string path = work + "/whole.tar";
  PythonTar(path, {"first=" + std::string(1000, '1'), "second=" + std::string(5000, '2'), "third=3"});
  // first: header at 0, data to 1512; second: header at 1536, data 2048-7048; third: header at 7168.
  const std::string whole = ReadFile(path);
  // The table keeps apart what is listed and what is written. A whole header is enough for a
  // member to be listed, so the cut at 7680 lists three and writes two, while a cut inside the
  // header lists two. An archive that ends at 8192, after the last member's padded data, lacks
  // only its closing blocks and counts as sound.
  const struct {
    std::size_t cut;
    std::vector<const char*> whole;
    std::uint32_t listed;
    std::int32_t result;
  } cases[] = {
      {4000, {"first"}, 2, 2},                                     // inside the second member's data
      {7168 + 100, {"first", "second"}, 2, 2},                     // inside the third member's header
      {7168 + 512, {"first", "second"}, 3, 2},                     // the last member's data missing
      {1024 * 7 + 512 + 512, {"first", "second", "third"}, 3, 0},  // only the closing blocks missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cut at " + std::to_string(c.cut));
    const std::string cut = work + "/cut.tar";
    WriteFile(cut, whole.substr(0, c.cut));
    std::uint32_t count = 0;
    ASSERT_EQ(Open(cut, &count), ArchiveType::TAR);
    EXPECT_EQ(count, c.listed);
    std::int32_t listed = -1;
    EXPECT_EQ(List(cut, ArchiveType::TAR, &listed).size(), c.listed);
    EXPECT_EQ(listed, c.result);
    EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, cut.c_str()), c.result);
    const std::string dest = MakeDir("dest");
    // The extraction returns the same code as the listing and the test, so a host learns of the
    // cut whichever it asks first.
    EXPECT_EQ(Extract(ArchiveType::TAR, cut, "*", dest), c.result);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dest)) written.insert(entry.path().filename().string());
    // The folder's whole content is compared, so a half-written member or a leftover temporary
    // file fails the row.
    EXPECT_EQ(written, std::set<std::string>(c.whole.begin(), c.whole.end()));
    EXPECT_EQ(ReadFile(dest + "/first"), std::string(1000, '1'));
  }
}

// A member over an existing file replaces it whole (another name of the old file keeps the old
// bytes) or keeps it, as the overwrite mode or the answer says; the question comes only for a file
// that stands there. A member whose data is cut off leaves what stood at its name as it was, or nothing.
TEST_F(TarEngine, AMemberReplacesAFileWholeAndAFailedOneLeavesWhatStoodThere) {
  const std::string data(3000, 'n');
  // A header, 3000 bytes padded to 3072, and the closing blocks make 4608 bytes. The cut at 2000
  // falls inside the data, after the file has been begun.
  const std::string whole = UstarMember("sub/member", '0', data) + std::string(1024, '\0');
  const struct {
    const char* what;
    bool existing;
    std::size_t cut;
    std::int32_t mode;
    std::int32_t answer;
    const char* expected;  // nullptr: nothing under the name
    std::int32_t result;
  } cases[] = {
      {"new, whole", false, whole.size(), 0, OperationAnswer::No, data.c_str(), 0},
      {"new, cut", false, 2000, 3, 0, nullptr, 2},
      {"existing, replaced", true, whole.size(), 3, 0, data.c_str(), 0},
      {"existing, asked, yes", true, whole.size(), 0, OperationAnswer::Yes, data.c_str(), 0},
      {"existing, asked, no", true, whole.size(), 0, OperationAnswer::No, "old", 0},
      {"existing, kept", true, whole.size(), 2, 0, "old", 0},
      {"existing, cut", true, 2000, 3, 0, "old", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dest = MakeDir("dest");
    const std::string sub = MakeDir("dest/sub");
    std::set<std::string> names;
    if (c.existing) {
      WriteFile(sub + "/member", "old");
      // A mode other than the member's 0644, so the check below can tell a new file from an old
      // one that was merely filled again.
      ASSERT_EQ(chmod((sub + "/member").c_str(), 0600), 0);
      // A second name for the old file. Writing into the file in place would change the content
      // under both names; putting a new file in its place leaves this one with "old".
      ASSERT_EQ(link((sub + "/member").c_str(), (sub + "/second").c_str()), 0);
      names = {"member", "second"};
    }
    const std::string path = work + "/one.tar";
    WriteFile(path, whole.substr(0, c.cut));
    host.answers[OperationCode::RenameQuestion] = c.answer;
    host.questions.clear();
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", c.mode), c.result);
    // A question needs both an existing file and the asking mode. The first row has the mode but
    // no file and scripts a "no", which must have no effect.
    EXPECT_EQ(host.questions.size(), c.existing && c.mode == 0 ? 1u : 0u);
    if (c.expected == nullptr) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(sub + "/member")));
    } else {
      names.insert("member");
      EXPECT_EQ(ReadFile(sub + "/member"), c.expected);
    }
    struct stat info {};
    ASSERT_EQ(stat((sub + "/member").c_str(), &info) == 0, c.expected != nullptr);
    // A comparison of pointers, not of text: it picks the rows in which the member's data was
    // written, and only there must the mode and time be those of the header.
    if (c.expected == data.c_str()) {
      EXPECT_EQ(info.st_mode & 07777, 0644u);
      EXPECT_EQ(info.st_mtime, 1600000000);
    }
    if (c.existing) {
      EXPECT_EQ(ReadFile(sub + "/second"), "old");
    }
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(sub)) written.insert(entry.path().filename().string());
    // Nothing but the member and the second name may be in the folder, so no temporary file
    // survives a cut or a kept file.
    EXPECT_EQ(written, names);
  }
}

TEST_F(TarEngine, ExtractedFilesTakeTheUmaskAndNoSetIdBits) {
  // Takes write from the group and everything from others. 0777 becomes 0750, 0666 becomes 0640
  // and 0600 stays. 04755 becomes 0750, as the set-user bit is dropped whatever the umask says.
  const mode_t before = umask(027);
  const std::string path = work + "/modes.tar";
  WriteFile(path, UstarMember("open", '0', "a", "", 0777) + UstarMember("shared", '0', "b", "", 0666) +
                      UstarMember("setuid", '0', "c", "", 04755) + UstarMember("private", '0', "d", "", 0600) +
                      std::string(1024, '\0'));
  const std::string dest = MakeDir("dest");
  EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest), 0);
  // A GZIP member keeps no mode: it is made as a new file of 0644 would be.
  WriteFile(work + "/notes.txt", "notes");
  ASSERT_EQ(RunTool({"gzip", "-N", work + "/notes.txt"}), 0);
  EXPECT_EQ(Extract(ArchiveType::GZIP, work + "/notes.txt.gz", "*", dest), 0);
  // The umask belongs to the whole process, so it is put back once the files have been made; the
  // checks below no longer need it.
  umask(before);
  const std::map<std::string, unsigned> expected = {
      {"open", 0750}, {"shared", 0640}, {"setuid", 0750}, {"private", 0600}, {"notes.txt", 0640}};
  for (const auto& [name, mode] : expected) {
    struct stat info {};
    ASSERT_EQ(stat((dest + "/" + name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 07777, mode) << name;
  }
}

// Folders take their stored times once their members are written in them, the deepest as much as the
// top, as GNU tar and bsdtar restore them; what either peer writes reads so.
TEST_F(TarEngine, FoldersTakeTheirStoredTimesAfterTheirMembers) {
  PARVEL_REQUIRE_TOOL("bsdtar");
  const std::string src = MakeDir("timed");
  WriteFile(src + "/top/mid/low/file.txt", "low");
  WriteFile(src + "/top/mid/side.txt", "side");
  WriteFile(src + "/top/empty/.keep", "");
  const std::map<std::string, std::time_t> times = {
      {"top", 1000000000}, {"top/mid", 1100000000}, {"top/mid/low", 1200000000}, {"top/empty", 1300000000}};
  // The times are set after every file is written, because a new entry changes the time of its
  // folder. Setting a folder's own time leaves its parent's alone, so the order of the folders is
  // free.
  for (const auto& [folder, when] : times) {
    const struct timespec set[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (src + "/" + folder).c_str(), set, 0), 0) << folder;
  }
  const struct {
    const char* writer;
    std::vector<std::string> create;
  } writers[] = {{"GNU tar", {"tar", "-cf"}}, {"bsdtar", {"bsdtar", "-cf"}}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.writer);
    const std::string path = work + "/timed.tar";
    std::vector<std::string> argv = w.create;
    argv.insert(argv.end(), {path, "top"});
    ASSERT_EQ(RunTool(argv, nullptr, src), 0);
    const std::string dest = MakeDir("timed-out");
    ASSERT_EQ(Extract(ArchiveType::TAR, path, "*", dest), 0);
    EXPECT_EQ(ReadFile(dest + "/top/mid/low/file.txt"), "low");
    // Each folder has a time of its own, so one that took its parent's or its child's time would
    // show. A time restored before the members were written would read as the time of the test
    // run.
    for (const auto& [folder, when] : times) {
      struct stat info {};
      ASSERT_EQ(lstat((dest + "/" + folder).c_str(), &info), 0) << folder;
      EXPECT_EQ(info.st_mtime, when) << folder;
    }
    // Cleared so the second writer's archive is not judged by the folders that the first one left.
    std::filesystem::remove_all(dest);
  }
}

// Holes of sparse members stay holes: the file reads back exact and takes about the disk space of its
// data, not of its length.
TEST_F(TarEngine, SparseMembersKeepTheirHoles) {
  const std::string src = MakeDir("sparse-src");
  const std::string file = src + "/sparse.bin";
  WriteFile(file, "head");
  // The file is 8 MiB long with "head" at the start, "middle" at 4 MiB and nothing behind it. The
  // hole at the end is the hard case, as no later write would give the file its length.
  ASSERT_EQ(truncate(file.c_str(), 8 << 20), 0);  // ends in a hole
  {
    FILE* out = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    std::fseek(out, 4 << 20, SEEK_SET);
    std::fputs("middle", out);
    std::fclose(out);
  }
  const std::string original = ReadFile(file);
  const struct {
    const char* maker;
    std::vector<std::string> argv;
  } cases[] = {
      {"GNU tar, old GNU sparse headers", {"tar", "--sparse", "--format=gnu", "-cf"}},
      {"GNU tar, pax sparse 1.0", {"tar", "--sparse", "--format=pax", "-cf"}},
      {"bsdtar, pax", {"bsdtar", "--format", "pax", "-cf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maker);
    const std::string archive = work + "/sparse.tar";
    std::vector<std::string> argv = c.argv;
    argv.insert(argv.end(), {archive, "sparse.bin"});
    ASSERT_EQ(RunTool(argv, nullptr, src), 0);
    // Makes sure that the tool really stored holes. From an archive with 8 MiB of zeros in it, the
    // rest of the test would prove nothing about sparse members.
    ASSERT_LT(ReadFile(archive).size(), 64u * 1024);
    const std::string dest = MakeDir("sparse-out");
    EXPECT_EQ(Extract(ArchiveType::TAR, archive, "*", dest), 0);
    struct stat info {};
    ASSERT_EQ(stat((dest + "/sparse.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 8 << 20);
    // st_blocks counts units of 512 bytes. Written out in full the file would take 8 MiB; the
    // limit of 1 MiB leaves room for whatever block size the file system uses.
    EXPECT_LT(info.st_blocks * 512, 1 << 20) << "holes written out";
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two strings
    // of 8 MiB.
    EXPECT_TRUE(ReadFile(dest + "/sparse.bin") == original) << "the bytes read back differ";
  }
}

// A header that cannot be read is passed over to the next good one, an entry without a name is no
// member, and either makes the archive fail its test, as bsdtar reports it damaged.
TEST_F(TarEngine, DamagedHeadersAndNamelessEntriesAreNoMembersAndFailTheTest) {
  const std::string a = UstarMember("a", '0', "one"), b = UstarMember("b", '0', "two"),
                    c = UstarMember("c", '0', "three"), end(1024, '\0');
  std::string badSum = b;
  // Offset 148 is the first digit of the checksum. It is exchanged for another octal digit, so the
  // field can still be read but gives the wrong sum.
  badSum[148] = badSum[148] == '7' ? '6' : '7';
  const struct {
    const char* what;
    std::string bytes;
    std::set<std::string> members;
  } cases[] = {
      {"a bad checksum", a + badSum + c + end, {"a", "c"}},
      {"a stray block", a + std::string(512, '\x01') + b + c + end, {"a", "b", "c"}},
      {"an entry without a name", a + UstarMember("", '0', "xx") + c + end, {"a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = work + "/damaged.tar";
    WriteFile(path, c.bytes);
    std::uint32_t count = 0;
    ASSERT_EQ(Open(path, &count), ArchiveType::TAR);
    // The damaged or nameless entry is left out of the count, while the members on both sides of
    // it are kept.
    EXPECT_EQ(count, c.members.size());
    std::int32_t listed = -1;
    std::set<std::string> names;
    for (const auto& item : List(path, ArchiveType::TAR, &listed)) names.insert(Name(item));
    EXPECT_EQ(names, c.members);
    // The listing returns 3 although it delivers the good members, so a caller has to look at both
    // the items and the code.
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, path.c_str()), 3);
    const std::string dest = MakeDir("dest");
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest), 3);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dest)) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, c.members);
    EXPECT_EQ(ReadFile(dest + "/c"), "three");
    const std::string before = ReadFile(path);
    // A rewrite would carry over only the members that could be read and lose the rest for good,
    // so the deletion is refused with 3 and the bytes must stay as they were.
    EXPECT_EQ(engine->DeleteItems(ArchiveType::TAR, path.c_str(), "\"a\"", 0), 3) << "a damaged archive is rewritten";
    EXPECT_EQ(ReadFile(path), before);
  }
}

// Runs work in a child whose files may not grow past 64 KiB (SIGXFSZ ignored: writes fail with EFBIG,
// as on a full disk); its result, or -1 when the child did not end normally.
int WithFullDisk(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    // The default action of this signal ends the process; ignored, it lets the failing write
    // return an error that the engine can report.
    signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are set, each to 65536 bytes. The limit holds for each
    // file, not for the disk, so small files can still be written after a big one has failed.
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Leaves without running the exit handlers and buffers inherited from the test program. An
    // exit status has eight bits, so the work must return a code from 0 to 255, as the 50 expected
    // here does.
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(TarEngine, AFullDiskIsNamedAndExtractionGoesOnWithWhatFits) {
  // 300000 bytes of lines that vary, well past the 64 KiB that the child may write into one file.
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i * 7919 % 100003) + "\n";
  const std::string base = MakeDir("base");
  WriteFile(base + "/big.txt", big);
  const std::string before = ReadFile(archive);
  // Adding means writing a new archive that holds the old members and the big file. It runs into
  // the limit, and the command names the cause with 50.
  EXPECT_EQ(
      WithFullDisk([&] { return static_cast<int>(Add(ArchiveType::TAR, archive, "\"" + base + "/big.txt\"", "", 0)); }),
      50);
  EXPECT_EQ(ReadFile(archive), before) << "the archive stays as it was";
  // The working folder holds the one archive and nothing else, so the unfinished new one was
  // removed when the write failed.
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1) << "no temporary stays";

  const std::string path = work + "/full.tar";
  WriteFile(path, UstarMember("first.txt", '0', "first") + UstarMember("big.txt", '0', big) +
                      UstarMember("after.txt", '0', "after") + std::string(1024, '\0'));
  const std::string dest = MakeDir("full-out");
  // The big member fails on its own: 50 is the result of the whole run, but the small member
  // behind it is still written.
  EXPECT_EQ(WithFullDisk([&] { return static_cast<int>(Extract(ArchiveType::TAR, path, "*", dest, "", 3)); }), 50);
  EXPECT_EQ(ReadFile(dest + "/first.txt"), "first");
  EXPECT_FALSE(fs::exists(dest + "/big.txt")) << "nothing half-written is left";
  EXPECT_EQ(ReadFile(dest + "/after.txt"), "after");
}

// Members are written on other threads meanwhile; what the host hears of them keeps the archive's
// order: a member that fails in the middle is noted between its neighbours and the others are written,
// a later member of the same name replaces the earlier one, and a stop leaves the members before it whole.
TEST_F(TarEngine, MembersWrittenMeanwhileKeepTheirOrderAndAStopLeavesThemWhole) {
  // Counting from 100 gives names of equal length, so no member's name is part of another's when
  // the reports are searched.
  const auto name = [](int i) { return "m" + std::to_string(100 + i) + ".txt"; };
  std::string tar;
  // The sizes grow with the number, beginning with an empty file, so members finish after
  // different times and a report sent on completion would come out of order.
  for (int i = 0; i < 60; ++i) tar += UstarMember(name(i), '0', Content(i * 40));
  tar += UstarMember(name(5), '0', "second\n") + std::string(1024, '\0');
  const std::string path = work + "/many.tar";
  WriteFile(path, tar);
  const std::string dest = MakeDir("many-out");
  // m120.txt is a folder before the run starts, and a file cannot replace it, which gives one
  // certain failure in the middle.
  MakeDir("many-out/" + name(20));  // a folder where a member's file would go
  host.sequence.clear();
  EXPECT_NE(Extract(ArchiveType::TAR, path, "*", dest, "", 3), 0);
  for (int i = 0; i < 60; ++i) {
    // 20 is blocked by the folder and 5 is replaced by the last member; both are dealt with apart.
    if (i == 20 || i == 5) continue;
    EXPECT_EQ(ReadFile(dest + "/" + name(i)), Content(i * 40)) << name(i);
  }
  EXPECT_EQ(ReadFile(dest + "/" + name(5)), "second\n");
  std::vector<std::string> completed;
  std::size_t noteAt = 0;
  for (std::size_t i = 0; i < host.sequence.size(); ++i) {
    const std::string& text = host.sequence[i];
    if (text.rfind("done ", 0) == 0) {
      completed.push_back(text);
    } else if (text.find(name(20)) != std::string::npos && noteAt == 0) {
      noteAt = completed.size();
    }
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 60; ++i) expected.push_back("done Extracting '" + name(i) + "'...");
  expected.push_back("done Extracting '" + name(5) + "'...");
  // The failed member has its closing status too, so the list is complete with 60 names and then
  // the repeated one at the end.
  EXPECT_EQ(completed, expected);
  // Exactly 0 to 19 were reported as done before the note, although the writing itself may have
  // been further ahead.
  EXPECT_EQ(noteAt, 20u) << "the failed member is noted after the members before it and before those after it";

  const std::string stopped = MakeDir("stopped-out");
  // The host refuses the first status of the fortieth index. Everything before it was already
  // accepted and has to be finished, and nothing from it on may appear.
  host.stopOn = "Extracting '" + name(40) + "'...";
  EXPECT_NE(Extract(ArchiveType::TAR, path, "*", stopped, "", 3), 0);
  for (int i = 0; i < 60; ++i) {
    if (i < 40) {
      // m105.txt holds its first content here and not "second", because the member that would
      // replace it comes after the stop.
      EXPECT_EQ(ReadFile(stopped + "/" + name(i)), Content(i * 40)) << name(i);
    } else {
      EXPECT_FALSE(fs::exists(stopped + "/" + name(i))) << name(i);
    }
  }
}

// A file whose data is still being written when a later member wants its name as a folder: the file
// comes first, as in a walk in order, and the later member is refused, in any overwrite mode.
TEST_F(TarEngine, AFileStillInFlightIsNoFolderForLaterMembers) {
  // Two ways to want a file's name as a folder: a member below "plain" without a folder entry of
  // its own, and an explicit folder entry "named/" with a member deep below it.
  const std::string path = work + "/shadow.tar";
  WriteFile(path, UstarMember("plain", '0', Content(50)) + UstarMember("plain/inside.txt", '0', "under") +
                      UstarMember("named", '0', Content(60)) + UstarMember("named/", '5') +
                      UstarMember("named/deeper/x.txt", '0', "deep") + UstarMember("after.txt", '0', "after") +
                      std::string(1024, '\0'));
  // Both modes have to give the same outcome: replacing a file by a folder is not something an
  // overwrite mode or a question may allow here.
  for (const std::int32_t mode : {OverwriteMode::Ask, OverwriteMode::Overwrite}) {
    SCOPED_TRACE(mode);
    const std::string dest = MakeDir("shadow-out");
    // The refusals show in the code 28, and the run still goes on to after.txt.
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", mode), 28);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest + "/plain")));
    EXPECT_EQ(ReadFile(dest + "/plain"), Content(50));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest + "/named")));
    EXPECT_EQ(ReadFile(dest + "/named"), Content(60));
    EXPECT_EQ(ReadFile(dest + "/after.txt"), "after");
  }
}

// In a folder the extraction makes itself, what its own earlier members left is still asked about: a
// name met again, and a name the user gave one of them.
TEST_F(TarEngine, MembersMetAgainInANewFolderAreAskedAbout) {
  // The folder "made" is not there beforehand, so the only files in it are those of this run. A
  // shortcut that skipped the look for existing files in a new folder would miss them.
  const std::string path = work + "/again.tar";
  WriteFile(path, UstarMember("made/a", '0', "first") + UstarMember("made/a", '0', "second") +
                      UstarMember("made/b", '0', "third") + std::string(1024, '\0'));
  // In the second row the repeated made/a is renamed to b. The member made/b then finds that name
  // taken and is asked about in turn; the answer is yes to the same name, so it replaces the file
  // and b ends as "third".
  const struct {
    const char* what;
    std::int32_t answer;
    const char* newName;
    std::vector<std::string> asked;  // the members asked about
    const char* b;
  } cases[] = {
      {"kept on No", OperationAnswer::No, "", {"made/a"}, "third"},
      {"renamed, and the new name asked about", OperationAnswer::Yes, "b", {"made/a", "made/b"}, "third"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dest = MakeDir("again-out");
    host.answers[OperationCode::RenameQuestion] = c.answer;
    host.newName = c.newName;
    host.questions.clear();
    EXPECT_EQ(Extract(ArchiveType::TAR, path, "*", dest, "", OverwriteMode::Ask), 0);
    std::vector<std::string> asked;
    for (const auto& question : host.questions) asked.push_back(question.memberName);
    EXPECT_EQ(asked, c.asked);
    // The first member keeps its content in both rows: once the second was declined, once it went
    // to another name.
    EXPECT_EQ(ReadFile(dest + "/made/a"), "first");
    EXPECT_EQ(ReadFile(dest + "/made/b"), c.b);
  }
  host.newName.clear();
}

TEST_F(TarEngine, AddKeepsOldEntriesAndWritesGnuTar) {
  const std::string base = MakeDir("base");
  MakeDir("base/dir");
  WriteFile(base + "/new.txt", "new\n");
  WriteFile(base + "/dir/inner.txt", "inner\n");
  WriteFile(base + "/a.txt", "replaced\n");
  // The include list narrows the wildcard to three entries, one of them a folder, which brings its
  // content along. With pathMode 0 the names are relative, so the new a.txt meets the one already
  // in the archive.
  EXPECT_EQ(Add(ArchiveType::TAR, archive, "\"" + base + "/*.*\"", "\"new.txt\" \"dir\" \"a.txt\" ", 0), 0);
  const auto names = TarNames(archive);
  for (const char* name : {"b c.txt", "sub/deep.txt", "new.txt", "dir/", "dir/inner.txt", "a.txt"}) {
    // Exactly one of each: a replaced member must not remain as a second entry of the same name,
    // which tar itself would allow.
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  }
  // The magic of the first header shows that the archive was written in the GNU form, with two
  // blanks and a NUL where the ustar form has a NUL and "00".
  EXPECT_EQ(ReadFile(archive).substr(257, 8), std::string("ustar  \0", 8));
  const std::string dest = MakeDir("check");
  // Unpacked by a different program, so the new archive is readable for others, the long name
  // carried over from the old one included.
  ASSERT_EQ(RunTool({"bsdtar", "-xf", archive, "-C", dest}), 0);
  EXPECT_EQ(ReadFile(dest + "/a.txt"), "replaced\n");
  EXPECT_EQ(ReadFile(dest + "/dir/inner.txt"), "inner\n");
  EXPECT_EQ(ReadFile(dest + "/" + longName), "long\n");

  // Full paths; a new archive is made when none exists; no temporary file is left behind.
  const std::string fresh = MakeDir("fresh") + "/new.tar";
  EXPECT_EQ(Add(ArchiveType::TAR, fresh, "\"" + base + "/new.txt\"", "", 1), 0);
  const auto freshNames = TarNames(fresh);
  ASSERT_EQ(freshNames.size(), 1u);
  // The member has its full path without the leading slash, so unpacking it elsewhere stays below
  // the chosen folder.
  EXPECT_EQ(freshNames[0], base.substr(1) + "/new.txt");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(fresh).parent_path()), fs::directory_iterator()), 1);
  // A source that matches nothing is an error when adding, unlike a name that matches nothing when
  // extracting or deleting.
  EXPECT_GT(Add(ArchiveType::TAR, fresh, "\"" + base + "/missing.txt\"", "", 1), 0);
}

TEST_F(TarEngine, ANewArchiveGetsTheModeOfANewFileAndAnUpdatedOneKeepsItsOwn) {
  // A new file of 0666 becomes 0640 under this umask, which is the mode expected of both new
  // archives.
  umask(027);
  const std::string base = MakeDir("base");
  WriteFile(base + "/one.txt", "one");
  WriteFile(base + "/two.txt", "two");
  const auto mode = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  };
  const std::string tar = MakeDir("modes") + "/new.tar";
  // The .gz is made beside the archive path and named after its source, so with this path the file
  // created and the archive named are the same.
  const std::string gz = base + "/one.txt.gz";
  host.answers[OperationCode::RenameQuestion] = OperationAnswer::Yes;
  for (const auto& [type, path] : {std::pair{ArchiveType::TAR, tar}, std::pair{ArchiveType::GZIP, gz}}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(Add(type, path, "\"" + base + "/one.txt\"", "", 1), 0);
    EXPECT_EQ(mode(path), 0640u);
    // A mode that neither the umask nor a usual default would produce, so finding it again means
    // that it was taken over from the old file.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    WriteFile(base + "/one.txt", "changed");  // the update or the replacing .gz
    ASSERT_EQ(Add(type, path, "\"" + base + "/one.txt\"", "", 1), 0);
    EXPECT_EQ(mode(path), 0604u);
  }
}

TEST_F(TarEngine, DeleteRemovesNamedMembersAndFolders) {
  // A quoted item is one member's name; the folder pattern goes unquoted.
  EXPECT_EQ(engine->DeleteItems(ArchiveType::TAR, archive.c_str(), "\"a.txt\" sub\\*.*", 0), 0);
  const auto names = TarNames(archive);
  // The unquoted pattern also takes the folder member "sub/" itself, so no empty folder is left in
  // the archive.
  EXPECT_EQ(names, std::vector<std::string>{"b c.txt"});
  bool reported = false;
  for (const auto& report : host.reports) {
    // The status of a deletion is the bare name: CKitCommand has a verb for testing, extracting
    // and adding only, and without one it adds no quotes or dots either.
    if (report.first == OperationCode::ItemStatus && report.second == "a.txt") reported = true;
  }
  EXPECT_TRUE(reported);
  // Deleting nothing leaves the archive as it was.
  const std::string before = ReadFile(archive);
  EXPECT_EQ(engine->DeleteItems(ArchiveType::TAR, archive.c_str(), "\"nothing.txt\"", 0), 0);
  // The bytes must be identical, and a deletion that finds nothing returns 0.
  EXPECT_EQ(ReadFile(archive), before);
}

TEST_F(TarEngine, WritersAtOnceEachKeepWhatTheyAdd) {
  constexpr int kWriters = 6;
  const std::string more = MakeDir("more");
  // The first four are the members that survive the deletion of a.txt. Writer i's file follows at
  // index 4 + i, which the children below use to find theirs.
  std::vector<std::string> expected = {"b c.txt", "sub/", "sub/deep.txt", longName};
  for (int i = 0; i < kWriters; ++i) {
    expected.push_back("new" + std::to_string(i) + ".txt");
    WriteFile(more + "/" + expected.back(), std::string(5000 + i, 'n'));
  }
  // Separate processes, released together: every add and the delete find what the others left.
  const auto results = parvel_test::RunInChildrenAtOnce(kWriters + 1, [&](int i) {
    if (i == kWriters) return static_cast<int>(engine->DeleteItems(ArchiveType::TAR, archive.c_str(), "\"a.txt\"", 0));
    return static_cast<int>(Add(ArchiveType::TAR, archive, "\"" + more + "/" + expected[4 + i] + "\"", "", 0));
  });
  EXPECT_EQ(results, std::vector<int>(kWriters + 1, 0));
  auto names = TarNames(archive);
  // Sorted on both sides, because the order of the members depends on which process came first.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1) << "only the archive stays";
}

TEST_F(TarEngine, SlotsRefuseTypesTheyDoNotOffer) {
  EXPECT_EQ(engine->Unsupported(), -1);
  // The type argument decides, not the file: a good TAR is refused with -1 when ZIP or an unknown
  // number is asked for, and a null path or a null record gives the same answer.
  EXPECT_EQ(engine->TestArchive(ArchiveType::ZIP, archive.c_str()), -1);
  EXPECT_EQ(engine->TestArchive(0x4242, archive.c_str()), -1);
  EXPECT_EQ(engine->TestArchive(ArchiveType::TAR, nullptr), -1);
  ArchiveItemVector items;
  std::uint32_t count = 0;
  EXPECT_EQ(engine->ListItems(archive.c_str(), &items, &count, ArchiveType::TAZ), -1);
  EXPECT_EQ(engine->GetArchiveInfo(ArchiveType::TAR, archive.c_str(), nullptr), -1);
}

}  // namespace
