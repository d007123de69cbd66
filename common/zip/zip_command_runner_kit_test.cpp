// The entry functions on real archives: made by Info-ZIP and 7-Zip and read by the runner, made by the
// runner and read by the peers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_record_sink.h"
#include "platform/zipkit/unzip_test_support.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// Several tests rest on what this tree holds: a.txt of 3001 bytes with a run of at least 100 'a's,
// sub/b.bin of 20000 bytes, and empty.txt. Changing it breaks the sizes, the member counts and the
// byte flips below.
std::string MakeTree() { return parvel_test::MakeSmallTree("tree"); }

// The sort takes the archive's own member order out of a comparison, so an expected list must be
// written in byte order: "sub/" comes before "sub/b.bin", and capitals come before small letters.
std::vector<std::string> Names(const ArchiveItemVector& items) {
  std::vector<std::string> names;
  for (const ArchiveItemRecord& item : items) names.emplace_back(item.Name());
  std::sort(names.begin(), names.end());
  return names;
}

// The match is on the whole stored name, so a folder needs its closing slash ("sub/"). The pointer
// leads into the vector and goes stale once another listing refills it.
const ArchiveItemRecord* Find(const ArchiveItemVector& items, const std::string& name) {
  for (const ArchiveItemRecord& item : items)
    if (item.Name() == name) return &item;
  return nullptr;
}

// Path mode 2: member names without their folders.
std::int32_t Add(const std::string& archive, const std::string& spec, const char* password = nullptr,
                 std::int32_t kind = 0, std::int32_t action = 4, const char* span = nullptr) {
  // The plain numbers after the action are path mode 2, level 6, recursion on and enhanced deflate
  // off. There is no include list, comment, base folder or callback, so a test that needs one of
  // those calls AddFilesToZip itself.
  return CZipCommandRunner::AddFilesToZip(nullptr, nullptr, archive.c_str(), spec.c_str(), nullptr, nullptr, password,
                                          kind, nullptr, span, action, 2, 6, 1, 0, nullptr);
}

// An archive of 65,537 members whose end record's 16-bit count wrapped to 1 (no Zip64 records): the
// count and the listing hold every member the directory holds, and the listing says the count is wrong.
TEST(ZipCommandRunnerOnRealArchives, ACountThatWrappedListsEveryMember) {
  // 65537 is one more than the 65536 values a 16-bit count can tell apart: 65537 mod 65536 = 1.
  // With 65535 members the count would still fit and nothing would wrap.
  std::vector<unzip_test::RawMember> members(65537);
  // Numbered names run from m0 to m65536, which lets the check on the last record prove both that
  // the walk reached the end and that it kept the directory's order.
  for (std::size_t i = 0; i < members.size(); ++i) members[i].name = "m" + std::to_string(i);
  const std::string archive = parvel_test::ScratchDir() + "/wrapped.zip";
  WriteFile(archive, unzip_test::BuildArchive(members, "", 0, 1));

  std::int32_t count = 0;
  EXPECT_EQ(CZipCommandRunner::CountZipMembers(nullptr, nullptr, archive.c_str(), &count), 0);
  EXPECT_EQ(count, 65537);
  // A static local can be used by the lambda without a capture, and a lambda that captures cannot
  // turn into a plain function pointer. Being static, it outlives one run of the test, hence the
  // clear before use.
  static std::vector<std::string> notes;
  notes.clear();
  const OperationCallback keepNotes = [](std::uint32_t code, const char* text, std::int32_t, void*, void*, std::int32_t,
                                         std::int32_t, std::string*, std::string*, std::int32_t*) {
    // Reports with other codes, such as progress, would spoil the exact comparison below, and a
    // report may come without a text, which must not be made into a string.
    if (code == OperationCode::ItemStatus && text) notes.emplace_back(text);
    return 0;
  };
  ArchiveItemVector items;
  // The sink writes into the vector it is given, so the vector is declared first and has to
  // outlive it.
  ZipRecordSink sink(items);
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &sink, &count, keepNotes), 0);
  EXPECT_EQ(count, 65537);
  ASSERT_EQ(items.size(), 65537u);
  EXPECT_EQ(items.back().Name(), "m65536");
  // Comparing the whole vector also fails if the note comes twice or if any other item status is
  // sent during the listing.
  EXPECT_EQ(notes, std::vector<std::string>{"The end record counts 1 member while the central directory holds 65537: "
                                            "the directory's are read"});
}

