// The RAR adapter over stored archives built in the test, and over a scripted library for what no
// archive made here can reach (compressed methods, the password request).
#include "engine/formats/rar/rar_adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>

#include "platform/safefs/safe_destination.h"
#include "platform/unrar/rar_test_archives.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// Drives the RAR adapter through opening, listing, testing and extracting, then compares return
// codes, files on disk and recorded messages with what each test expects. Archives are built as
// bytes and written to the scratch folder, while the last test swaps in a scripted library and
// needs no archive. Messages go through one callback into a shared vector, which has to be cleared
// before a run whose messages are to be judged alone. Two more globals steer the callback's
// answers. Tests on the parameterised fixture run once with 4 and once with 5, the plain ones
// cover what belongs to one format.
struct Reported {
  std::uint32_t code;
  std::string text;
  std::int32_t value, first, second;
};
// The callback is a plain function and ignores its pointer arguments, so what it records has to
// live outside a test object. It outlasts a test: the fixture clears it in SetUp, and a plain TEST
// that reads it clears it itself.
std::vector<Reported> reports;
std::string passwordAnswer;
// Compared with the code of each report; a match makes the callback return 1, which asks the
// adapter to stop. With the resting value 0, a report of code 0 would itself be answered with 1.
std::int32_t stopAtCode = 0;

// Stands in for the user interface: it stores the report first, then answers, so a report that is
// refused still counts. A null text is stored as an empty string.
std::int32_t Record(std::uint32_t code, const char* text, std::int32_t value, void*, void*, std::int32_t first,
                    std::int32_t second, std::string* firstOut, std::string*, std::int32_t*) {
  reports.push_back({code, text ? text : "", value, first, second});
  // Code 290 is the password request; the answer travels back through the first string argument,
  // and other codes leave that argument untouched.
  if (code == 290 && firstOut) *firstOut = passwordAnswer;
  return static_cast<std::int32_t>(code) == stopAtCode ? 1 : 0;
}

int Count(std::uint32_t code) {
  return static_cast<int>(
      std::count_if(reports.begin(), reports.end(), [&](const Reported& r) { return r.code == code; }));
}

// The whole text has to match, not a part of it, so these checks also pin down the wording and the
// quoted name of each note.
bool Reported292(const std::string& text) {
  return std::any_of(reports.begin(), reports.end(),
                     [&](const Reported& r) { return r.code == OperationCode::ItemAndTotal && r.text == text; });
}

// The listing of an archive that opens with this many items.
ArchiveItemVector OpenedListing(CRarAdapter& adapter, const std::string& path, std::uint32_t expected) {
  std::uint32_t count = 0;
  // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand in
  // a function that returns the items. Callers that index the result therefore check its size
  // again.
  EXPECT_EQ(adapter.OpenArchive(path, count), 0);
  EXPECT_EQ(count, expected);
  ArchiveItemVector items;
  EXPECT_EQ(adapter.ListItems(path, items, count), 0);
  EXPECT_EQ(items.size(), expected);
  return items;
}

// The parameter is the RAR format, 4 or 5. Build and BuildUnix choose the archive writer by it, so
// a test body states one expectation for both formats unless it asks for the parameter itself.
class RarAdapterTest : public ::testing::TestWithParam<int> {
 protected:
  // The recorder's state is global, so a password answer or a stop code left by an earlier test
  // would change how the adapter behaves in this one.
  void SetUp() override {
    reports.clear();
    passwordAnswer.clear();
    stopAtCode = 0;
    adapter.SetCallback(Record);
    out = parvel_test::MakeDir("rar-out");
  }
  // Takes the items by value because the RAR 4 names are rewritten with "\" as the separator; the
  // caller's list keeps "/". Tests go on expecting "/" in listed names, which checks that the
  // adapter turns the separators back. Only the names are changed, not the data.
  std::string Build(const std::string& name, std::vector<rar_test::Item> items) {
    if (GetParam() == 4) {
      for (auto& item : items) std::replace(item.name.begin(), item.name.end(), '/', '\\');
    }
    const std::string path = parvel_test::ScratchDir() + "/" + name;
    WriteFile(path, GetParam() == 4 ? rar_test::StoredRar4(items) : rar_test::StoredRar5(items));
    return path;
  }
  // An archive of a Unix host: names as given, "\\" a name character.
  std::string BuildUnix(const std::string& name, const std::vector<rar_test::Item>& items) {
    const std::string path = parvel_test::ScratchDir() + "/" + name;
    WriteFile(path, GetParam() == 4 ? rar_test::StoredRar4(items, 3) : rar_test::StoredRar5(items));
    return path;
  }
  // A small text, a larger binary and the folder entry, which comes after the file inside it.
  // Extraction must therefore cope with a folder that already exists when its own entry is
  // reached.
  std::vector<rar_test::Item> Sample() {
    std::string binary;
    // The factor 13 is odd, so the low byte runs through all 256 values before repeating: i = 20
    // gives 260, stored as 4. The data thus holds zero bytes and line ends, which would show a
    // text conversion or a cut at a zero.
    for (int i = 0; i < 90000; ++i) binary += static_cast<char>(i * 13);
    return {{"docs/a.txt", "alpha\n"}, {"b.bin", binary}, {"docs", "", true}};
  }
  CRarAdapter adapter;
  std::string out;
};

