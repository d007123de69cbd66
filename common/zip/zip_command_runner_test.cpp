// The blocks the runner builds and the reports it sends, against a recording stand-in of the kit.
#include "common/zip/zip_command_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/zip/zip_record_sink.h"
#include "common/zip/testdata/recording_zip_kit.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReceivedReport;
using parvel_test::RecordedZipBlock;
using parvel_test::RecordingZipKit;

// The fixed values are picked to be checked by hand. The date packs year 1980 + 44, month 3, day
// 4; the time packs 13 h, 5 min and 4 two-second units, giving 13:05:08. 456 of 1000 bytes is a
// ratio of 45.6%. The high half of versions is the version needed, 20, and the low byte of the
// rest, 0x1E, the version made by.
UnzipMemberInfo Member(std::string name, std::uint16_t method = 8, std::uint32_t attributes = 0x20) {
  UnzipMemberInfo member;
  member.name = std::move(name);
  member.method = method;
  member.attributes = attributes;
  member.uncompressedSize = 1000;
  member.compressedSize = 456;
  member.crc32 = 0xAB12;
  member.dosDate = (44 << 9) | (3 << 5) | 4;
  member.dosTime = (13 << 11) | (5 << 5) | 4;
  member.versions = (20u << 16) | 0x31E;
  return member;
}

// A case names just the arguments it changes. Designated initializers must follow the order of
// declaration, so moving a field here breaks cases such as the one that sets spanSizeText and then
// action.
struct AddCall {
  const char* fileSpec = "/src/*.*";
  const char* includeList = nullptr;
  const char* comment = nullptr;
  const char* password = nullptr;
  std::int32_t encryptionKind = 0;
  const char* baseFolder = nullptr;
  const char* spanSizeText = nullptr;
  std::int32_t action = 4;
  std::int32_t pathMode = 1;
  std::int32_t level = 6;
  std::int32_t recurse = 1;
  std::int32_t enhancedDeflate = 0;
};

// The recording kit's callback goes along with each add, so the reports end up in the kit that the
// test has alive at that moment.
std::int32_t Add(const std::string& archive, const AddCall& c) {
  return CZipCommandRunner::AddFilesToZip(nullptr, nullptr, archive.c_str(), c.fileSpec, c.includeList, c.comment,
                                          c.password, c.encryptionKind, c.baseFolder, c.spanSizeText, c.action,
                                          c.pathMode, c.level, c.recurse, c.enhancedDeflate, RecordingZipKit::Callback);
}