TEST(ZipCommandRunnerOnRealArchives, ReadsWhatInfoZipWrites) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/infozip.zip";
  // The tool runs inside the tree, so the stored names are relative to it. With -r, naming "sub"
  // stores an entry for the folder itself as well as the file in it.
  ASSERT_EQ(RunTool({"zip", "-r", "-q", archive, "a.txt", "sub", "empty.txt"}, nullptr, tree), 0);

  std::int32_t count = 0;
  EXPECT_EQ(CZipCommandRunner::CountZipMembers(nullptr, nullptr, archive.c_str(), &count), 0);
  // The count takes folder entries in: three files and "sub/" make 4. GetZipInfo further down
  // splits the same archive into 3 files and 1 folder.
  EXPECT_EQ(count, 4);

  ArchiveItemVector items;
  ZipRecordSink members(items);
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr), 0);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"a.txt", "empty.txt", "sub/", "sub/b.bin"}));
  const ArchiveItemRecord* text = Find(items, "a.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->uncompressedSize, 3001u);
  EXPECT_EQ(text->MethodText(), "Deflate");
  EXPECT_EQ(text->EncryptionText(), "None");
  const ArchiveItemRecord* folder = Find(items, "sub/");
  ASSERT_NE(folder, nullptr);
  // 0x10 is the DOS directory attribute. The same bit puts the 'S' in the second place of the
  // attribute text, so the two checks must agree.
  EXPECT_EQ(folder->folderFlag, 0x10);
  EXPECT_EQ(folder->AttributesText()[1], 'S');
  // An empty file has no size to divide by, so its ratio has to be given as 0.0% without working
  // out 0 / 0.
  EXPECT_EQ(Find(items, "empty.txt")->RatioText(), "0.0%");

  ArchiveInfoRecord info;
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, archive.c_str(), &info), 0);
  EXPECT_EQ(info.fileCount, 3u);
  EXPECT_EQ(info.folderCount, 1u);
  // empty.txt and the folder entry add nothing to the sum, which leaves a.txt and sub/b.bin: 3001
  // + 20000 = 23001.
  EXPECT_EQ(info.totalUncompressedSize, 3001u + 20000u);
  EXPECT_EQ(info.comment.ToUtf8(), "");

  const std::string dest = parvel_test::MakeDir("out");
  // The 0 before the callback is the overwrite mode that asks. With no callback there is nobody to
  // ask, so this relies on the destination holding none of these files yet.
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", dest.c_str(), nullptr, nullptr,
                                              1, 0, 1, 0, nullptr),
            0);
  // Comparing with the source tree byte for byte checks the inflated data itself, and the path
  // checks that "sub" was created on the way.
  EXPECT_EQ(ReadFile(dest + "/sub/b.bin"), ReadFile(tree + "/sub/b.bin"));
  EXPECT_EQ(ReadFile(dest + "/a.txt"), ReadFile(tree + "/a.txt"));
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(CZipCommandRunner::HasEncryptedMembers(nullptr, nullptr, archive.c_str()), 0);
}

