// Cabinets made by gcab, and cabinets put together here for what gcab cannot make.
#include "engine/formats/cab/cab_adapter.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/cabkit/cab_test_fixtures.h"
#include "platform/safefs/safe_destination.h"
#include "testing/buffer_sweep.h"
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
std::function<void(const Reported&)> onReport;

std::int32_t Record(std::uint32_t code, const char* text, std::int32_t value, void*, void*, std::int32_t, std::int32_t,
                    std::string*, std::string*, std::int32_t* answer) {
  reports.push_back({code, text ? text : "", value});
  if (onReport) onReport(reports.back());
  if (code == 289 && answer) *answer = answerFor289;
  return static_cast<std::int32_t>(code) == stopAtCode ? 1 : 0;
}

// The notes of members that were not written, in order.
std::vector<std::string> Notes() {
  std::vector<std::string> notes;
  for (const auto& r : reports)
    if (r.code == OperationCode::ItemAndTotal && r.text.rfind("Skipping '", 0) == 0) notes.push_back(r.text);
  return notes;
}

class CabAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("gcab");
    reports.clear();
    onReport = nullptr;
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

// A folder the extraction makes holds only its own members, yet a name that comes again in it meets
// the first as any file standing there would, by every mode.
TEST_F(CabAdapterTest, ANameRepeatedInANewFolderMeetsTheFirst) {
  const std::string cab = dir + "/again.cab";
  WriteFile(cab, cab_test::MszipCabinet({{"new\\x.txt", "first"}, {"new\\y.txt", "y"}, {"new\\x.txt", "second"}},
                                        [](std::size_t) { return false; }));
  struct Case {
    std::int32_t mode;
    std::string kept;
    std::string note;  // the start of the note the second meeting gives
  };
  for (const Case& c : {Case{OverwriteMode::Ask, "first", ""}, Case{OverwriteMode::Skip, "first", "Skipping '"},
                        Case{OverwriteMode::Overwrite, "second", "Overwritting '"}}) {
    SCOPED_TRACE(c.mode);
    fs::remove_all(out + "/new");
    reports.clear();
    answerFor289 = 7;  // No: the one there stays
    std::uint32_t count = 0;
    ASSERT_EQ(adapter.OpenArchive(cab, count), 0);
    ASSERT_EQ(adapter.ExtractItems({.path = cab, .destination = out, .recurse = true, .overwriteMode = c.mode}), 0);
    EXPECT_EQ(ReadFile(out + "/new/x.txt"), c.kept);
    EXPECT_EQ(ReadFile(out + "/new/y.txt"), "y");
    const std::string target = out + "/new/x.txt";
    int asked = 0, noted = 0;
    for (const auto& r : reports) {
      asked += r.code == 289;
      noted += !c.note.empty() && r.text == c.note + target + "'...";
    }
    EXPECT_EQ(asked, c.mode == OverwriteMode::Ask ? 1 : 0);
    EXPECT_EQ(noted, c.note.empty() ? 0 : 1);
  }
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
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Skipping '../evil.txt': it would be written outside the destination",
                                               "Skipping 'a/../../evil2.txt': it would be written outside the "
                                               "destination"}));
}

// A member whose folder cannot be made (a file stands in its place) or whose name is only slashes is
// named, and the rest go on.
TEST_F(CabAdapterTest, AMemberWhoseFolderCannotBeMadeIsNamed) {
  WriteFile(dir + "/blocked.cab",
            cab_test::StoredCabinet({{"a.txt\\b.txt", "under a file"}, {"\\\\", "no name"}, {"c.txt", "sound"}}));
  WriteFile(out + "/a.txt", "a file");
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(dir + "/blocked.cab", count), 0);
  EXPECT_EQ(adapter.ExtractItems({.path = dir + "/blocked.cab", .destination = out, .recurse = true}), 1);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Skipping 'a.txt/b.txt': its folder cannot be made (Not a directory)",
                                               "Skipping '//': it has no file name"}));
  EXPECT_EQ(ReadFile(out + "/a.txt"), "a file");
  EXPECT_EQ(ReadFile(out + "/c.txt"), "sound");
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