TEST(ZipCommandRunner, AddFillsTheZipBlockFromItsArguments) {
  // The runner looks at whether the archive exists, not at what it holds, so two bytes will do.
  // The missing path must stay uncreated, as the first case expects an update to turn into an add
  // there.
  const std::string existing = parvel_test::ScratchDir() + "/existing.zip";
  parvel_test::WriteFile(existing, "PK");
  const std::string missing = parvel_test::ScratchDir() + "/missing.zip";

  // Each check is a function of the recorded block, so a case can look at as many fields as it
  // needs while the loop at the end stays the same.
  struct Case {
    const char* label;
    std::string archive;
    AddCall call;
    std::function<void(const RecordedZipBlock&)> check;
  };
  const Case cases[] = {
      {"update of a missing archive adds",
       missing,
       {.action = 3},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.Function, 4); }},
      {"update of an existing archive updates",
       existing,
       {.action = 3},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.Function, 3); }},
      {"freshen of an existing archive freshens",
       existing,
       {.action = 1},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.Function, 1); }},
      {"any other action adds",
       existing,
       {.action = 2},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.Function, 4); }},
      {"a new archive in place of an existing one adds afresh",
       existing,
       {.action = kAddActionNewArchive},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.Function, 4);
         // An ordinary add has 0x1 here, so the new-archive action sets one more bit, 0x1 | 0x8 =
         // 0x9. That bit is what sets the two apart, since Function is 4 for both.
         EXPECT_EQ(r.block.lZipSubOptions2, 0x9 | kZipSub2EmptyFolderEntries);
       }},
      {"level 9 with enhanced deflate",
       missing,
       {.level = 9, .enhancedDeflate = 1},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.compFactor, 19); }},
      {"plain level", missing, {.level = 6}, [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.compFactor, 6); }},
      {"AES-192 with a password",
       missing,
       {.password = "secret", .encryptionKind = 3},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.encryptFlag, 1);
         EXPECT_EQ(r.password, "secret");
         // The strength is the kind less one: kind 3 gives 2 and kind 4, further down, gives 3.
         EXPECT_EQ(r.block.lSEInfo, 2);
         // AES adds the bit 0x4 to the usual 0x1. The classic case below shows that encryption
         // alone does not set it.
         EXPECT_EQ(r.block.lZipSubOptions2, 0x5 | kZipSub2EmptyFolderEntries);
       }},
      {"AES kind without a password",
       missing,
       {.password = "", .encryptionKind = 3},
       [](const RecordedZipBlock& r) {
         // An empty password switches the whole of encryption off, strength and AES bit included.
         // Leaving those set would ask the kit for AES with nothing to encrypt by.
         EXPECT_EQ(r.block.encryptFlag, 0);
         EXPECT_EQ(r.block.lpszEncryptCode, nullptr);
         EXPECT_EQ(r.block.lSEInfo, 0);
         EXPECT_EQ(r.block.lZipSubOptions2, 0x1 | kZipSub2EmptyFolderEntries);
       }},
      {"classic encryption",
       missing,
       {.password = "pw", .encryptionKind = 1},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.encryptFlag, 1);
         // The classic scheme is told by what is absent: the encrypt flag is set while the AES
         // strength stays 0.
         EXPECT_EQ(r.block.lSEInfo, 0);
         EXPECT_EQ(r.block.lZipSubOptions2, 0x1 | kZipSub2EmptyFolderEntries);
       }},
      {"AES-256",
       missing,
       {.password = "pw", .encryptionKind = 4},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.lSEInfo, 3); }},
      {"span size below the smallest volume",
       missing,
       {.spanSizeText = "1000"},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.wMultiVolControl, 0xC000);
         // The 1000 bytes asked for are raised to the smallest volume, 65536, and not refused.
         EXPECT_EQ(r.spanSize, 65536u);
       }},
      {"span size with a unit after the number",
       missing,
       {.spanSizeText = "1457664 bytes"},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.spanSize, 1457664u); }},
      {"span size of an update is ignored",
       existing,
       {.spanSizeText = "1000", .action = 3},
       [](const RecordedZipBlock& r) {
         // An update ignores the size altogether: both the control word and the size pointer must
         // stay empty, so that the kit does not see half a request.
         EXPECT_EQ(r.block.wMultiVolControl, 0);
         EXPECT_EQ(r.block.pulFileSizeArray, nullptr);
       }},
      {"no span size",
       missing,
       {.spanSizeText = ""},
       [](const RecordedZipBlock& r) {
         // An empty text means that no volumes are wanted and the add goes ahead. A text of one
         // blank is another matter: the next test expects it to be refused.
         EXPECT_EQ(r.block.wMultiVolControl, 0);
         EXPECT_EQ(r.block.pulFileSizeArray, nullptr);
       }},
      {"blanks around the file specification",
       missing,
       {.fileSpec = " /src/a.txt "},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.itemList, "/src/a.txt"); }},
      {"a named file does not recurse",
       missing,
       {.fileSpec = "/src/a.txt", .recurse = 1},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.recurseFlag, 0); }},
      {"a wildcard spec keeps recursion",
       missing,
       {.fileSpec = "/src/*.*", .recurse = 1},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.recurseFlag, 1); }},
      {"a bare wildcard without its folder separator does not recurse",
       missing,
       {.fileSpec = "*.*", .recurse = 1},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.recurseFlag, 0); }},
      {"a name that merely holds *.* does not recurse",
       missing,
       {.fileSpec = "/src/a*.*", .recurse = 1},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.recurseFlag, 0); }},
      {"include-only from a base folder",
       missing,
       {.fileSpec = "/src/*.*", .includeList = "\"a.txt\" \"sub/b.txt\" ", .baseFolder = "/src", .pathMode = 0},
       [](const RecordedZipBlock& r) {
         // The include list takes effect because a base folder comes together with path mode 0;
         // the next case gives the same kind of list with mode 1 and the flag stays 0.
         EXPECT_EQ(r.block.includeOnlyFollowingFlag, 1);
         EXPECT_EQ(r.includeList, "\"a.txt\" \"sub/b.txt\"");
         // The bit 0x1 joins 0x2 for names relative to the base folder: 0x3 here against 0x2 in
         // the next case.
         EXPECT_EQ(r.block.wZipSubOptions, 0x3);
         EXPECT_EQ(r.block.recurseFlag, 0);  // the include list names files, not "*.*"
       }},
      {"base folder without path mode 0",
       missing,
       {.includeList = "a.txt", .baseFolder = "/src", .pathMode = 1},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.includeOnlyFollowingFlag, 0);
         EXPECT_EQ(r.block.wZipSubOptions, 0x2);
       }},
      {"path mode 2 stores names only",
       missing,
       {.pathMode = 2},
       [](const RecordedZipBlock& r) { EXPECT_EQ(r.block.noDirectoryNamesFlag, 1); }},
      {"a comment goes with the add",
       missing,
       {.comment = "hello"},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.addCommentFlag, 1);
         EXPECT_EQ(r.comment, "hello");
       }},
      {"fixed fields",
       missing,
       {},
       [](const RecordedZipBlock& r) {
         EXPECT_EQ(r.block.size, sizeof(ZipCommandBlock));
         EXPECT_EQ(r.block.quietFlag, 0);
         EXPECT_NE(r.block.lpMessageDisplay, nullptr);
         // Entries for folders in general are turned off, while the empty-folder bit seen in
         // lZipSubOptions2 above asks for those that hold nothing.
         EXPECT_EQ(r.block.noDirectoryEntriesFlag, 1);
         EXPECT_EQ(r.block.addCommentFlag, 0);
         EXPECT_EQ(r.block.encryptFlag, 0);
         EXPECT_EQ(r.block.LargeZIPFilesFlag, 0);
         EXPECT_NE(r.block.lpMajorStatus, nullptr);
         EXPECT_NE(r.block.lpMinorStatus, nullptr);
       }},
  };
  for (const Case& c : cases) {
    // A new kit for each case starts with no recorded blocks, so index 0 is surely this case's.
    RecordingZipKit kit;
    EXPECT_EQ(Add(c.archive, c.call), 0) << c.label;
    // An assertion that ends the test is needed here, because the next lines index the vector.
    ASSERT_EQ(kit.zipBlocks.size(), 1u) << c.label;
    // The checks run inside lambdas that do not know their case, so the trace adds the label to
    // their failures.
    SCOPED_TRACE(c.label);
    c.check(kit.zipBlocks[0]);
  }
}