TEST(ZipCommandRunnerOnRealArchives, ExtractTakesANameListAndHonoursTheOverwriteMode) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  // The name holds both a comma and a blank, the two characters that part names in a list, so it
  // can be asked for only if quotes keep it whole.
  WriteFile(tree + "/with, comma.txt", "comma\n");
  const std::string archive = parvel_test::ScratchDir() + "/names.zip";
  ASSERT_EQ(RunTool({"zip", "-r", "-q", archive, "."}, nullptr, tree), 0);

  const std::string dest = parvel_test::MakeDir("names");
  // The file specification is null and the name list alone chooses: a.txt and the quoted name come
  // out, while the folder "sub" must not appear in the destination.
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), nullptr, dest.c_str(),
                                              "a.txt, \"with, comma.txt\"", nullptr, 1, 0, 1, 0, nullptr),
            0);
  EXPECT_TRUE(fs::exists(dest + "/a.txt"));
  EXPECT_EQ(ReadFile(dest + "/with, comma.txt"), "comma\n");
  EXPECT_FALSE(fs::exists(dest + "/sub"));

  // The file gets a text that differs from the archived one, so that a skipped file and an
  // overwritten one can be told apart by content. The skip must come first, since overwriting
  // destroys this text.
  WriteFile(dest + "/a.txt", "mine\n");
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "a.txt", dest.c_str(), nullptr,
                                              nullptr, 1, 0, 1, OverwriteMode::Skip, nullptr),
            0);
  EXPECT_EQ(ReadFile(dest + "/a.txt"), "mine\n");
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "a.txt", dest.c_str(), nullptr,
                                              nullptr, 1, 0, 1, OverwriteMode::Overwrite, nullptr),
            0);
  EXPECT_EQ(ReadFile(dest + "/a.txt"), ReadFile(tree + "/a.txt"));
}

// Answers the overwrite question with a typed name, as the question dialog's Rename does.
std::string g_typedName;
// It is a plain function with nothing captured, so the name to answer with travels in g_typedName,
// which a test sets before the request.
std::int32_t RenameTo(std::uint32_t code, const char*, std::int32_t, void*, void* record, std::int32_t, std::int32_t,
                      std::string* firstOutput, std::string*, std::int32_t* answer) {
  *answer = 0;
  // The answer is zeroed for each report, and only a rename question that carries a member record
  // gets a name. Answering Yes to other reports could change the course of the run.
  if (code == OperationCode::RenameQuestion && record) {
    *firstOutput = g_typedName;
    *answer = OperationAnswer::Yes;
  }
  // Zero lets the request go on; a nonzero return is how a callback stops one.
  return 0;
}

TEST(ZipCommandRunnerOnRealArchives, RenameAnswerWritesBesideTheExistingFile) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/rename.zip";
  ASSERT_EQ(RunTool({"zip", "-q", archive, "a.txt"}, nullptr, tree), 0);
  // The extra level "inner" gives the later "../escaped.txt" a place to land inside the test's own
  // folders, where its absence can be checked.
  const std::string dest = parvel_test::MakeDir("rename/inner");
  WriteFile(dest + "/a.txt", "mine\n");

  g_typedName = "copy.txt";
  // a.txt already stands in the destination, so mode Ask puts the question to RenameTo. The
  // archived data must go to copy.txt beside it, leaving the old text alone.
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", dest.c_str(), nullptr, nullptr,
                                              1, 0, 1, OverwriteMode::Ask, RenameTo),
            0);
  EXPECT_EQ(ReadFile(dest + "/a.txt"), "mine\n");
  EXPECT_EQ(ReadFile(dest + "/copy.txt"), ReadFile(tree + "/a.txt"));

  // A typed name with a folder part is not followed out of the destination.
  g_typedName = "../escaped.txt";
  // The result is not checked, because what counts is the state on disk: no file one level up, and
  // the existing a.txt not overwritten in its stead.
  CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", dest.c_str(), nullptr, nullptr, 1, 0, 1,
                                    OverwriteMode::Ask, RenameTo);
  EXPECT_FALSE(fs::exists(dest + "/../escaped.txt"));
  EXPECT_EQ(ReadFile(dest + "/a.txt"), "mine\n");
}