TEST_P(RarAdapterTest, ListsTestsAndExtracts) {
  const std::string rar = Build("sample.rar", Sample());
  std::string listing;
  ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-tf", rar}, &listing), 0) << listing;  // the fixture is sound
  const ArchiveItemVector items = OpenedListing(adapter, rar, 3);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Name(), "docs/a.txt");
  EXPECT_EQ(items[0].MethodText(), "Stored(m0)");
  // Stored data is as long packed as unpacked, hence the full 100 percent.
  EXPECT_EQ(items[0].RatioText(), "100.0%");
  EXPECT_EQ(items[2].Name(), "docs/");
  EXPECT_EQ(items[2].folderFlag, 1);
  EXPECT_EQ(items[2].AttributesText().substr(0, 2), "-d");
  std::vector<std::int32_t> values;
  for (const auto& r : reports) values.push_back(r.value);
  // Progress after each of three items, rounded down: 100/3 is 33, 200/3 is 66, 300/3 is 100. The
  // vector holds every report since SetUp, so this also shows that opening the archive reports
  // nothing by itself.
  EXPECT_EQ(values, (std::vector<std::int32_t>{33, 66, 100}));
  EXPECT_EQ(reports[1].text, "Found Item 'b.bin'...");
  ArchiveInfoRecord info;
  std::string comment;
  ASSERT_EQ(adapter.GetArchiveInfo(rar, info, comment), 0);
  // The folder entry is counted apart: three items make two files and one folder.
  EXPECT_EQ(info.fileCount, 2u);
  EXPECT_EQ(info.folderCount, 1u);
  EXPECT_EQ(info.lowestVersionMadeBy, 30);

  EXPECT_EQ(adapter.TestArchive(rar), 0);  // every item passed
  ASSERT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}), 0);
  EXPECT_EQ(ReadFile(out + "/docs/a.txt"), "alpha\n");
  // Sample is built anew here and gives the same bytes on each call, so the comparison does not
  // depend on the list the archive was made from.
  EXPECT_EQ(ReadFile(out + "/b.bin"), Sample()[1].data);
}

// A folder takes its stored time once the members written in it after its own entry are.
TEST_P(RarAdapterTest, FoldersTakeTheirStoredTimesAfterTheirMembers) {
  // Both folders come before the file on purpose. Creating an entry in a folder changes that
  // folder's modification time, so a time set when the folder entry is read would be lost by the
  // time a.txt is written.
  std::vector<rar_test::Item> items = {{"docs", "", true}, {"docs/deep", "", true}, {"docs/deep/a.txt", "alpha\n"}};
  items[0].mtime = 1000000000;
  items[1].mtime = 1100000000;
  ASSERT_EQ(adapter.ExtractItems({.path = Build("timed.rar", items), .destination = out, .recurse = true}), 0);
  EXPECT_EQ(ReadFile(out + "/docs/deep/a.txt"), "alpha\n");
  // The first pair is spelled out because it gives the list its element type; the braces of the
  // second cannot do so alone. The two times differ, so a time given to the wrong folder would
  // show.
  for (const auto& [folder, when] : {std::pair<const char*, time_t>{"docs", 1000000000}, {"docs/deep", 1100000000}}) {
    struct stat info {};
    ASSERT_EQ(lstat((out + "/" + folder).c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mtime, when) << folder;
  }
}

TEST_P(RarAdapterTest, SelectionAndSkippingExistingFiles) {
  const std::string rar = Build("sample.rar", Sample());
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  // The pattern has no folder part, yet it has to pick docs/a.txt: with recurse set, it applies
  // below the top level as well.
  ItemSelectionVector selection = {{BStr::FromUtf8("*.txt"), 0, 0}};
  ASSERT_EQ(adapter.ExtractItems({.path = rar,
                                  .destination = out,
                                  .selection = &selection,
                                  .recurse = true,
                                  .overwriteMode = OverwriteMode::Ask}),
            0);
  EXPECT_TRUE(fs::exists(out + "/docs/a.txt"));
  EXPECT_FALSE(fs::exists(out + "/b.bin"));

  // Different content under the same name tells a skipped file from one that was written again
  // with the archive's "alpha".
  WriteFile(out + "/docs/a.txt", "mine");
  reports.clear();
  // A skipped item is no failure: the result stays 0.
  ASSERT_EQ(adapter.ExtractItems({.path = rar,
                                  .destination = out,
                                  .selection = &selection,
                                  .recurse = true,
                                  .overwriteMode = OverwriteMode::Skip}),
            0);
  EXPECT_EQ(ReadFile(out + "/docs/a.txt"), "mine");
  // The note quotes the path on disk, not the name in the archive, and is the first report of the
  // run because the vector was cleared just before.
  EXPECT_EQ(reports.front().text, "Skipping '" + out + "/docs/a.txt'...");
}

TEST_P(RarAdapterTest, DamagedDataFailsWithTheLibrarysCode) {
  std::vector<rar_test::Item> items = Sample();
  const std::string rar = Build("damaged.rar", items);
  std::string bytes = ReadFile(rar);
  // The items are stored without compression, so the text can be found as it is in the archive.
  // Changing one letter makes "Alpha" while the header keeps the checksum of "alpha", and the
  // lengths still agree, so only the checksum can give the damage away.
  bytes[bytes.find("alpha")] = 'A';
  WriteFile(rar, bytes);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  EXPECT_EQ(adapter.TestArchive(rar), kRarBadData);
  EXPECT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      kRarBadData);
  // The failed item must leave nothing under its final name, and the loop below makes sure that no
  // entry with ".parvel-" in its name stays behind anywhere in the destination.
  EXPECT_FALSE(fs::exists(out + "/docs/a.txt"));
  for (const auto& entry : fs::recursive_directory_iterator(out))
    EXPECT_EQ(entry.path().filename().string().find(".parvel-"), std::string::npos);
}