// The sizes the Options page offers are grouped by commas; people of other locales group them their way.
// A refused text (0 below) never reaches the kit, rather than making volumes of some other size.
TEST(ZipCommandRunner, SpanSizeIsReadWithItsDigitGroups) {
  // The separators of more than one byte are split over several literals because a hex escape
  // takes in all hex digits that follow: "\xA0" run together with "457" would be read as one
  // number. A span of 0 marks a text that must be refused.
  const struct {
    const char* text;
    // Sizes are unsigned 32-bit: 4,294,967,295 is the largest that fits, and one more must be
    // refused and not wrap to 0.
    std::uint32_t span;
  } cases[] = {
      {"1,457,664", 1457664},
      {"524,288", 524288},
      {"1.457.664", 1457664},
      {"1 457 664", 1457664},
      {"1\xC2\xA0"
       "457\xC2\xA0"
       "664",
       1457664},
      {"1\xE2\x80\xAF"
       "457\xE2\x80\xAF"
       "664",
       1457664},
      {"1'457'664", 1457664},
      {"1\xE2\x80\x99"
       "457\xE2\x80\x99"
       "664",
       1457664},
      {" +1,457,664 bytes", 1457664},
      {"2,000,000.", 2000000},
      {"4,294,967,295", 4294967295u},
      {"100,000", 100000},
      {"1,000", 65536},
      // Separators anywhere but between groups of three, or two kinds in one number.
      {"1,45", 0},
      {"1,4567", 0},
      {"1234,567", 0},
      {"1,457.664", 0},
      {"1.5", 0},
      {"1 45 bytes", 0},
      {",457", 0},
      {"4,294,967,296", 0},
      {"-1", 0},
      {"0", 0},
      {"0,000", 0},
      {"abc", 0},
      {" ", 0},
      {"99999999999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingZipKit kit;
    const std::int32_t result = Add("/tmp/new.zip", {.spanSizeText = c.text});
    if (c.span == 0) {
      // The refusal has its own result and leaves no block behind, so no archive is begun with a
      // size the user did not mean.
      EXPECT_EQ(result, kZipBadSpanSize);
      EXPECT_TRUE(kit.zipBlocks.empty());
      continue;
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(kit.zipBlocks.size(), 1u);
    // For "1,000" this is 65536: a well-formed number that is too small is raised, whereas "1,45"
    // is malformed and refused.
    EXPECT_EQ(kit.zipBlocks[0].spanSize, c.span);
  }
}

TEST(ZipCommandRunner, ZipSideRequestsPassTheKitResultUnchanged) {
  RecordingZipKit kit;
  // An empty path still goes to the kit, and only a null one is turned away, with result 1. This
  // call is the first of the three blocks counted below.
  EXPECT_EQ(Add("", {}), 0);
  EXPECT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, nullptr, "x", nullptr, nullptr, nullptr, 0, nullptr,
                                             nullptr, 4, 1, 6, 1, 0, nullptr),
            1);
  // On this side 49 comes back as it is. The unzip requests further down turn the same number into
  // 0, so the two must not share one rule.
  kit.zipResult = 49;
  // The blanks outside the quotes are trimmed and the one inside stays, as it is part of the name.
  EXPECT_EQ(CZipCommandRunner::DeleteFromZip(nullptr, nullptr, "/a.zip", " \"x y.txt\" ", 0, nullptr), 49);
  EXPECT_EQ(CZipCommandRunner::SetZipComment(nullptr, nullptr, "/a.zip", ""), 49);
  EXPECT_EQ(CZipCommandRunner::DeleteFromZip(nullptr, nullptr, nullptr, "x", 0, nullptr), -1);
  // The empty-path add, the delete and the comment make three. The two calls with a null path must
  // not have reached the kit.
  ASSERT_EQ(kit.zipBlocks.size(), 3u);

  const RecordedZipBlock& remove = kit.zipBlocks[1];
  EXPECT_EQ(remove.block.Function, 2);
  EXPECT_EQ(remove.itemList, "\"x y.txt\"");
  EXPECT_EQ(remove.block.recurseFlag, 0);
  EXPECT_EQ(remove.block.compFactor, 0);

  const RecordedZipBlock& comment = kit.zipBlocks[2];
  // Setting a comment is an add request without any files: Function 4, the comment flag and no
  // item list.
  EXPECT_EQ(comment.block.Function, 4);
  EXPECT_EQ(comment.block.addCommentFlag, 1);
  // An empty comment has to be sent as a non-null pointer with the flag set, which keeps it apart
  // from a request that has no comment.
  ASSERT_NE(comment.block.lpszComment, nullptr);
  EXPECT_EQ(comment.comment, "");
  EXPECT_FALSE(comment.hasItemList);
}