TEST(ZipCommandRunnerOnRealArchives, PasswordsAndDamageFailTheTest) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/locked.zip";
  // The -P option encrypts with the classic ZIP scheme, which the listing must show as class 1;
  // AES members, tested further down, are class 2.
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "right", archive, "a.txt"}, nullptr, tree), 0);

  ArchiveItemVector items;
  ZipRecordSink members(items);
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr), 0);
  // at() throws on an empty listing, so a listing that lost its member fails the test rather than
  // reading past the end.
  EXPECT_EQ(items.at(0).EncryptionText(), "Zip 2.04 Compatible");
  EXPECT_EQ(items.at(0).encryptionClass, 1);
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), "right", nullptr), 0);
  // The classic scheme has just a byte or two to check a password with, so a wrong one can pass by
  // chance. The data it then yields would not match the CRC, so a nonzero result is still
  // expected.
  EXPECT_NE(CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), "wrong", nullptr), 0);
  EXPECT_EQ(CZipCommandRunner::HasEncryptedMembers(nullptr, nullptr, archive.c_str()), 1);

  const std::string plain = parvel_test::ScratchDir() + "/damaged.zip";
  // Level 0 stores the data uncompressed, which is what makes the run of 'a's findable in the
  // archive's raw bytes.
  ASSERT_EQ(RunTool({"zip", "-q", "-0", plain, "a.txt"}, nullptr, tree), 0);
  std::string bytes = ReadFile(plain);
  // A run of 100 cannot be the single 'a' of the stored name "a.txt", so the position found lies
  // in the member's data.
  const std::size_t data = bytes.find(std::string(100, 'a'));
  ASSERT_NE(data, std::string::npos);
  // Offset 50 falls inside the run that was found. Swapping one byte keeps all lengths and headers
  // intact, so nothing but the CRC can give the damage away.
  bytes[data + 50] = 'b';
  WriteFile(plain, bytes);
  EXPECT_NE(CZipCommandRunner::TestZip(nullptr, nullptr, plain.c_str(), nullptr, nullptr), 0);

  std::int32_t none = 0;
  const std::string missing = parvel_test::ScratchDir() + "/missing.zip";
  EXPECT_NE(CZipCommandRunner::CountZipMembers(nullptr, nullptr, missing.c_str(), &none), 0);
  // The count starts at 0 and must become -1, so that a caller cannot take an archive that could
  // not be read for an empty one.
  EXPECT_EQ(none, -1);
}

TEST(ZipCommandRunnerOnRealArchives, WhatTheRunnerWritesThePeersRead) {
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/ours.zip";
  ASSERT_EQ(Add(archive, tree + "/*.*"), 0);
  std::string listing;
  EXPECT_EQ(RunTool({"unzip", "-t", archive}, &listing), 0) << listing;

  // Update adds what is new; delete removes one member; the comment lands in the end record.
  WriteFile(tree + "/later.txt", "later\n");
  // Action 3 updates. The archive exists by now, so the new member joins those already there.
  ASSERT_EQ(Add(archive, tree + "/later.txt", nullptr, 0, 3), 0);
  ASSERT_EQ(CZipCommandRunner::DeleteFromZip(nullptr, nullptr, archive.c_str(), "a.txt", 0, nullptr), 0);
  ASSERT_EQ(CZipCommandRunner::SetZipComment(nullptr, nullptr, archive.c_str(), "kept comment"), 0);
  ArchiveItemVector items;
  ZipRecordSink members(items);
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr), 0);
  // The deletion is checked by both sides: here through the runner's listing, and below through
  // the output of unzip.
  EXPECT_EQ(Find(items, "a.txt"), nullptr);
  EXPECT_NE(Find(items, "later.txt"), nullptr);
  ArchiveInfoRecord info;
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, archive.c_str(), &info), 0);
  EXPECT_EQ(info.comment.ToUtf8(), "kept comment");
  EXPECT_EQ(RunTool({"unzip", "-z", archive}, &listing), 0);
  EXPECT_NE(listing.find("kept comment"), std::string::npos) << listing;
  EXPECT_EQ(RunTool({"unzip", "-t", archive}, &listing), 0) << listing;
  EXPECT_NE(listing.find("later.txt"), std::string::npos);
  // "later.txt" does not contain "a.txt", so the search cannot hit the wrong member. It also needs
  // RunTool to replace the text of earlier runs, since the first test run did name a.txt.
  EXPECT_EQ(listing.find("a.txt"), std::string::npos);

  // Path mode 0 with a base folder: the include list's names, relative to that folder.
  const std::string relative = parvel_test::ScratchDir() + "/relative.zip";
  // The specification matches the whole tree, but the include list narrows it to two names, so
  // empty.txt and later.txt stay out. The trailing blank in the list must not count as a further
  // name.
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, relative.c_str(), (tree + "/*.*").c_str(),
                                             "\"sub/b.bin\" \"a.txt\" ", nullptr, nullptr, 0, tree.c_str(), nullptr, 4,
                                             0, 6, 1, 0, nullptr),
            0);
  // The sink and its vector are used again. The listing has to drop the records of ours.zip first,
  // or the exact list of names below would not match.
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, relative.c_str(), &members, &count, nullptr), 0);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"a.txt", "sub/b.bin"}));
  EXPECT_EQ(RunTool({"unzip", "-t", relative}, &listing), 0) << listing;
}