// Two cabinets of a set: "one.txt" lies whole in the first, "span.bin" goes on from the first into
// the second. The headers name them in capitals.
void WriteTwoCabinetSet(const std::string& folder, bool both) {
  const std::vector<std::string> cabinets = cab_test::CabinetSet(
      {{{"one.txt", "one\n"}}, {{"span.bin", parvel_test::SweepBytes(parvel_test::SweepData::Random, 20000)}}},
      {"DISK-1.CAB", "DISK-2.CAB"}, true, 4096);
  WriteFile(folder + "/disk-1.cab", cabinets[0]);
  if (both) WriteFile(folder + "/disk-2.cab", cabinets[1]);
}

TEST_F(CabAdapterTest, AnyCabinetOfASetListsTestsAndExtractsTheWholeSet) {
  WriteTwoCabinetSet(dir, true);
  const std::string second = dir + "/disk-2.cab";
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(second, count), 0);
  EXPECT_EQ(count, 2u);
  ArchiveItemVector items;
  ASSERT_EQ(adapter.ListItems(second, items, count), 0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Name(), "one.txt");
  EXPECT_EQ(items[1].Name(), "span.bin");
  EXPECT_EQ(adapter.TestArchive(second), 0);
  ASSERT_EQ(adapter.ExtractItems({.path = second, .destination = out, .recurse = true}), 0);
  EXPECT_EQ(ReadFile(out + "/one.txt"), "one\n");
  EXPECT_TRUE(ReadFile(out + "/span.bin") == parvel_test::SweepBytes(parvel_test::SweepData::Random, 20000));

  // Without the second, the member that goes on into it names it, and the other is written.
  fs::remove(second);
  fs::remove_all(out);
  reports.clear();
  ASSERT_EQ(adapter.OpenArchive(dir + "/disk-1.cab", count), 0);
  EXPECT_EQ(adapter.TestArchive(dir + "/disk-1.cab"), 1);
  EXPECT_EQ(adapter.ExtractItems({.path = dir + "/disk-1.cab", .destination = out, .recurse = true}), 1);
  EXPECT_EQ(Notes(), (std::vector<std::string>(2, "Skipping 'span.bin': needs the next cabinet DISK-2.CAB")));
  EXPECT_EQ(ReadFile(out + "/one.txt"), "one\n");
  EXPECT_FALSE(fs::exists(out + "/span.bin"));
}

// A process that may open few files still gets every member written, each in its folder.
TEST_F(CabAdapterTest, FewDescriptorsWriteEveryMember) {
  const struct {
    unsigned limit;  // from the start, and the sanitizers' share
    bool lowered;    // to what is open and one more, with members in hand: they wait for each other
    bool folders;    // members in seven folders taken in turn, each wanting its folder opened
  } cases[] = {{12, false, true}, {20, false, true}, {1024, true, true}, {1024, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << (c.folders ? " in folders" : " in one folder"));
    // A sanitized build cannot run out of descriptors without its runtime reporting faults.
    if (c.lowered && parvel_test::kSanitized) continue;
    const auto nameOf = [&](int i) {
      return (c.folders ? "d" + std::to_string(i % 7) + "/" : std::string()) + "f" + std::to_string(i);
    };
    cab_test::Members members;
    for (int i = 0; i < 401; ++i) {
      std::string stored = nameOf(i);
      std::replace(stored.begin(), stored.end(), '/', '\\');
      members.emplace_back(stored, std::to_string(i * 7919));
    }
    const std::string cab = dir + "/many.cab";
    WriteFile(cab, cab_test::MszipCabinet(members, [](std::size_t) { return false; }));
    const std::string into = parvel_test::MakeDir("few");
    EXPECT_EQ(parvel_test::RunInChild([&] {
                std::uint32_t count = 0;
                if (adapter.OpenArchive(cab, count) != 0 || !parvel_test::LimitOpenFiles(c.limit)) return 2;
                std::size_t extracting = 0;
                onReport = [&](const Reported& r) {
                  if (r.code != OperationCode::ItemProgress) return;
                  if (++extracting == 40 && c.lowered) parvel_test::LeaveOpenFiles(1);
                };
                if (adapter.ExtractItems({.path = cab, .destination = into, .recurse = true}) != 0) return 1;
                for (int i = 0; i < 401; ++i)
                  if (ReadFile(into + "/" + nameOf(i)) != std::to_string(i * 7919)) return 3;
                // A member asked again is not reported again.
                return extracting == members.size() && Notes().empty() ? 0 : 4;
              }),
              0);
  }
}