TEST(ZipCommandRunner, ExtractAndTestFillTheUnzipBlock) {
  // When a name list holds names it takes the place of the file specification, so the expected
  // text comes from one of the two and never from both.
  struct Case {
    const char* label;
    const char* fileSpec;
    const char* nameList;
    const char* expected;
  };
  // The commas between names become single blanks. As the blank is now the separator, an unquoted
  // name that holds one gains quotes: my file.txt, b.txt becomes "my file.txt" b.txt.
  const Case cases[] = {
      {"spec with blanks around it", " *.txt ", nullptr, "*.txt"},
      {"name list replaces the file specification", "*.*", "a.txt, b.txt  ", "a.txt b.txt"},
      {"quoted names keep their own commas", nullptr, "\"x, y.txt\", \"z.txt\"", "\"x, y.txt\" \"z.txt\""},
      {"a blank name list names nothing, as no list does", nullptr, " ", ""},
      {"a name holding a blank stays whole", nullptr, "my file.txt, b.txt\n", "\"my file.txt\" b.txt"},
  };
  for (const Case& c : cases) {
    RecordingZipKit kit;
    EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", c.fileSpec, "/out", c.nameList, "pw", 0, 0,
                                                0, 3, nullptr),
              0)
        << c.label;
    ASSERT_EQ(kit.unzipBlocks.size(), 1u);
    const auto& r = kit.unzipBlocks[0];
    EXPECT_EQ(r.filespec, c.expected) << c.label;
    EXPECT_EQ(r.block.Function, 8);
    EXPECT_EQ(r.destination, "/out");
    EXPECT_EQ(r.block.testFlag, 0);
    // The kit's flags are worded in the negative, so two of the three zeros passed above arrive as
    // 1: no folder names and no folder items. Recursion keeps its sense and arrives as 0.
    EXPECT_EQ(r.block.noDirectoryNamesFlag, 1);
    EXPECT_EQ(r.block.noDirectoryItemsFlag, 1);
    EXPECT_EQ(r.block.recurseFlag, 0);
    EXPECT_EQ(r.block.decryptFlag, 1);
    EXPECT_EQ(r.password, "pw");
    // Mode 3 means overwriting, yet the kit's own overwrite flag stays 0. An existing file then
    // comes to the rename hook, where the runner answers for the mode and can report what it does.
    EXPECT_EQ(r.block.overWriteFlag, 0);
    EXPECT_EQ(r.block.wUnzipSubOptions, 0x242);
    EXPECT_EQ(r.block.lUnZipSubOptions2, 0x2);
    EXPECT_EQ(r.block.index, -1);
    EXPECT_NE(r.block.lpRenameProcEX, nullptr);
  }

  RecordingZipKit kit;
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, "/a.zip", nullptr, nullptr), 0);
  const auto& test = kit.unzipBlocks.at(0);
  // A test has no specification of its own, so it covers the whole archive, with recursion on and
  // folder names kept.
  EXPECT_EQ(test.filespec, "*.*");
  EXPECT_EQ(test.block.testFlag, 1);
  EXPECT_EQ(test.block.recurseFlag, 1);
  EXPECT_EQ(test.block.noDirectoryNamesFlag, 0);
  EXPECT_EQ(test.block.decryptFlag, 0);
  // Nothing is written during a test, so no destination may be given.
  EXPECT_EQ(test.block.lpszDestination, nullptr);
}

// Describing a member costs the kit a copy of its name and a check of it as a DOS name, and telling it
// finished a call; a test of a million members pays each only where the runner reads it.
TEST(ZipCommandRunner, TheKitDescribesAndReportsTheMembersItWorksOnOnlyWhereTheRunnerReadsThem) {
  ZipMemberListing clean;
  // The request is held as a function and not run in the table, because the kit that records it is
  // made later, inside the loop.
  const struct {
    const char* label;
    std::function<std::int32_t()> run;
    bool described;
    bool reported;
  } cases[] = {
      {"test", [] { return CZipCommandRunner::TestZip(nullptr, nullptr, "/a.zip", nullptr, nullptr); }, false, false},
      {"test with a callback",
       [] { return CZipCommandRunner::TestZip(nullptr, nullptr, "/a.zip", "pw", RecordingZipKit::Callback); }, false,
       true},
      {"clean members", [&] { return CZipCommandRunner::TestZipMembers(nullptr, nullptr, "/a.zip", "pw", &clean); },
       true, true},
      {"extract",
       [] {
         return CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", "*.*", "/out", nullptr, nullptr, 1, 0, 1,
                                                  0, RecordingZipKit::Callback);
       },
       false, true},
      {"extract without a callback",
       [] {
         return CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", "*.*", "/out", nullptr, nullptr, 1, 0, 1,
                                                  0, nullptr);
       },
       false, false},
  };
  for (const auto& c : cases) {
    RecordingZipKit kit;
    EXPECT_EQ(c.run(), 0) << c.label;
    ASSERT_EQ(kit.unzipBlocks.size(), 1u) << c.label;
    // The block is looked at after the request is over, so the pointers are just compared with
    // null and not followed.
    EXPECT_EQ(kit.unzipBlocks[0].block.pZipInfoEx != nullptr, c.described) << c.label;
    // TestZipMembers takes no callback but still has the status hook set, since it must hear of
    // finished members to fill its sink. For the other requests the hook goes with the callback.
    EXPECT_EQ(kit.unzipBlocks[0].block.lpMinorStatus != nullptr, c.reported) << c.label;
  }
}