std::vector<std::string> g_reportTexts;
// It gathers the report's text and both output strings, since a password could leak through any of
// the three. The outputs and the text can each be null.
std::int32_t CollectTexts(std::uint32_t, const char* text, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                          std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  *answer = 0;
  for (const std::string* output : {firstOutput, secondOutput})
    if (output) g_reportTexts.push_back(*output);
  if (text) g_reportTexts.push_back(text);
  return 0;
}

std::vector<std::pair<std::uint32_t, std::string>> g_reports;
std::int32_t CollectReports(std::uint32_t code, const char* text, std::int32_t, void*, void*, std::int32_t,
                            std::int32_t, std::string*, std::string*, std::int32_t* answer) {
  *answer = 0;
  // Building a std::string from a null pointer is undefined, so a report without a text is kept as
  // an empty one.
  g_reports.emplace_back(code, text ? text : "");
  return 0;
}

TEST(ZipCommandRunnerOnRealArchives, TheKitsMessageAboutAFailedMemberReachesTheCallback) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/damaged.zip";
  // The member to be damaged is named first, so that sub/b.bin coming out whole shows the run
  // going on after a failure.
  ASSERT_EQ(RunTool({"zip", "-0", "-q", archive, "a.txt", "sub/b.bin"}, nullptr, tree), 0);
  // a.txt is stored: one changed byte of its data fails its CRC.
  std::string bytes = ReadFile(archive);
  const std::size_t data = bytes.find(std::string(100, 'a'));
  ASSERT_NE(data, std::string::npos);
  bytes[data + 50] = 'b';
  WriteFile(archive, bytes);

  // Code and text are compared as a pair, and the count must be exactly 1: the message may be
  // neither lost nor sent twice.
  const std::pair<std::uint32_t, std::string> message{OperationCode::ItemStatus, "Skipping 'a.txt': bad CRC"};
  const std::string dest = parvel_test::MakeDir("damaged");
  g_reports.clear();
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", dest.c_str(), nullptr, nullptr,
                                              1, 0, 1, 0, CollectReports),
            39);
  EXPECT_EQ(std::count(g_reports.begin(), g_reports.end(), message), 1);
  // The failed member must leave no file behind, while the kit's result 39 still reaches the
  // caller although the other member was extracted.
  EXPECT_FALSE(fs::exists(dest + "/a.txt"));
  EXPECT_EQ(ReadFile(dest + "/sub/b.bin"), ReadFile(tree + "/sub/b.bin"));

  g_reports.clear();
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), nullptr, CollectReports), 39);
  EXPECT_EQ(std::count(g_reports.begin(), g_reports.end(), message), 1);
}