// Runs work in a child whose folder `at` is a file system of `bytes` bytes: a tmpfs mounted in a user
// and mount namespace of its own, which wants no privilege. 77 when none can be made here.
// Runs work with a file system of this size mounted at at, read-only with an empty folder "out" when
// readOnly; 77 where no user namespace can be had.
int OnASmallDisk(const std::string& at, std::size_t bytes, const std::function<int()>& work, bool readOnly = false) {
  return parvel_test::RunInChild([&] {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    const std::string options = "size=" + std::to_string(bytes);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return 77;
    }
    if (readOnly && (::mkdir((at + "/out").c_str(), 0755) != 0 ||
                     mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)) {
      return 77;
    }
    return work();
  });
}

// On a full disk the member that does not fit is named and leaves nothing; the members after it,
// which fit in the room it took, are written.
TEST_F(CabAdapterTest, AFullDiskFailsTheMemberThatDoesNotFitAndTheRestGoOn) {
  cab_test::Members members = {{"a.txt", "alpha"},
                               {"big.bin", parvel_test::SweepBytes(parvel_test::SweepData::Random, 300000)}};
  for (int i = 1; i <= 5; ++i)
    members.emplace_back("after" + std::to_string(i) + ".bin",
                         parvel_test::SweepBytes(parvel_test::SweepData::Random, 40000 + i));
  const std::string cab = dir + "/full.cab";
  WriteFile(cab, cab_test::MszipCabinet(members, [](std::size_t) { return false; }));
  const std::string disk = parvel_test::MakeDir("disk");
  const int result = OnASmallDisk(disk, 256 * 1024, [&] {
    std::uint32_t count = 0;
    if (adapter.OpenArchive(cab, count) != 0) return 2;
    if (adapter.ExtractItems({.path = cab, .destination = disk + "/out", .recurse = true}) != 1) return 3;
    if (Notes() != std::vector<std::string>{"Skipping 'big.bin': the disk is full"}) return 4;
    if (fs::exists(disk + "/out/big.bin")) return 5;
    for (const auto& [name, bytes] : members)
      if (name != "big.bin" && ReadFile(disk + "/out/" + name) != bytes) return 6;
    return 0;
  });
  if (result == 77) GTEST_SKIP() << "no user namespace to mount a small file system in";
  EXPECT_EQ(result, 0);
}

// On a read-only destination every member is named, not only the first.
TEST_F(CabAdapterTest, AReadOnlyDestinationNamesEveryMember) {
  const std::string cab = dir + "/ro.cab";
  WriteFile(cab, cab_test::StoredCabinet({{"a.txt", "alpha"}, {"b.txt", "bravo"}, {"c.txt", "charlie"}}));
  const std::string disk = parvel_test::MakeDir("ro-disk");
  const int result = OnASmallDisk(
      disk, 64 * 1024,
      [&] {
        std::uint32_t count = 0;
        if (adapter.OpenArchive(cab, count) != 0) return 2;
        if (adapter.ExtractItems({.path = cab, .destination = disk + "/out", .recurse = true}) != 1) return 3;
        const std::string reason = "': the file cannot be written (Read-only file system)";
        if (Notes() != std::vector<std::string>{"Skipping 'a.txt" + reason, "Skipping 'b.txt" + reason,
                                                "Skipping 'c.txt" + reason})
          return 4;
        return 0;
      },
      true);
  if (result == 77) GTEST_SKIP() << "no user namespace to mount a file system in";
  EXPECT_EQ(result, 0);
}

}  // namespace