TEST(ZipCommandRunner, UnzipSuccessEndsWithTheLastMajorStatusAndItsAnswer) {
  RecordingZipKit kit;
  kit.members = {Member("a.txt")};
  kit.extractResult = 49;  // counts as success on this side
  EXPECT_EQ(CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", "*.*", "/out", nullptr, nullptr, 1, 0, 1, 0,
                                              RecordingZipKit::Callback),
            0);
  // The opening and the closing report must be two separate ones; with a single report, front and
  // back would be the same and the checks would prove less.
  ASSERT_GE(kit.reports.size(), 2u);
  EXPECT_EQ(kit.reports.front().code, 257u);
  EXPECT_EQ(kit.reports.front().text, "Extracting");
  const ReceivedReport& last = kit.reports.back();
  EXPECT_EQ(last.code, 257u);
  EXPECT_EQ(last.text, "Extracting");
  // The closing report repeats the last overall step with the value 100, and its output string
  // starts out as the same text.
  EXPECT_EQ(last.value, 100);
  EXPECT_EQ(last.firstOutput, "Extracting");

  // A stop pressed at that last report turns the finished request into its answer.
  kit.reports.clear();
  // It stops at the closing report alone. The test on the value lets the opening report, which has
  // the same code 257, go by.
  kit.answerWith = [](const ReceivedReport& report, std::string*, std::int32_t*) {
    return report.code == 257 && report.value == 100 ? 1 : 0;
  };
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, "/a.zip", nullptr, RecordingZipKit::Callback), 1);

  // A failure passes through without the closing report.
  kit.reports.clear();
  // The stop has to be taken out again, or a closing report sent by mistake would be answered with
  // it and blur what is tested here.
  kit.answerWith = nullptr;
  kit.extractResult = 39;
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, "/a.zip", nullptr, RecordingZipKit::Callback), 39);
  // The last report is an item status and not the overall step at 100, so a failed request does
  // not look finished.
  EXPECT_EQ(kit.reports.back().code, 256u);
  EXPECT_EQ(CZipCommandRunner::TestZip(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

// A request whose kit reports no overall step of its own never shows the words of the request before it (a
// listing after an add labelled "Zipping").
TEST(ZipCommandRunner, ARequestNeverEndsWithTheOverallStepOfTheOneBefore) {
  // One kit serves both requests on purpose: what is tested is whether a step text survives from
  // the first to the second.
  RecordingZipKit kit;
  kit.members = {Member("a.txt")};
  EXPECT_EQ(Add("/a.zip", {}), 0);
  ASSERT_FALSE(kit.reports.empty());
  EXPECT_EQ(kit.reports.back().text, "Zipping");
  // The add's own reports must go, as they rightly say "Zipping" and would fail the loop below.
  kit.reports.clear();
  ZipMemberListing members;
  std::int32_t count = 0;
  EXPECT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &members, &count, RecordingZipKit::Callback),
            0);
  EXPECT_EQ(count, 1);
  for (const ReceivedReport& report : kit.reports) EXPECT_NE(report.text, "Zipping") << report.code;
}

TEST(ZipCommandRunner, OverwriteModesAnswerTheKitsRenameRequests) {
  RecordingZipKit kit;
  kit.members = {Member("one.txt"), Member("two.txt")};
  // The three records are emptied before each run, so the answers and texts compared afterwards
  // belong to that mode alone.
  auto extract = [&](std::int32_t mode) {
    kit.reports.clear();
    kit.renames.clear();
    kit.renameAnswers.clear();
    return CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", "*.*", "/dest", nullptr, nullptr, 1, 0, 1,
                                             mode, RecordingZipKit::Callback);
  };
  auto textsOf = [&](std::uint32_t code) {
    std::vector<std::string> texts;
    for (const ReceivedReport& report : kit.reports)
      if (report.code == code) texts.push_back(report.text);
    return texts;
  };

  EXPECT_EQ(extract(3), 0);
  // There is one answer for each member: 5 overwrites, and 7 in the next block skips. Both modes
  // also tell the callback which file they are acting on.
  EXPECT_EQ(kit.renameAnswers, (std::vector<std::int32_t>{5, 5}));
  const std::vector<std::string> overwriting = textsOf(256);
  EXPECT_NE(std::find(overwriting.begin(), overwriting.end(), "Overwritting 'two.txt'..."), overwriting.end());

  EXPECT_EQ(extract(2), 0);
  EXPECT_EQ(kit.renameAnswers, (std::vector<std::int32_t>{7, 7}));
  const std::vector<std::string> skipping = textsOf(256);
  EXPECT_NE(std::find(skipping.begin(), skipping.end(), "Skipping 'one.txt'..."), skipping.end());

  // Mode 0 asks; "yes to all" switches the rest of the run to overwriting without asking.
  kit.answerWith = [](const ReceivedReport& report, std::string*, std::int32_t* answer) {
    if (report.code == 272) *answer = 5;
    return 0;
  };
  EXPECT_EQ(extract(0), 0);
  EXPECT_EQ(kit.renameAnswers, (std::vector<std::int32_t>{5, 5}));
  // There are two members but one question. The answer 5 to the first is remembered for the run,
  // and the second file is overwritten with no more than a status report.
  EXPECT_EQ(textsOf(272).size(), 1u);
  EXPECT_EQ(textsOf(256).back(), "Overwritting 'two.txt'...");

  // Any other mode leaves the request unanswered.
  EXPECT_EQ(extract(1), 0);
  EXPECT_EQ(kit.renameAnswers, (std::vector<std::int32_t>{0, 0}));

  // Skipping and overwriting need nobody to ask, so they hold without a callback; asking does not.
  for (const auto& [mode, answer] : {std::pair{3, 5}, std::pair{2, 7}, std::pair{0, 0}}) {
    kit.renameAnswers.clear();
    // With a null callback no report is recorded, so the kit's list of answers is the one thing
    // left to check.
    CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", "*.*", "/dest", nullptr, nullptr, 1, 0, 1, mode,
                                      nullptr);
    EXPECT_EQ(kit.renameAnswers, (std::vector<std::int32_t>{answer, answer})) << mode;
  }
}