// A test names each member as it finishes and the failed one in its warning, from the kit's own texts,
// while the list of clean members still carries each one's description.
TEST(ZipCommandRunnerOnRealArchives, ATestNamesEveryMemberAndTheCleanOnesKeepTheirDescription) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/named.zip";
  ASSERT_EQ(RunTool({"zip", "-0", "-q", archive, "a.txt", "empty.txt", "sub/b.bin"}, nullptr, tree), 0);
  std::string bytes = ReadFile(archive);
  const std::size_t data = bytes.find(std::string(100, 'a'));
  ASSERT_NE(data, std::string::npos);
  bytes[data + 50] = 'b';
  WriteFile(archive, bytes);

  g_reports.clear();
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), nullptr, CollectReports), 39);
  std::vector<std::string> items;
  for (const auto& [code, text] : g_reports)
    if (code == OperationCode::ItemStatus) items.push_back(text);
  // In byte order the capital 'S' sorts before small letters, so the warning comes first. The
  // damaged a.txt shows up twice, as a finished member and in its warning: three members and one
  // warning make four texts.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"Skipping 'a.txt': bad CRC", "a.txt", "empty.txt", "sub/b.bin"}));

  ArchiveItemVector clean;
  ZipRecordSink sink(clean);
  // The result still tells of the failure, yet the sink receives the members that passed. A caller
  // must therefore not drop the list because the result is nonzero.
  EXPECT_EQ(CZipCommandRunner::TestZipMembers(nullptr, nullptr, archive.c_str(), nullptr, &sink), 39);
  EXPECT_EQ(Names(clean), (std::vector<std::string>{"empty.txt", "sub/b.bin"}));
  const ArchiveItemRecord* binary = Find(clean, "sub/b.bin");
  ASSERT_NE(binary, nullptr);
  // The size comes from the member's description, so a record filled with no more than a name
  // would fail here.
  EXPECT_EQ(binary->uncompressedSize, ReadFile(tree + "/sub/b.bin").size());
}

TEST(ZipCommandRunnerOnRealArchives, NoReportCarriesThePassword) {
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/quiet.zip";
  const char* password = "Pw-0f-The-Day";
  // Kind 1 is the classic scheme and kind 4 is AES-256; the two set up the kit's block
  // differently, so both are tried.
  for (std::int32_t kind : {1, 4}) {
    // Without this the second round would add to the archive made with the other kind. Removing a
    // file that is not there is no error, so the first round passes too.
    fs::remove(archive);
    g_reportTexts.clear();
    ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, archive.c_str(), (tree + "/*.*").c_str(), nullptr,
                                               nullptr, password, kind, nullptr, nullptr, 4, 1, 6, 1, 0, CollectTexts),
              0);
    const std::string dest = parvel_test::MakeDir("quiet");
    ASSERT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", dest.c_str(), nullptr,
                                                password, 1, 0, 1, 0, CollectTexts),
              0);
    ASSERT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), password, CollectTexts), 0);
    ZipMemberListing members;
    std::int32_t count = 0;
    ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, CollectTexts), 0);
    // With no texts gathered the loop below would pass without checking anything.
    EXPECT_FALSE(g_reportTexts.empty());
    for (const std::string& text : g_reportTexts) EXPECT_EQ(text.find(password), std::string::npos) << text;
  }
}