// Compressed data that cannot be decoded fails its item alone: the five after it come out exact.
TEST_P(RarAdapterTest, ADamagedCompressedItemLosesNoItemAfterIt) {
  std::vector<rar_test::Item> items;
  // Each file is one letter repeated 500 times, from 'b' in m1.txt to 'g' in m6.txt, so data that
  // ended up in the wrong file would be noticed.
  for (int i = 1; i <= 6; ++i) items.emplace_back("m" + std::to_string(i) + ".txt", std::string(500, 'a' + i));
  // Replaces the packed data of the first item only; its size, name and plain data remain those of
  // a normal item.
  items[0].packed = std::string(200, '\x5A');
  const std::string rar = Build("one-damaged.rar", items);
  const std::string failure = "Skipping 'm1.txt': " + std::string(RarResultText(kRarBadData));
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  EXPECT_EQ(count, 6u);
  reports.clear();
  // The return value is the code of the first failure although the walk goes on; the loop below
  // proves the going on by the "Testing" report of each later item.
  EXPECT_EQ(adapter.TestArchive(rar), kRarBadData);
  EXPECT_TRUE(Reported292(failure));
  for (int i = 2; i <= 6; ++i)
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const Reported& r) {
      return r.text == "Testing 'm" + std::to_string(i) + ".txt'...";
    })) << i;
  reports.clear();
  EXPECT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      kRarBadData);
  EXPECT_TRUE(Reported292(failure));
  EXPECT_FALSE(fs::exists(out + "/m1.txt"));
  // Starts at index 1 because item 0 is the damaged one, which has just been checked to be absent.
  for (std::size_t i = 1; i < items.size(); ++i) EXPECT_EQ(ReadFile(out + "/" + items[i].name), items[i].data) << i;
}

// An archive with no file, only service headers or none at all, is an empty archive.
TEST_P(RarAdapterTest, AnArchiveWithoutFilesIsEmpty) {
  rar_test::Item comment("CMT", "a comment");
  rar_test::Item recovery("RR", std::string(64, '\x5A'));
  // Marks both as service headers, which the adapter must neither list nor count. The comment's
  // text still has to come out through GetArchiveInfo.
  comment.service = recovery.service = true;
  const struct {
    const char* what;
    std::vector<rar_test::Item> services;
    const char* comment;
  } cases[] = {{"no headers", {}, ""}, {"a comment and a recovery record", {comment, recovery}, "a comment"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rar = Build("empty.rar", c.services);
    std::string listing;
    EXPECT_EQ(parvel_test::RunTool({"bsdtar", "-tf", rar}, &listing), 0) << listing;
    EXPECT_EQ(listing, "");
    // Starts at 1 so that the 0 expected below must have been written by OpenArchive and is not
    // just the initial value.
    std::uint32_t count = 1;
    ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
    EXPECT_EQ(count, 0u);
    ArchiveItemVector items;
    EXPECT_EQ(adapter.ListItems(rar, items, count), 0);
    EXPECT_TRUE(items.empty());
    ArchiveInfoRecord info;
    std::string text;
    ASSERT_EQ(adapter.GetArchiveInfo(rar, info, text), 0);
    EXPECT_EQ(text, c.comment);
    EXPECT_EQ(info.fileCount + info.folderCount, 0u);
    // With no item to fail, the test of an empty archive succeeds.
    EXPECT_EQ(adapter.TestArchive(rar), 0);
  }
}

TEST_P(RarAdapterTest, HostileNamesStayInside) {
  const std::string rar = Build("hostile.rar", {{"../evil.txt", "evil"}, {"/rooted.txt", "rooted"}, {"ok.txt", "ok"}});
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  // One refused item decides the result even though the items after it are written and the last
  // one succeeds. A caller cannot read a non-zero code as "nothing was extracted".
  EXPECT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      safefs::kResultLeavesDestination);
  EXPECT_FALSE(fs::exists(parvel_test::ScratchDir() + "/evil.txt"));
  // A leading separator does not fail the item: it is dropped, and the file lands below the
  // destination.
  EXPECT_EQ(ReadFile(out + "/rooted.txt"), "rooted");
  EXPECT_EQ(ReadFile(out + "/ok.txt"), "ok");
  EXPECT_TRUE(Reported292("Skipping '../evil.txt': it would be written outside the destination"));
}

// A file whose name leaves nothing to write under is named and fails the extraction; a folder that
// names the destination itself is there already. (libarchive reads no RAR 5 header after a nameless one.)
TEST_P(RarAdapterTest, AFileWithoutANameIsNamed) {
  const std::string rar = Build("nameless.rar", {{"ok.txt", "ok"}, {".", "", true}, {"", "lost"}});
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  // The item is refused with a code of its own instead of being passed over silently, since its
  // data would otherwise be lost without a trace. The item before it is kept.
  EXPECT_EQ(adapter.ExtractItems({.path = rar, .destination = out, .overwriteMode = OverwriteMode::Ask}),
            kRarCreateError);
  EXPECT_EQ(ReadFile(out + "/ok.txt"), "ok");
  EXPECT_TRUE(Reported292("Skipping '': it has no file name"));
  EXPECT_FALSE(Reported292("Skipping '.': it has no file name"));
}