TEST(ZipCommandRunner, RenameAnswerReplacesOnlyTheFileNameOfTheTarget) {
  // The answer 6 goes on with the target path as it then stands, and 7 skips the file. An empty
  // name keeps the old path, while a name with a folder part, or "..", is refused and gives 7.
  struct Case {
    const char* typed;
    const char* target;
    std::int32_t answer;
  };
  const Case cases[] = {
      {"renamed.txt", "/dest/sub/one.txt", 6},
      {"", "/dest/sub/one.txt", 6},
      {"../escape.txt", "/dest/sub/one.txt", 7},
      {"deeper/name.txt", "/dest/sub/one.txt", 7},
      {"..", "/dest/sub/one.txt", 7},
  };
  // The folder /dest/sub is kept and just the last part of the path is replaced.
  const std::string expectedRename = "/dest/sub/renamed.txt";
  for (const Case& c : cases) {
    RecordingZipKit kit;
    kit.members = {Member("sub/one.txt")};
    kit.answerWith = [&](const ReceivedReport& report, std::string* firstOutput, std::int32_t* answer) {
      if (report.code == 272) {
        // The question must bring the member's record along, since a callback such as a dialog
        // needs it to show what is being replaced.
        EXPECT_TRUE(report.hadRecord);
        *firstOutput = c.typed;
        *answer = 6;
      }
      return 0;
    };
    CZipCommandRunner::ExtractFromZip(nullptr, nullptr, "/a.zip", "*.*", "/dest", nullptr, nullptr, 1, 0, 1, 0,
                                      RecordingZipKit::Callback);
    ASSERT_EQ(kit.renames.size(), 1u);
    EXPECT_EQ(kit.renameAnswers[0], c.answer) << c.typed;
    // One case alone changes the path. For the others the target must be untouched, the refused
    // names included, so that nothing of a refused name gets through to the kit.
    const std::string expected = std::string(c.typed) == "renamed.txt" ? expectedRename : c.target;
    EXPECT_EQ(kit.renames[0].targetPath, expected) << c.typed;
  }
}

