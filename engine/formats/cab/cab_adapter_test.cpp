// Cabinets made by gcab, and cabinets put together here for what gcab cannot make.
#include "engine/formats/cab/cab_adapter.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/cabkit/cab_test_fixtures.h"
#include "platform/safefs/safe_destination.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

struct Reported {
  std::uint32_t code;
  std::string text;
  std::int32_t value;
};
std::vector<Reported> reports;
std::int32_t stopAtCode = 0;
std::int32_t answerFor289 = 6;

std::int32_t Record(std::uint32_t code, const char* text, std::int32_t value, void*, void*, std::int32_t, std::int32_t,
                    std::string*, std::string*, std::int32_t* answer) {
  reports.push_back({code, text ? text : "", value});
  if (code == 289 && answer) *answer = answerFor289;
  return static_cast<std::int32_t>(code) == stopAtCode ? 1 : 0;
}

class CabAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("gcab");
    reports.clear();
    stopAtCode = 0;
    answerFor289 = 6;
    dir = parvel_test::MakeDir("cab");
    WriteFile(dir + "/src/readme.txt", "read me\n");
    std::string big;
    for (int i = 0; i < 150000; ++i) big += static_cast<char>('a' + (i * 31 + i / 7) % 26);
    WriteFile(dir + "/src/sub/big.txt", big);
    WriteFile(dir + "/src/other/big.txt", "other\n");
    out = parvel_test::MakeDir("cab-out");
    adapter.SetCallback(Record);
  }
  std::string Gcab(const std::string& name, bool compress) {
    std::vector<std::string> argv = {"gcab", "-c"};
    if (compress) argv.push_back("-z");
    argv.insert(argv.end(), {dir + "/" + name, "readme.txt", "sub/big.txt", "other/big.txt"});
    EXPECT_EQ(RunTool(argv, nullptr, dir + "/src"), 0);
    return dir + "/" + name;
  }
  std::string dir, out;
  CCabAdapter adapter;
};

TEST_F(CabAdapterTest, ListsWithTheCabinetTexts) {
  const std::string cab = Gcab("plain.cab", false);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(cab, count), 0);
  EXPECT_EQ(count, 3u);
  ArchiveItemVector items;
  for (int round = 0; round < 2; ++round) {
    items.clear();
    reports.clear();
    ASSERT_EQ(adapter.ListItems(cab, items, count), 0);
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::int32_t> values;
    for (const auto& r : reports) values.push_back(r.value);
    EXPECT_EQ(values, (std::vector<std::int32_t>{0, 33, 66})) << "round " << round;
  }
  EXPECT_EQ(reports[1].text, "Found Item 'sub/big.txt'...");
  EXPECT_EQ(items[1].Name(), "sub/big.txt");
  EXPECT_EQ(items[1].MethodText(), "-lzx-");
  EXPECT_EQ(items[1].RatioText(), "0.0%");
  EXPECT_EQ(items[1].uncompressedSize, 150000u);
  EXPECT_EQ(items[1].compressedSize, 0u);
  EXPECT_EQ(items[1].AttributesText().size(), 6u);

  ArchiveInfoRecord info;
  std::string comment = "x";
  ASSERT_EQ(adapter.GetArchiveInfo(cab, info, comment), 0);
  EXPECT_EQ(info.fileCount, 3u);
  EXPECT_EQ(info.lowestVersionNeeded, 16);
  EXPECT_EQ(info.totalUncompressedSize, 150000u + 8 + 6);
  EXPECT_TRUE(comment.empty());
}

TEST_F(CabAdapterTest, ExtractsStoredAndCompressedCabinetsByteForByte) {
  for (bool compress : {false, true}) {
    fs::remove_all(out);
    const std::string cab = Gcab(compress ? "z.cab" : "s.cab", compress);
    std::uint32_t count = 0;
    ASSERT_EQ(adapter.OpenArchive(cab, count), 0);
    EXPECT_EQ(adapter.TestArchive(cab), 0);
    EXPECT_FALSE(fs::exists(out));  // a test writes nothing
    ASSERT_EQ(adapter.ExtractItems({.path = cab,
                                    .destination = out,
                                    .selection = nullptr,
                                    .recurse = true,
                                    .recreateFolders = true,
                                    .overwriteMode = 0}),
              0);
    for (const char* name : {"readme.txt", "sub/big.txt", "other/big.txt"})
      EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(dir + "/src/" + name)) << name;
  }
}

TEST_F(CabAdapterTest, SelectionAndOverwrite) {
  const std::string cab = Gcab("s.cab", true);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(cab, count), 0);
  // Without folders the second big.txt meets the first: mode 0 asks, the answer No keeps the first.
  answerFor289 = 7;
  ItemSelectionVector selection = {{BStr::FromUtf8("*.txt"), 0, 0}};
  ASSERT_EQ(adapter.ExtractItems({.path = cab,
                                  .destination = out,
                                  .selection = &selection,
                                  .recurse = true,
                                  .recreateFolders = false,
                                  .overwriteMode = 0}),
            0);
  EXPECT_EQ(ReadFile(out + "/big.txt"), ReadFile(dir + "/src/sub/big.txt"));
  int asked = 0;
  for (const auto& r : reports) asked += r.code == 289;
  EXPECT_EQ(asked, 1);

  // A longer existing file is replaced by exactly the member's bytes.
  WriteFile(out + "/readme.txt", std::string(5000, 'x'));
  reports.clear();
  selection = {{BStr::FromUtf8("README.TXT"), 0, 0}};
  ASSERT_EQ(adapter.ExtractItems({.path = cab,
                                  .destination = out,
                                  .selection = &selection,
                                  .recurse = false,
                                  .recreateFolders = true,
                                  .overwriteMode = 3}),
            0);
  EXPECT_EQ(ReadFile(out + "/readme.txt"), "read me\n");
  const std::string expected = "Overwritting '" + out + "/readme.txt'...";
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                          [&](const Reported& r) { return r.code == 292 && r.text == expected; }));
}