TEST_P(RarAdapterTest, LinksStayInsideAndTheRestGoesOn) {
  using rar_test::Link;
  // Targets count from the folder the link stands in. "../fine.txt" in sub reaches the destination
  // itself and is allowed; "../../x" in sub climbs one level above it and is refused, as are
  // "escape" and the absolute path. "tosub" is a valid link, and the item after it tries to use it
  // as a folder.
  const std::string rar = BuildUnix("links.rar", {{"fine.txt", "fine\n"},
                                                  Link("alias", "fine.txt"),
                                                  Link("sub/up", "../fine.txt"),
                                                  Link("escape", "../../etc/passwd"),
                                                  Link("abs", "/etc/passwd"),
                                                  Link("sub/deep", "../../x"),
                                                  Link("tosub", "sub"),
                                                  {"tosub/planted.txt", "through a link"},
                                                  {"after.txt", "after\n"}});
  std::string listing;
  ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-tf", rar}, &listing), 0) << listing;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  EXPECT_EQ(count, 9u);
  // Testing passes for the same archive whose extraction fails below: where a link points matters
  // only once it would be created.
  EXPECT_EQ(adapter.TestArchive(rar), 0);

  reports.clear();
  EXPECT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      safefs::kResultLeavesDestination);
  EXPECT_EQ(fs::read_symlink(out + "/alias"), "fine.txt");
  // Reading follows the link, so this proves that the target resolves from sub and not from the
  // destination's top.
  EXPECT_EQ(ReadFile(out + "/sub/up"), "fine\n");
  EXPECT_EQ(fs::read_symlink(out + "/tosub"), "sub");
  for (const char* name : {"escape", "abs", "sub/deep"}) {
    // symlink_status looks at the link itself. A plain exists would follow it and report a
    // dangling link as absent, hiding one that was created after all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out + "/" + name))) << name;
    EXPECT_TRUE(Reported292(std::string("Skipping unsafe item '") + name + "'...")) << name;
  }
  // Since tosub points to sub, a write through the link would have appeared here.
  EXPECT_FALSE(fs::exists(out + "/sub/planted.txt"));  // never written through a link
  EXPECT_EQ(ReadFile(out + "/after.txt"), "after\n");
}

// RAR 1.5-4 headers separate folders with "\" whatever the host; a RAR 5 name of a Unix host keeps
// it as a name character. Both as bsdtar reads them.
TEST_P(RarAdapterTest, ABackslashSeparatesInRar4AndIsANameCharacterInRar5) {
  const std::string rar = BuildUnix("backslash.rar", {{"testdir\\test.txt", "bs\n"}, {"after.txt", "after\n"}});
  // BuildUnix leaves the name as given, so both formats store the same "\" and only the reading
  // differs.
  const std::string placed = GetParam() == 4 ? "testdir/test.txt" : "testdir\\test.txt";
  std::string listing;
  ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-tf", rar}, &listing), 0) << listing;
  std::string unescaped;  // bsdtar doubles a "\" in a name
  // Keeps the first "\" of a doubled pair and steps over the second. A listing without "\", as for
  // RAR 4, passes through unchanged.
  for (std::size_t i = 0; i < listing.size(); ++i) {
    unescaped += listing[i];
    if (listing[i] == '\\' && i + 1 < listing.size() && listing[i + 1] == '\\') ++i;
  }
  EXPECT_EQ(unescaped, placed + "\nafter.txt\n");
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  ArchiveItemVector items;
  ASSERT_EQ(adapter.ListItems(rar, items, count), 0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Name(), placed);
  EXPECT_EQ(adapter.TestArchive(rar), 0);
  ASSERT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}), 0);
  EXPECT_EQ(ReadFile(out + "/" + placed), "bs\n");
  // In RAR 5 the "\" belongs to the file's name, so no folder may appear; in RAR 4 one must.
  EXPECT_EQ(fs::is_directory(out + "/testdir"), GetParam() == 4);
  EXPECT_EQ(ReadFile(out + "/after.txt"), "after\n");
}