TEST(ZipCommandRunner, MessageDisplayHookReportsTheKitsNotesAndWarnings) {
  RecordingZipKit kit;
  // This request is run just to have a filled block recorded; the hook in it is then called by
  // hand with the kinds of message to be tried.
  CZipCommandRunner::TestZip(nullptr, nullptr, "/a.zip", nullptr, RecordingZipKit::Callback);
  const UnzipCommandBlock& block = kit.unzipBlocks.at(0).block;
  ASSERT_NE(block.lpMessageDisplay, nullptr);
  // The quiet flag must be off, or the hook could be set and yet get nothing to report.
  EXPECT_EQ(block.quietFlag, 0);
  struct Case {
    std::int32_t kind;
    std::int32_t result;
    bool captionCleared;
    bool reported;  // as item status 256 with the kit's text
  };
  // Most kinds clear the caption, return -1 and are reported. Kinds 9 and 12 clear it in silence,
  // 13 leaves it alone in silence, and 8 is the one that returns 5. Kind 40 lies outside the run
  // of the others and shows how a kind without a rule of its own is handled.
  const Case cases[] = {{0, -1, true, true},   {1, -1, true, true},    {2, -1, true, true},  {7, -1, true, true},
                        {8, 5, false, false},  {9, -1, true, false},   {10, -1, true, true}, {11, -1, true, true},
                        {12, -1, true, false}, {13, -1, false, false}, {14, -1, true, true}, {40, -1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    kit.reports.clear();
    // The hook may empty the caption, so each case needs a new one.
    std::string caption = "kit caption";
    EXPECT_EQ(block.lpMessageDisplay(c.kind, 0x24, 0, 0, "Skipping 'x': bad CRC", &caption, block.lpMessageDisplayData),
              c.result);
    EXPECT_EQ(caption.empty(), c.captionCleared);
    ASSERT_EQ(kit.reports.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(kit.reports[0].code, OperationCode::ItemStatus);
      EXPECT_EQ(kit.reports[0].text, "Skipping 'x': bad CRC");
      EXPECT_EQ(kit.reports[0].value, 100);
    }
  }
}

TEST(ZipCommandRunner, ListingBuildsRecordsAndReportsEachWholePercentOnce) {
  RecordingZipKit kit;
  UnzipMemberInfo folder = Member("docs/", 0, 0x10);
  folder.uncompressedSize = folder.compressedSize = 0;
  // 0x21 is the DOS archive bit 0x20 with the read-only bit 0x01. With the encrypted and the
  // long-name bits this gives "A----REL" below.
  UnzipMemberInfo classic = Member("secret.txt", 8, 0x21 | kItemEncryptedBit | kItemNot83NameBit);
  classic.encryption = 0x0000;
  UnzipMemberInfo aes = Member("vault.bin", 8, 0x20 | kItemEncryptedBit);
  // The high byte 2 is the AES variant and the low byte 3 the strength, shown as "AES-2" and "256
  // bit". The member above has 0 here and the encrypted bit set, which means the classic scheme.
  aes.encryption = 0x0203;
  kit.members = {folder, classic, aes};

  // The one stale record must be gone afterwards: three members have to give three records, not
  // four.
  ArchiveItemVector items(1);  // left from an earlier listing
  ZipRecordSink records(items);
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &records, &count, RecordingZipKit::Callback),
            0);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(items.size(), 3u);

  std::vector<std::int32_t> percents;
  for (const ReceivedReport& report : kit.reports)
    if (report.code == 288) percents.push_back(report.value);
  // The percentage is the member's index times 100 over the count, rounded down: 0, 100 / 3 = 33
  // and 200 / 3 = 66. It is sent before the member is kept, so 100 does not occur.
  EXPECT_EQ(percents, (std::vector<std::int32_t>{0, 33, 66}));
  // Index 1 is the first member's report, as one other report comes ahead of it.
  EXPECT_EQ(kit.reports[1].text, "Found Item 'docs/'...");
  EXPECT_EQ(kit.reports[1].firstOutput, "docs/");

  EXPECT_EQ(items[0].folderFlag, 0x10);
  // A missing mark is a dash in the first six places and a blank in the last two, which belong to
  // 'E' for encrypted and 'L' for a long name.
  EXPECT_EQ(items[0].AttributesText(), "-S----  ");
  EXPECT_EQ(items[0].RatioText(), "0.0%");
  EXPECT_EQ(items[0].MethodText(), "Store");
  EXPECT_EQ(items[0].EncryptionText(), "None");

  EXPECT_EQ(items[1].CrcText(), "0x0000AB12");
  EXPECT_EQ(items[1].RatioText(), "45.6%");
  EXPECT_EQ(items[1].AttributesText(), "A----REL");
  EXPECT_EQ(items[1].EncryptionText(), "Zip 2.04 Compatible");
  EXPECT_EQ(items[1].encryptionClass, 1);
  EXPECT_EQ(items[1].DateTimeText(), "03/04/2024  13:05:08");
  EXPECT_EQ(items[1].index, 1);

  EXPECT_EQ(items[2].EncryptionText(), "wZip AES-2 [256 bit]");
  EXPECT_EQ(items[2].encryptionClass, 2);
  EXPECT_EQ(items[2].AttributesText(), "A-----E ");

  // The caller's type and path stay; the figures are the listing's.
  ArchiveInfoRecord info;
  info.type = ArchiveType::JAR;
  info.path = BStr::FromUtf8("/a.zip");
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, "/a.zip", &info), 0);
  EXPECT_EQ(info.type, ArchiveType::JAR);
  EXPECT_EQ(info.path.ToUtf8(), "/a.zip");
  EXPECT_EQ(info.fileCount, 2u);
  EXPECT_EQ(info.folderCount, 1u);
  EXPECT_EQ(info.encryptedCount, 2u);
  EXPECT_EQ(info.aesCount, 1u);
  // The folder has size 0 and the two files 1000 each.
  EXPECT_EQ(info.totalUncompressedSize, 2000u);
  // Of the 0x31E that Member sets, the low byte alone is the version; the byte above it names the
  // system the archive was made on.
  EXPECT_EQ(info.lowestVersionMadeBy, 0x1E);
  EXPECT_EQ(info.lowestVersionNeeded, 20);
}

TEST(ZipCommandRunner, ListingEndsEarlyOnAFailedRequestOrAStop) {
  RecordingZipKit kit;
  kit.members = {Member("a"), Member("b"), Member("c")};
  ZipMemberListing items;
  std::int32_t count = 0;

  // Members are counted from 0, so the third request fails. The two records read before it stay,
  // and the kit's result is passed on.
  kit.nextMemberResultAt = 2;
  EXPECT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &items, &count, nullptr), 3);
  EXPECT_EQ(items.Size(), 2u);

  kit.nextMemberResultAt = -1;
  // A failed count is different: the listing must come back empty with a count of -1, although the
  // sink still held two records from the call before.
  kit.countResult = 9;
  EXPECT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &items, &count, nullptr), 9);
  EXPECT_EQ(count, -1);
  EXPECT_TRUE(items.Empty());
  EXPECT_EQ(CZipCommandRunner::CountZipMembers(nullptr, nullptr, "/a.zip", &count), 9);
  EXPECT_EQ(count, -1);

  kit.countResult = 0;
  // The nonzero return stops the listing, and the number put in the answer becomes its result.
  kit.answerWith = [](const ReceivedReport& report, std::string*, std::int32_t* answer) {
    if (report.code == 288 && report.value == 33) {
      *answer = 40;
      return 1;
    }
    return 0;
  };
  EXPECT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &items, &count, RecordingZipKit::Callback),
            40);
  EXPECT_EQ(items.Size(), 1u);  // the member being reported is not kept
  kit.answerWith = [](const ReceivedReport& report, std::string*, std::int32_t*) {
    return report.code == 288 && report.value == 66 ? 1 : 0;
  };
  // This stop leaves the answer alone, and the result is 0 although two of three members were
  // kept. A result of 0 therefore does not prove a full listing.
  EXPECT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &items, &count, RecordingZipKit::Callback),
            0);
  EXPECT_EQ(items.Size(), 2u);
}