TEST(ZipCommandRunnerOnRealArchives, AesAndDeflate64MembersShowInTheTotals) {
  PARVEL_REQUIRE_TOOL("7zz");
  const std::string tree = MakeTree();
  const std::string aes = parvel_test::ScratchDir() + "/aes.zip";
  const std::string d64 = parvel_test::ScratchDir() + "/d64.zip";
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-pright", aes, "a.txt"}, nullptr, tree), 0);
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mm=Deflate64", d64, "a.txt", "sub"}, nullptr, tree), 0);

  std::uint64_t encrypted = 0, aesCount = 0, deflate64 = 0;
  // The result 1 says that the archive holds encrypted or Deflate64 members; the three totals say
  // which.
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, aes.c_str(), &encrypted, &aesCount, &deflate64), 1);
  EXPECT_EQ(encrypted, 1u);
  EXPECT_EQ(aesCount, 1u);
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, d64.c_str(), &encrypted, &aesCount, &deflate64), 1);
  EXPECT_EQ(deflate64, 2u);
  // The same variable held 1 after the AES archive, so this shows the totals being set afresh, not
  // added up over calls.
  EXPECT_EQ(aesCount, 0u);

  ArchiveItemVector items;
  ZipRecordSink members(items);
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, aes.c_str(), &members, &count, nullptr), 0);
  // rfind with position 0 tests for a prefix. The prefix is 9 characters long, so the character at
  // index 9 is the AES variant, which is left open; the check from index 10 on takes up the key
  // size.
  EXPECT_EQ(items.at(0).EncryptionText().rfind("wZip AES-", 0), 0u) << items.at(0).EncryptionText();
  EXPECT_EQ(items.at(0).EncryptionText().substr(10), " [256 bit]");
  EXPECT_EQ(items.at(0).encryptionClass, 2);
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, aes.c_str(), "right", nullptr), 0);
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, d64.c_str(), nullptr, nullptr), 0);

  // The runner's own AES and Deflate64 output, checked by 7-Zip.
  const std::string ours = parvel_test::ScratchDir() + "/ours-aes.zip";
  // Kind 4 with level 9 and enhanced deflate on, so one archive covers both AES-256 and Deflate64
  // output.
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, ours.c_str(), (tree + "/*.*").c_str(), nullptr, nullptr,
                                             "pw", 4, nullptr, nullptr, 4, 1, 9, 1, 1, nullptr),
            0);
  std::string output;
  EXPECT_EQ(RunTool({"7zz", "t", "-ppw", ours}, &output), 0) << output;
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, ours.c_str(), &encrypted, &aesCount, &deflate64), 1);
  // The three files count as AES members, the empty one included.
  EXPECT_EQ(aesCount, 3u);
}

// As the add dialog names a chosen folder ("folder/*.*", relative to the folder the selection is in): an
// empty folder, chosen or inside a chosen one, comes back from the archive; one holding files is implicit.
TEST(ZipCommandRunnerOnRealArchives, AnAddedTreeKeepsItsEmptyFolders) {
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string src = parvel_test::MakeDir("chosen");
  fs::create_directories(src + "/empty");
  // The folder name holds a blank, so the entry must also get through quoting and extraction in
  // one piece.
  fs::create_directories(src + "/full/nested empty");
  WriteFile(src + "/full/a.txt", "a");
  const std::string archive = parvel_test::ScratchDir() + "/folders.zip";
  // The entries ending in "*.*" carry the recursion that reaches "nested empty", and the base
  // folder with path mode 0 makes the stored names start at "empty" and "full".
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, archive.c_str(), ("\"" + src + "/*.*\"").c_str(),
                                             "\"empty/*.*\" \"full/*.*\" ", nullptr, nullptr, 0, src.c_str(), nullptr,
                                             4, 0, 6, 1, 0, nullptr),
            0);
  ArchiveItemVector items;
  ZipRecordSink members(items);
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr), 0);
  // Folder entries end in a slash. "full/" has none, because "full/a.txt" is enough to bring that
  // folder back.
  EXPECT_EQ(Names(items), (std::vector<std::string>{"empty/", "full/a.txt", "full/nested empty/"}));

  const std::string ours = parvel_test::MakeDir("ours");
  ASSERT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", ours.c_str(), nullptr, nullptr,
                                              1, 0, 1, 0, nullptr),
            0);
  const std::string theirs = parvel_test::MakeDir("theirs");
  ASSERT_EQ(RunTool({"unzip", "-q", archive, "-d", theirs}), 0);
  // The same checks run on the runner's output and on unzip's, so folder entries that only the
  // runner understands would fail.
  for (const std::string& out : {ours, theirs}) {
    EXPECT_TRUE(fs::is_directory(out + "/empty")) << out;
    EXPECT_TRUE(fs::is_directory(out + "/full/nested empty")) << out;
    EXPECT_EQ(ReadFile(out + "/full/a.txt"), "a") << out;
  }
}