// Stored modes are taken less the umask, set-id bits never; a stored 0777 is not world-writable.
TEST_P(RarAdapterTest, ExtractedModesTakeTheUmask) {
  auto item = [](const char* name, std::uint32_t mode) {
    rar_test::Item made(name, "data\n");
    made.mode = mode;
    return made;
  };
  const std::string rar =
      BuildUnix("modes.rar", {item("open", 0777), item("shared", 0666), item("setid", 06755), item("private", 0600)});
  const struct {
    mode_t umask;
    // Worked out for the first row: 0777 less 022 is 0755 and 0666 less 022 is 0644, while 06755
    // first loses its set-id bits and the remaining 0755 is unchanged. The umask can only take
    // bits away, so 0600 stays 0600 in each row.
    mode_t open, shared, setid, mine;
  } cases[] = {{022, 0755, 0644, 0755, 0600}, {077, 0700, 0600, 0700, 0600}, {002, 0775, 0664, 0755, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    // Has to be set before the extraction, because the adapter reads the umask when one starts. It
    // is put back right after the call, before any ASSERT could leave the test early and pass the
    // changed value on to later tests. Using one adapter for the three rows also shows that the
    // value is read anew each time.
    const mode_t before = ::umask(c.umask);
    const std::string dest = parvel_test::MakeDir("modes-out");
    EXPECT_EQ(
        adapter.ExtractItems({.path = rar, .destination = dest, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
        0);
    ::umask(before);
    const std::pair<const char*, mode_t> expected[] = {
        {"open", c.open}, {"shared", c.shared}, {"setid", c.setid}, {"private", c.mine}};
    for (const auto& [name, mode] : expected) {
      struct stat info {};
      ASSERT_EQ(::stat((dest + "/" + name).c_str(), &info), 0) << name;
      // The mask 07777 drops the file type but keeps the set-id bits, so one that survived would
      // make the comparison fail.
      EXPECT_EQ(info.st_mode & 07777, mode) << name << " " << std::oct << (info.st_mode & 07777);
    }
  }
}

TEST_P(RarAdapterTest, EncryptedItemsAskOnceAndAreNeverExtracted) {
  const std::string rar =
      Build("secret.rar", {{"one.txt", "xxxxxxxxxxxxxxxx", false, true}, {"two.txt", "yyyyyyyyyyyyyyyy", false, true}});
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  ArchiveItemVector items;
  ASSERT_EQ(adapter.ListItems(rar, items, count), 0);
  EXPECT_EQ(items[0].AttributesText()[6], 'E');
  // A password is supplied, so the failure below comes from decryption being unavailable and not
  // from a missing answer.
  passwordAnswer = "guess";
  reports.clear();
  EXPECT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      kRarCannotDecrypt);
  // Two encrypted items, one question: the answer is kept for the rest of the operation.
  EXPECT_EQ(Count(290), 1);
  EXPECT_FALSE(fs::exists(out + "/one.txt"));
  EXPECT_STREQ(RarResultText(kRarCannotDecrypt), "the item is encrypted, and RAR decryption is not available");
}

// An item that libarchive cannot give as our walk expects it is passed over with a note; the items
// after it are still extracted.
TEST_P(RarAdapterTest, AnItemThatCannotBeReadIsSkippedAndTheRestGoesOn) {
  using rar_test::Link;
  struct Case {
    const char* what;
    std::vector<rar_test::Item> items;
    // Chooses the builder: true keeps the names as given, false lets Build rewrite them for RAR 4.
    bool unix;
  };
  const std::vector<Case> cases = {
      {"a name twice", {{"a.txt", "first\n"}, {"a.txt", "second\n"}, {"z.txt", "last\n"}}, false},
      {"a link first", {Link("alias", "z.txt"), {"z.txt", "last\n"}}, true},
      {"a link between files", {{"a.txt", "first\n"}, Link("alias", "a.txt"), {"z.txt", "last\n"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rar = c.unix ? BuildUnix("skip.rar", c.items) : Build("skip.rar", c.items);
    const std::string dest = parvel_test::MakeDir("skip-out");
    std::uint32_t count = 0;
    ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
    reports.clear();
    const std::int32_t result = adapter.ExtractItems(
        {.path = rar, .destination = dest, .recurse = true, .overwriteMode = OverwriteMode::Overwrite});
    // The result may be 0 or the code of a skipped item, depending on the case and the format.
    // This code is excluded because it is the one given when the items further on cannot be
    // reached.
    EXPECT_NE(result, kRarBadArchive);
    ASSERT_TRUE(fs::exists(dest + "/z.txt"));
    EXPECT_EQ(ReadFile(dest + "/z.txt"), "last\n");
    // Collected only to be printed with a failing check, so that the reader sees what the adapter
    // reported.
    std::string notes;
    for (const auto& r : reports) notes += std::to_string(r.code) + " " + r.text + "\n";
    SCOPED_TRACE(notes);
    // A failure must not be silent: whenever the result is not 0, at least one note has to name a
    // skipped item.
    if (result != 0) {
      EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                              [](const Reported& r) { return r.text.rfind("Skipping '", 0) == 0; }));
    }
  }
}

// A set of two volumes whose second holds only the last bytes of an item: it reads whole. Without the
// second volume the first still lists; the item that goes on fails by the volume it needs, and the
// items before it are extracted.
TEST_P(RarAdapterTest, AVolumeSetWithASmallLastVolumeAndWithoutIt) {
  std::string numbers;
  // Lines of two to five bytes: 20 + 270 + 3600 + 5005 = 8895 bytes in all. The split below is
  // therefore given as 8855, 40 bytes before the end of the data.
  for (int i = 0; i <= 2000; ++i) numbers += std::to_string(i) + "\n";
  std::vector<rar_test::Item> items = {{"a.txt", "alpha\n"}, {"seq.txt", numbers}};
  const std::vector<std::string> volumes = rar_test::StoredVolumes(GetParam(), items, numbers.size() - 40);
  const std::string first = parvel_test::ScratchDir() + "/set.part1.rar";
  const std::string second = parvel_test::ScratchDir() + "/set.part2.rar";
  WriteFile(first, volumes[0]);
  WriteFile(second, volumes[1]);
  // The item that runs on into the second volume is counted once, not once for each part.
  OpenedListing(adapter, first, 2);
  EXPECT_EQ(adapter.TestArchive(first), 0);
  const std::string whole = parvel_test::MakeDir("set-whole");
  EXPECT_EQ(adapter.ExtractItems({.path = first, .destination = whole, .overwriteMode = OverwriteMode::Overwrite}), 0);
  EXPECT_EQ(ReadFile(whole + "/seq.txt"), numbers);

  fs::remove(second);
  const ArchiveItemVector listed = OpenedListing(adapter, first, 2);
  ASSERT_EQ(listed.size(), 2u);
  // The size listed is that of the whole item, although the volume with its last bytes is gone.
  EXPECT_EQ(listed[1].uncompressedSize, numbers.size());
  const std::string failure = "Skipping 'seq.txt': needs the next volume set.part2.rar";
  reports.clear();
  EXPECT_EQ(adapter.TestArchive(first), kRarMissingVolume);
  // The note names the missing volume by its file name alone, without the folder, as derived from
  // the name of the first volume.
  EXPECT_TRUE(Reported292(failure));
  reports.clear();
  const std::string part = parvel_test::MakeDir("set-part");
  EXPECT_EQ(adapter.ExtractItems({.path = first, .destination = part, .overwriteMode = OverwriteMode::Overwrite}),
            kRarMissingVolume);
  EXPECT_TRUE(Reported292(failure));
  EXPECT_EQ(ReadFile(part + "/a.txt"), "alpha\n");
  // The part that the first volume does hold must not be left behind as if it were the file.
  EXPECT_FALSE(fs::exists(part + "/seq.txt"));
}

// A set whose volumes end between items, as their end blocks say more follow: every volume is listed,
// tested and extracted. Without its last volume the items before it are read, and the set names the
// volume it could not open, in the test and the extraction.
TEST_P(RarAdapterTest, AVolumeSetCutBetweenItemsIsReadWhole) {
  const std::vector<std::vector<rar_test::Item>> volumes = {
      {{"a.txt", "alpha\n"}, {"b.txt", "bravo\n"}}, {{"c.txt", "charlie\n"}}, {{"d.txt", "delta\n"}}};
  // Here no item runs across a border, so no item header tells that another volume follows. Only
  // the end block of each volume does, and an adapter that ignored it would stop after b.txt.
  const std::vector<std::string> bytes = rar_test::StoredVolumesOfWholeItems(GetParam(), volumes);
  const std::string dir = parvel_test::MakeDir("between");
  for (std::size_t i = 0; i < bytes.size(); ++i)
    WriteFile(dir + "/cut.part" + std::to_string(i + 1) + ".rar", bytes[i]);
  const std::string first = dir + "/cut.part1.rar";
  // Two, one and one items in the three volumes make four, reached by opening the first volume
  // alone.
  OpenedListing(adapter, first, 4);
  EXPECT_EQ(adapter.TestArchive(first), 0);
  const std::string whole = parvel_test::MakeDir("between-whole");
  EXPECT_EQ(adapter.ExtractItems({.path = first, .destination = whole, .overwriteMode = OverwriteMode::Overwrite}), 0);
  for (const auto& volume : volumes)
    for (const auto& item : volume) EXPECT_EQ(ReadFile(whole + "/" + item.name), item.data) << item.name;

  fs::remove(dir + "/cut.part3.rar");
  // Opening and listing still succeed and give the three items that can be read; the missing
  // volume is an error only for the test and the extraction.
  OpenedListing(adapter, first, 3);
  // The items in the missing volume cannot be named, so the note names the volume instead.
  const std::string unread = "Skipping the items from cut.part3.rar on: the volume cannot be opened";
  reports.clear();
  EXPECT_EQ(adapter.TestArchive(first), kRarMissingVolume);
  EXPECT_TRUE(Reported292(unread));
  reports.clear();
  const std::string part = parvel_test::MakeDir("between-part");
  EXPECT_EQ(adapter.ExtractItems({.path = first, .destination = part, .overwriteMode = OverwriteMode::Overwrite}),
            kRarMissingVolume);
  EXPECT_TRUE(Reported292(unread));
  EXPECT_EQ(ReadFile(part + "/c.txt"), "charlie\n");
}

// A set whose last item is a stored ZIP ends the way a ZIP does; it is still read as the RAR it is.
TEST_P(RarAdapterTest, AVolumeSetEndingInAZipIsReadAsRar) {
  // The 4 signature bytes and 18 zero bytes form the 22-byte end record of a ZIP without entries
  // or comment. Software that looks for a ZIP by its end would find one here.
  const std::string zip = std::string(1000, 'z') + std::string("PK\x05\x06", 4) + std::string(18, '\0');
  // The cut after 10 bytes leaves the end record in the second volume, at the tail of the set.
  const std::vector<std::string> volumes = rar_test::StoredVolumes(GetParam(), {{"empty.zip", zip}}, 10);
  const std::string first = parvel_test::ScratchDir() + "/zipped.part1.rar";
  WriteFile(first, volumes[0]);
  WriteFile(parvel_test::ScratchDir() + "/zipped.part2.rar", volumes[1]);
  EXPECT_EQ(adapter.ExtractItems({.path = first, .destination = out, .overwriteMode = OverwriteMode::Overwrite}), 0);
  EXPECT_EQ(ReadFile(out + "/empty.zip"), zip);
}

// A RAR 4 file header straight after the signature, the main header missing, is an archive: its item
// lists, tests and extracts as libarchive reads it. The signature with nothing but an end block stays
// no archive.
TEST(RarAdapterRar4, AFileHeaderWithoutTheMainHeaderIsAnArchive) {
  const std::string whole = rar_test::StoredRar4({{"a.txt", "alpha\n"}});
  const std::string path = parvel_test::ScratchDir() + "/no-main.rar";
  // Keeps the 7 signature bytes and leaves out the 13 bytes of the main header, so the file header
  // follows directly.
  WriteFile(path, whole.substr(0, 7) + whole.substr(7 + 13));
  CRarAdapter adapter;
  const ArchiveItemVector items = OpenedListing(adapter, path, 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Name(), "a.txt");
  EXPECT_EQ(adapter.TestArchive(path), 0);
  const std::string out = parvel_test::MakeDir("no-main-out");
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha\n");
  const std::string bare = parvel_test::ScratchDir() + "/bare.rar";
  // The signature and the last 7 bytes, which are the end block. With no main header and no file
  // header there is nothing to show that this is an archive, unlike the empty archives above,
  // which open with 0.
  WriteFile(bare, whole.substr(0, 7) + whole.substr(whole.size() - 7));
  std::uint32_t count = 0;
  EXPECT_EQ(adapter.OpenArchive(bare, count), 1);
}

// Where libarchive can read no further (a block of a type it does not know) while our walk reads on,
// every item after it is named as not extracted, in the test too; the item before it is written.
TEST(RarAdapterRar4, ItemsLibarchiveCannotReachAreNamed) {
  rar_test::Item unknown("", "xx");
  unknown.blockType = 0x80;
  const std::string path = parvel_test::ScratchDir() + "/unknown-block.rar";
  WriteFile(path, rar_test::StoredRar4({{"a.txt", "alpha"}, unknown, {"b.txt", "beta"}, {"c.txt", "gamma"}}));
  CRarAdapter adapter;
  adapter.SetCallback(Record);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(path, count), 0);
  // The unknown block is stepped over and not counted, which leaves the three files.
  EXPECT_EQ(count, 3u);
  const std::string reason = RarResultText(kRarBadArchive);
  // Picks the skip notes in the order they came. Comparing the whole list shows that a.txt is not
  // named and that no item is named twice.
  const auto notes = [] {
    std::vector<std::string> found;
    for (const auto& r : reports)
      if (r.text.rfind("Skipping '", 0) == 0) found.push_back(r.text);
    return found;
  };
  const std::vector<std::string> expected = {"Skipping 'b.txt': " + reason, "Skipping 'c.txt': " + reason};
  reports.clear();
  EXPECT_EQ(adapter.TestArchive(path), kRarBadArchive);
  EXPECT_EQ(notes(), expected);
  reports.clear();
  const std::string out = parvel_test::MakeDir("unknown-block-out");
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}),
            kRarBadArchive);
  EXPECT_EQ(notes(), expected);
  EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(out + "/b.txt"));
}