// A listing holds the members its count gave, no more: members the kit walks past the count (the
// archive grew since the count) stay out of the records and the figures.
TEST(ZipCommandRunner, AListingTakesNoMoreMembersThanItsCount) {
  RecordingZipKit kit;
  kit.members = {Member("a"), Member("b"), Member("c")};
  // The kit is told to give a count of 2 while it still has three members to walk.
  kit.countGiven = 2;
  ArchiveItemVector items;
  ZipRecordSink records(items);
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &records, &count, nullptr), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Name(), "b");
  ArchiveInfoRecord info;
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, "/a.zip", &info), 0);
  // The figures must follow the same limit as the records, so "c" is missing from both.
  EXPECT_EQ(info.fileCount, 2u);
}

TEST(ZipCommandRunner, UnknownMethodsCountWithDeflate64AndTotalsNeverComeStale) {
  RecordingZipKit kit;
  // 8 is Deflate and 9 is Deflate64. Method 12 has no text of its own in the listing, and it is
  // added to the Deflate64 total, which gives 2 below.
  kit.members = {Member("new.bin", 12), Member("d64.bin", 9), Member("plain.txt", 8)};
  ZipMemberListing items;
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, "/a.zip", &items, &count, nullptr), 0);
  EXPECT_EQ(items.At(0).MethodText(), "Unknown");
  EXPECT_EQ(items.At(1).MethodText(), "Deflate64");

  // The totals start at 9 so that one left unset would show.
  std::uint64_t encrypted = 9, aes = 9, deflate64 = 9;
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, "/a.zip", &encrypted, &aes, &deflate64), 1);
  EXPECT_EQ(deflate64, 2u);
  EXPECT_EQ(aes, 0u);

  kit.members = {Member("plain.txt")};
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, "/a.zip", &encrypted, &aes, &deflate64), 0);
  EXPECT_EQ(deflate64, 0u);

  kit.members = {Member("x", 9), Member("y", 9)};
  // The second member fails after the first has been read. The total must still be 0 and not the 1
  // counted so far, and the result -1 tells a failure from an archive without such members.
  kit.nextMemberResultAt = 1;
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, "/a.zip", &encrypted, &aes, &deflate64), -1);
  EXPECT_EQ(deflate64, 0u);
  EXPECT_EQ(CZipCommandRunner::GetZipTotals(nullptr, nullptr, nullptr, &encrypted, &aes, &deflate64), -1);
}

TEST(ZipCommandRunner, InfoDescribesTheArchiveAskedAbout) {
  // Real files are needed because the runner has to notice when one changes. What they hold does
  // not matter to the kit, whose members are set by hand.
  const std::string first = parvel_test::ScratchDir() + "/first.zip";
  const std::string second = parvel_test::ScratchDir() + "/second.zip";
  parvel_test::WriteFile(first, "first");
  parvel_test::WriteFile(second, "second");
  RecordingZipKit kit;
  kit.comment = "the comment";
  ZipMemberListing items;
  std::int32_t count = 0;

  kit.members = {Member("a"), Member("b")};
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, first.c_str(), &items, &count, nullptr), 0);
  kit.members = {Member("only")};
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, second.c_str(), &items, &count, nullptr), 0);

  // The last listing was of the other archive: this one is listed again for its statistics.
  kit.members = {Member("a"), Member("b")};
  ArchiveInfoRecord info;
  // The type and the path belong to the caller, so a number set here has to survive and the path
  // not set has to stay null.
  info.type = 77;
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, first.c_str(), &info), 0);
  // The listing made last was of second.zip with one member, so a count of 1 here would be that
  // archive's figure.
  EXPECT_EQ(info.fileCount, 2u);
  EXPECT_EQ(info.comment.ToUtf8(), "the comment");
  EXPECT_EQ(info.type, 77);
  EXPECT_TRUE(info.path.IsNull());

  // Asked again about the same unchanged file, it lists nothing.
  const int listings = kit.CountUnzip(UnzipFunction::CountMembers);
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, first.c_str(), &info), 0);
  EXPECT_EQ(kit.CountUnzip(UnzipFunction::CountMembers), listings);

  // The file changed under the same name: listed again.
  parvel_test::WriteFile(first, "first, now longer");
  kit.members = {Member("a"), Member("b"), Member("c")};
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, first.c_str(), &info), 0);
  EXPECT_EQ(info.fileCount, 3u);

  // No members: versions 255 and zero counts; a null record is refused.
  const std::string empty = parvel_test::ScratchDir() + "/empty.zip";
  parvel_test::WriteFile(empty, "e");
  kit.members.clear();
  kit.comment.clear();
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, empty.c_str(), &info), 0);
  // 255 is where the search for the lowest version starts, and with no members nothing brings it
  // down.
  EXPECT_EQ(info.lowestVersionMadeBy, 255);
  EXPECT_EQ(info.lowestVersionNeeded, 255);
  EXPECT_EQ(info.fileCount, 0u);
  EXPECT_EQ(info.comment.ToUtf8(), "");
  // An archive without a comment gives an empty string that is set, unlike the path above, which
  // stays null when nobody fills it.
  EXPECT_FALSE(info.comment.IsNull());
  EXPECT_EQ(CZipCommandRunner::GetZipInfo(nullptr, nullptr, empty.c_str(), nullptr), -1);
}

}  // namespace