TEST(ZipCommandRunnerOnRealArchives, SpanSizeSplitsANewArchiveIntoVolumes) {
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string tree = parvel_test::MakeDir("big");
  std::string noise;
  // A fixed seed gives the same bytes on each run, and with them a steady number of volumes.
  std::uint32_t x = 12345;
  for (int i = 0; i < 300000; ++i) {
    x = x * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat quickly: the lowest
    // eight have a period of 256, which would compress well and leave too few volumes.
    noise += static_cast<char>(x >> 24);
  }
  WriteFile(tree + "/noise.bin", noise);
  const std::string folder = parvel_test::MakeDir("volumes");
  const std::string archive = folder + "/split.zip";
  // The "1000" is below the smallest volume and is raised to 65536 bytes.
  ASSERT_EQ(Add(archive, tree + "/*.*", nullptr, 0, 4, "1000"), 0);
  // 300,000 incompressible bytes in volumes of 65,536: four earlier volumes and the last one.
  EXPECT_TRUE(fs::exists(folder + "/split.z01"));
  // Four full volumes hold 262144 bytes, so about 37900 of the 300000, plus the headers, are left
  // for split.zip itself.
  EXPECT_TRUE(fs::exists(folder + "/split.z04"));
  EXPECT_LE(fs::file_size(folder + "/split.z01"), 65536u);

  const std::string dest = parvel_test::MakeDir("joined");
  // The path names the last volume; the earlier ones must be found beside it by their names.
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), "*.*", dest.c_str(), nullptr, nullptr,
                                              1, 0, 1, 0, nullptr),
            0);
  EXPECT_EQ(ReadFile(dest + "/noise.bin"), noise);
}

}  // namespace

namespace {

std::vector<std::int32_t> g_sfxCodes;
// Just the code is kept, since the test asks how the build ended, not how it got there.
void RecordSfx(std::int32_t code, std::int32_t, std::int32_t, const char*, const char*, void*) {
  g_sfxCodes.push_back(code);
}

TEST(ZipCommandRunnerOnRealArchives, SelfExtractorEntryPassesTheWritersResultOn) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string archive = parvel_test::ScratchDir() + "/Backup.zip";
  ASSERT_EQ(RunTool({"zip", "-q", archive, "a.txt"}, nullptr, tree), 0);
  const std::string stub = parvel_test::ScratchDir() + "/stub.bin";
  WriteFile(stub, std::string(1000, 'S'));
  const std::string output = parvel_test::ScratchDir() + "/Backup-sfx";

  EXPECT_EQ(CZipCommandRunner::BuildSfxFromZip(nullptr, nullptr, archive.c_str(), output.c_str(), 0, 0, stub.c_str(),
                                               RecordSfx, nullptr),
            0);
  const std::string written = ReadFile(output);
  // The output is the stub, the archive and a four-byte trailer, with nothing between them.
  EXPECT_EQ(written.size(), 1000 + fs::file_size(archive) + 4);
  // The trailer is the stub's length in little-endian order: 0x03E8 = 1000. The explicit length 4
  // is needed because a plain C string would end at the first zero byte.
  EXPECT_EQ(written.substr(written.size() - 4), std::string("\xE8\x03\x00\x00", 4));
  EXPECT_EQ(g_sfxCodes.back(), 323);

  // A failed build is not reported as success to the caller.
  const std::string missingStub = parvel_test::ScratchDir() + "/no-stub.bin";
  // The output gets another name, so the file of the successful build cannot hide one that the
  // failed build left behind.
  EXPECT_NE(CZipCommandRunner::BuildSfxFromZip(nullptr, nullptr, archive.c_str(), (output + "2").c_str(), 0, 0,
                                               missingStub.c_str(), RecordSfx, nullptr),
            0);
  EXPECT_FALSE(fs::exists(output + "2"));
  // The entry turns null paths into empty strings before it calls the writer, so this rests on the
  // writer refusing those.
  EXPECT_NE(CZipCommandRunner::BuildSfxFromZip(nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), 0);
}

}  // namespace