// The generator makes the test names end in Rar4 or Rar5 instead of an index, so a failure shows
// its format.
INSTANTIATE_TEST_SUITE_P(BothFormats, RarAdapterTest, ::testing::Values(4, 5),
                         [](const auto& info) { return "Rar" + std::to_string(info.param); });

// RAR 5's other kinds of link: hard links and copies of an item extracted before, Windows links whose
// separators are "\", junctions (always absolute).
TEST(RarAdapterLinks, EveryKindOfRar5Link) {
  using rar_test::Link;
  const std::string rar = parvel_test::ScratchDir() + "/repeat.rar";
  // The last argument of Link selects the kind: 4 a hard link, 5 a copy, 2 a Windows link, 3 a
  // junction. Hard links and copies refer to an item by its name in the archive, so docs/fine.txt
  // has to come first.
  WriteFile(rar, rar_test::StoredRar5({{"docs/fine.txt", "fine\n"},
                                       Link("hard", "docs/fine.txt", 4),
                                       Link("copy", "docs/fine.txt", 5),
                                       Link("stray", "../outside.txt", 4),
                                       Link("missing", "nothere.txt", 4),
                                       Link("win", "docs\\fine.txt", 2),
                                       Link("junction", "\\??\\C:\\Windows", 3),
                                       {"after.txt", "after\n"}}));
  // A real file stands outside the destination, so that the stray link has something to point at
  // and is refused for where it leads, not because its target is missing.
  WriteFile(parvel_test::ScratchDir() + "/outside.txt", "not ours");
  const std::string out = parvel_test::MakeDir("repeat-out");
  CRarAdapter adapter;
  adapter.SetCallback(Record);
  reports.clear();
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
  EXPECT_EQ(adapter.TestArchive(rar), 0);
  EXPECT_EQ(
      adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      safefs::kResultLeavesDestination);
  // equivalent compares the identity of the files, not their content: the hard link must be the
  // same file, while the copy below must be a separate one with equal bytes.
  EXPECT_TRUE(fs::equivalent(out + "/hard", out + "/docs/fine.txt"));
  EXPECT_EQ(ReadFile(out + "/copy"), "fine\n");
  EXPECT_FALSE(fs::equivalent(out + "/copy", out + "/docs/fine.txt"));
  EXPECT_FALSE(fs::exists(out + "/stray"));
  EXPECT_FALSE(fs::exists(out + "/missing"));
  EXPECT_TRUE(Reported292("Skipping unsafe item 'stray'..."));
  // A source that is merely absent gets the plain note; the word "unsafe" is kept for a link that
  // would lead outside.
  EXPECT_TRUE(Reported292("Skipping 'missing'..."));
  EXPECT_EQ(fs::read_symlink(out + "/win"), "docs/fine.txt");
  EXPECT_FALSE(fs::exists(fs::symlink_status(out + "/junction")));
  EXPECT_EQ(ReadFile(out + "/after.txt"), "after\n");
}