TEST_F(CabAdapterTest, DamageFailsTheTestAndLeavesNoPartialFile) {
  const std::string cab = Gcab("z.cab", true);
  std::string bytes = ReadFile(cab);
  bytes[bytes.size() - 100] ^= 0x55;
  WriteFile(dir + "/damaged.cab", bytes);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(dir + "/damaged.cab", count), 0);
  EXPECT_EQ(adapter.TestArchive(dir + "/damaged.cab"), 1);
  EXPECT_EQ(adapter.ExtractItems({.path = dir + "/damaged.cab",
                                  .destination = out,
                                  .selection = nullptr,
                                  .recurse = true,
                                  .recreateFolders = true,
                                  .overwriteMode = 0}),
            1);
  // What is there is whole; the member whose data is damaged is not there at all.
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), out).string();
    EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(dir + "/src/" + name)) << name;
  }
  EXPECT_FALSE(fs::exists(out + "/other/big.txt"));
  EXPECT_EQ(adapter.OpenArchive(dir + "/src/readme.txt", count), 1);
}

TEST_F(CabAdapterTest, HostileNamesStayInsideTheDestination) {
  WriteFile(dir + "/hostile.cab", cab_test::StoredCabinet({{"..\\evil.txt", "evil"},
                                                           {"a\\..\\..\\evil2.txt", "evil"},
                                                           {"\\rooted.txt", "rooted"},
                                                           {"caf\xe9.txt", "latin-1 name"}}));
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(dir + "/hostile.cab", count), 0);
  EXPECT_EQ(adapter.ExtractItems({.path = dir + "/hostile.cab",
                                  .destination = out,
                                  .selection = nullptr,
                                  .recurse = true,
                                  .recreateFolders = true,
                                  .overwriteMode = 0}),
            safefs::kResultLeavesDestination);
  EXPECT_FALSE(fs::exists(parvel_test::ScratchDir() + "/evil.txt"));
  EXPECT_FALSE(fs::exists(parvel_test::ScratchDir() + "/evil2.txt"));
  EXPECT_EQ(ReadFile(out + "/rooted.txt"), "rooted");
  EXPECT_EQ(ReadFile(out + "/caf\xC3\xA9.txt"), "latin-1 name");
}

// A folder whose data cannot be read fails its members, each named with the reason, in a test and an
// extraction alike; the members of the other folder are extracted.
TEST_F(CabAdapterTest, AFolderThatCannotBeReadFailsItsMembersAndTheRestGoOn) {
  const std::string cab = dir + "/split.cab";
  WriteFile(cab, cab_test::StoredCabinet(std::vector<cab_test::StoredFolder>{
                     {{{"a.txt", "first member"}, {"b.txt", "second member"}}, true}, {{{"z.txt", "sound"}}, false}}));
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(cab, count), 0);
  const auto noted = [](const std::string& text) {
    return std::any_of(reports.begin(), reports.end(),
                       [&](const Reported& r) { return r.code == OperationCode::ItemAndTotal && r.text == text; });
  };
  EXPECT_EQ(adapter.TestArchive(cab), 1);
  EXPECT_TRUE(noted("Skipping 'b.txt': the cabinet cannot be read"));
  reports.clear();
  EXPECT_EQ(adapter.ExtractItems({.path = cab,
                                  .destination = out,
                                  .selection = nullptr,
                                  .recurse = true,
                                  .recreateFolders = true,
                                  .overwriteMode = OverwriteMode::Overwrite}),
            1);
  EXPECT_TRUE(noted("Skipping 'a.txt': the cabinet is damaged"));
  EXPECT_TRUE(noted("Skipping 'b.txt': the cabinet cannot be read"));
  EXPECT_EQ(ReadFile(out + "/z.txt"), "sound");
  EXPECT_FALSE(fs::exists(out + "/a.txt"));
  EXPECT_FALSE(fs::exists(out + "/b.txt"));
}

TEST_F(CabAdapterTest, AStopEndsAListingAndAnExtraction) {
  const std::string cab = Gcab("s.cab", false);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(cab, count), 0);
  stopAtCode = 288;
  ArchiveItemVector items;
  EXPECT_EQ(adapter.ListItems(cab, items, count), 0);
  EXPECT_TRUE(items.empty());
  stopAtCode = 291;
  EXPECT_EQ(adapter.ExtractItems({.path = cab,
                                  .destination = out,
                                  .selection = nullptr,
                                  .recurse = true,
                                  .recreateFolders = true,
                                  .overwriteMode = 0}),
            1);
  EXPECT_FALSE(fs::exists(out + "/readme.txt"));
}

}  // namespace