// Names are taken from our own header walk whatever the caller's locale (libarchive converts its
// names to it): non-ASCII names in the C locale, the byte name where the Unicode one is cut short, a
// legacy Latin-1 name, and an older version of a
// RAR 5 file, which stands beside the current one as "name;n".
TEST(RarAdapterNames, TheSameInEveryLocale) {
  rar_test::Item unicode("?.txt", "unicode\n");
  // The length is passed because the bytes contain zeros; without it the string would end at the
  // first one and be empty.
  unicode.unicodeName = std::string("\x00\x00\xE9.tx\x00t", 8);  // low bytes of "\u00E9.txt"
  rar_test::Item cut("cut.txt", "cut\n");
  cut.unicodeName = std::string("\x00", 1);  // the high byte alone: nothing decodes
  rar_test::Item older("a.txt", "older\n");
  // The version number becomes part of the listed name, "a.txt;1", so the older file does not
  // collide with the current a.txt.
  older.version = 1;
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> files;  // name, data
  } cases[] = {
      {"rar4 unicode name",
       rar_test::StoredRar4({unicode, {"z.txt", "last\n"}}),
       {{"\u00E9.txt", "unicode\n"}, {"z.txt", "last\n"}}},
      {"rar4 unicode name cut short",
       rar_test::StoredRar4({cut, {"z.txt", "last\n"}}),
       {{"cut.txt", "cut\n"}, {"z.txt", "last\n"}}},
      {"rar4 latin-1 name",
       rar_test::StoredRar4({{"caf\xE9.txt", "latin\n"}, {"z.txt", "last\n"}}),
       {{"caf\u00E9.txt", "latin\n"}, {"z.txt", "last\n"}}},
      {"rar5 versions and utf-8",
       rar_test::StoredRar5({older, {"a.txt", "current\n"}, {"\u00FC/\u00E9.txt", "utf8\n"}}),
       {{"a.txt;1", "older\n"}, {"a.txt", "current\n"}, {"\u00FC/\u00E9.txt", "utf8\n"}}},
  };
  CRarAdapter adapter;
  // Each case runs in both locales against the same expected names, so a name that passed through
  // the locale's conversion would differ in one of them.
  for (const char* locale : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + locale);
      const std::string rar = parvel_test::ScratchDir() + "/names.rar";
      WriteFile(rar, c.bytes);
      std::uint32_t count = 0;
      ASSERT_EQ(adapter.OpenArchive(rar, count), 0);
      ArchiveItemVector items;
      ASSERT_EQ(adapter.ListItems(rar, items, count), 0);
      std::vector<std::string> names;
      for (const auto& item : items) names.emplace_back(item.Name());
      std::vector<std::string> expected;
      for (const auto& file : c.files) expected.push_back(file.first);
      // Compares the whole list, so the order and the number of the items are checked together
      // with the names.
      EXPECT_EQ(names, expected);
      EXPECT_EQ(adapter.TestArchive(rar), 0);
      const std::string out = parvel_test::MakeDir("names-out");
      EXPECT_EQ(
          adapter.ExtractItems({.path = rar, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
          0);
      for (const auto& [name, data] : c.files) EXPECT_EQ(ReadFile(out + "/" + name), data) << name;
    }
  }
  // The locale belongs to the process; going back to "C" keeps later tests from running under
  // C.UTF-8.
  std::setlocale(LC_ALL, "C");
}

// A library that serves headers from a table and records what it was asked to do.
struct ScriptedLibrary {
  static std::vector<RARHeaderDataEx> headers;
  static std::size_t next;
  static std::vector<int> operations;
  static UNRARCALLBACK callback;
  static std::intptr_t user;
  static std::vector<std::string> passwords;

  static RarHandle Open(RAROpenArchiveDataEx* data) {
    // Each opening starts the table again, so one adapter can list and test the same headers in
    // turn.
    next = 0;
    data->OpenResult = 0;
    // Any pointer that is not null serves as a handle here; the functions below ignore it.
    return &next;
  }
  static int Close(RarHandle) { return 0; }
  static int Read(RarHandle, RARHeaderDataEx* header) {
    // Tells the adapter that the walk is complete, in the same way as a library that has no more
    // headers.
    if (next >= headers.size()) return kRarEndArchive;
    *header = headers[next++];
    return 0;
  }
  static int Process(RarHandle, int operation, const char*, const char*) {
    operations.push_back(operation);
    // The item meant is the one read last, headers[next - 1], so a header must have been read
    // before. Skipping asks for no password, which lets a listing pass encrypted items without a
    // question.
    if (operation != RAR_SKIP && (headers[next - 1].Flags & 0x04)) {
      // Filled with zeros, so an answer shorter than the buffer still ends in a zero when it is
      // read back as a string.
      char buffer[64] = {};
      // Calls the adapter back as the library would, with the buffer's address and its size of 64.
      // A negative answer means that the user gave no password. The callback must have been set
      // before an encrypted item is processed.
      if (callback(UCM_NEEDPASSWORD, user, reinterpret_cast<std::intptr_t>(buffer), sizeof buffer) < 0)
        return kRarMissingPassword;
      passwords.emplace_back(buffer);
    }
    return 0;
  }
  static void SetCallback(RarHandle, UNRARCALLBACK cb, std::intptr_t userData) {
    callback = cb;
    user = userData;
  }
};
std::vector<RARHeaderDataEx> ScriptedLibrary::headers;
std::size_t ScriptedLibrary::next = 0;
std::vector<int> ScriptedLibrary::operations;
UNRARCALLBACK ScriptedLibrary::callback = nullptr;
std::intptr_t ScriptedLibrary::user = 0;
std::vector<std::string> ScriptedLibrary::passwords;

// The name is copied without a length check and has to fit into FileName. Sizes of 40 packed and
// 100 unpacked bytes give a ratio that is easy to recognise, 40.0 percent.
RARHeaderDataEx Header(const char* name, std::uint32_t method, std::uint32_t flags = 0) {
  RARHeaderDataEx header;
  std::strcpy(header.FileName, name);
  header.Method = method;
  header.Flags = flags;
  header.FileAttr = 0x20;
  header.PackSize = 40;
  header.UnpSize = 100;
  return header;
}

TEST(RarAdapterLogic, MethodTextsAndOnePasswordPerOperation) {
  // The method is given as a character, '5' and not the number 5. Method '9' has no text and must
  // list as empty. Flag 0x04 makes the second and third items ask for a password.
  ScriptedLibrary::headers = {Header("a", '5'), Header("b", '3', 0x04), Header("c", '9', 0x04)};
  ScriptedLibrary::operations.clear();
  ScriptedLibrary::passwords.clear();
  // The functions are matched by position, so they have to stand in the order of the fields of
  // RarLibraryExports.
  CRarAdapter adapter(RarLibraryExports{&ScriptedLibrary::Open, &ScriptedLibrary::Close, &ScriptedLibrary::Read,
                                        &ScriptedLibrary::Process, &ScriptedLibrary::SetCallback});
  adapter.SetCallback(Record);
  reports.clear();
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive("x.rar", count), 0);
  ArchiveItemVector items;
  ASSERT_EQ(adapter.ListItems("x.rar", items, count), 0);
  EXPECT_EQ(items[0].MethodText(), "Best(m5)");
  EXPECT_EQ(items[1].MethodText(), "Normal(m3)");
  EXPECT_EQ(items[2].MethodText(), "");
  EXPECT_EQ(items[0].RatioText(), "40.0%");

  passwordAnswer = "s3cret";
  reports.clear();
  EXPECT_EQ(adapter.TestArchive("x.rar"), 0);
  EXPECT_EQ(Count(290), 1);
  // The library asked for both encrypted items and got the same answer twice, although the user
  // was asked once.
  EXPECT_EQ(ScriptedLibrary::passwords, (std::vector<std::string>{"s3cret", "s3cret"}));

  // A cancelled request fails the item with the library's code.
  stopAtCode = 290;
  ScriptedLibrary::passwords.clear();
  // Needs a fresh request to cancel, so it also shows that the password of the previous test run
  // was not kept.
  EXPECT_EQ(adapter.TestArchive("x.rar"), kRarMissingPassword);
  // The stop code is global and would otherwise cancel password requests in whatever runs next.
  stopAtCode = 0;
}

}  // namespace
