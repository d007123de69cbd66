/*
 * Checks the compiled-help reader against a fixture whose source files are known byte for byte,
 * and against copies of it damaged at chosen places. Extraction goes through the process-wide
 * reader found in the table of registered formats, while some tests list and test with a
 * CChmReader of their own. The callbacks are plain functions, so the answers they give and the
 * notes they gather live in globals that a test sets or clears before the call. A callback stored
 * in the shared reader would stay there for later tests, which is why each test that sets one puts
 * nullptr back.
 */
#include "engine/formats/chm/chm_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/chmkit/chm_test_fixture.h"
#include "platform/safefs/safe_destination.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using chm_test::Fixture;
using chm_test::Sources;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// The one reader the engine dispatches CHM files to.
CFormatReader& EngineChmReader() {
  // The search goes through the registration table, so a missing or mistyped registration shows up
  // here, which a reader built by hand would hide.
  for (const FormatEntry& entry : RegisteredFormats()) {
    for (const auto& [extension, type] : entry.extensions) {
      if (extension == ".CHM" && type == ArchiveType::CHM) return entry.reader();
    }
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a reader must still
  // be returned; the static one outlives the reference handed out.
  ADD_FAILURE() << "no CHM format registered";
  static CChmReader fallback;
  return fallback;
}

// Names are relative to dir and keep their subfolders, so they compare directly with the expected
// sets. Folders are passed over: an empty one made by an extraction does not show.
std::set<std::string> FilesUnder(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (item.is_regular_file()) names.insert(fs::relative(item.path(), dir).string());
  }
  return names;
}

// The request keeps only a pointer to the selection, so the caller's vector must live until the
// call returns; a null selection takes every entry.
std::int32_t Extract(const std::string& archive, const std::string& destination, const ItemSelectionVector* selection,
                     bool recreateFolders, bool recurse, std::int32_t overwriteMode) {
  FormatExtractRequest request;
  request.path = archive;
  request.destination = destination;
  request.selection = selection;
  request.recreateFolders = recreateFolders;
  request.recurse = recurse;
  request.overwriteMode = overwriteMode;
  return EngineChmReader().ExtractItems(request);
}

ItemSelectionVector Selection(std::initializer_list<const char*> names) {
  ItemSelectionVector selection;
  for (const char* name : names) selection.push_back({BStr::FromUtf8(name), 0, 0});
  return selection;
}

TEST(ChmReader, ExtractsEveryCompiledFileByteForByte) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  CFormatReader& reader = EngineChmReader();
  std::uint32_t count = 0;
  ASSERT_EQ(reader.OpenArchive(Fixture(), count), 0);
  EXPECT_GT(count, Sources().size());
  const std::string bytes = ReadFile(Fixture());
  // With several chunks the reader has to cross from one to the next; a fixture with a smaller
  // directory would pass without touching that step.
  EXPECT_GT(bytes[bytes.find("ITSP") + 44], 2) << "the directory should span several chunks";
  const std::string out = MakeDir("out");
  ASSERT_EQ(Extract(Fixture(), out, nullptr, true, true, 0), 0);
  for (const auto& [name, bytes] : Sources()) {
    // Compared inside EXPECT_TRUE, so a mismatch prints the name and not the contents of both
    // files.
    EXPECT_TRUE(ReadFile(out + "/" + name) == bytes) << name;
  }
  // The help format's own files come out too; its storage and folder entries never do.
  const std::set<std::string> written = FilesUnder(out);
  EXPECT_TRUE(written.count("#SYSTEM"));
  for (const std::string& name : written) EXPECT_EQ(name.find("::"), std::string::npos) << name;
  EXPECT_EQ(reader.TestArchive(Fixture()), 0);
}

// Returns 1 at the second FoundItem report and 0 at every other call. Reports of other codes are
// not counted, as && stops before ++seen. The counter is a static that nothing resets, so it can
// stop one listing in the life of the process.
std::int32_t StopAtSecond(std::uint32_t code, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                          std::string*, std::string*, std::int32_t*) {
  static int seen = 0;
  return code == OperationCode::FoundItem && ++seen == 2 ? 1 : 0;
}

TEST(ChmReader, ListsEntriesWithTheirSizesAndTheLastListingsStatistics) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  CChmReader reader;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(reader.ListItems(Fixture(), items, count), 0);
  EXPECT_GT(count, items.size());  // storage entries are counted, not listed
  std::map<std::string, const ArchiveItemRecord*> byName;
  // The map holds pointers into items, so items must not grow or move while byName is in use; the
  // later listing goes into a vector of its own.
  for (const auto& item : items) byName[std::string(item.Name())] = &item;
  for (const char* name : {"index.html", "topics/", "topics/b.html", "manual.txt", "#SYSTEM"}) {
    EXPECT_TRUE(byName.count(name)) << name;
  }
  for (const auto& [name, item] : byName) EXPECT_EQ(name.find("::DataSpace/"), std::string::npos);
  const ArchiveItemRecord& small = *byName.at("topics/b.html");
  EXPECT_EQ(small.uncompressedSize, Sources().at("topics/b.html").size());
  // The ratio of a larger entry comes from a random source, so the exact text is checked on this
  // small one and manual.txt gets only an upper bound.
  EXPECT_EQ(small.RatioText(), "100.0%");
  EXPECT_EQ(small.MethodText(), "-lzx-");
  EXPECT_EQ(small.AttributesText(), "a------");
  EXPECT_LE(byName.at("manual.txt")->compressedSize, byName.at("manual.txt")->uncompressedSize);

  ArchiveInfoRecord info;
  // Starts non-empty, so the check below can tell a comment that was cleared from one that was
  // left alone.
  std::string comment = "x";
  ASSERT_EQ(reader.GetArchiveInfo(Fixture(), info, comment), 0);
  EXPECT_EQ(info.fileCount, count);
  EXPECT_EQ(info.folderCount, 2u);
  EXPECT_EQ(info.lowestVersionNeeded, 16);
  EXPECT_TRUE(comment.empty());

  reader.SetCallback(&StopAtSecond);
  ArchiveItemVector stopped;
  // Stopping is no failure for a listing: the result stays 0. The entry whose report was answered
  // with 1 is not appended, which leaves just the first.
  EXPECT_EQ(reader.ListItems(Fixture(), stopped, count), 0);
  EXPECT_EQ(stopped.size(), 1u);
}

// The set in written is exact, so a case fails on an extra file as well as on a missing one.
struct SelectionCase {
  const char* name;
  ItemSelectionVector selection;
  bool recreateFolders;
  bool recurse;
  std::set<std::string> written;
};

TEST(ChmReader, ExtractsTheSelectedEntriesOnly) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const SelectionCase cases[] = {
      {"one item", Selection({"topics/b.html"}), true, false, {"topics/b.html"}},
      {"without folders", Selection({"topics/deeper/c.htm"}), false, false, {"c.htm"}},
      {"ignoring case", Selection({"INDEX.HTML"}), true, false, {"index.html"}},
      {"pattern in the top folder", Selection({"*.html"}), true, false, {"index.html"}},
      {"pattern in every folder",
       Selection({"*.htm*"}),
       true,
       true,
       {"index.html", "topics/b.html", "topics/deeper/c.htm"}},
  };
  // Each case extracts into a folder of its own, since files left by one would count as written by
  // the next.
  for (const SelectionCase& c : cases) {
    const std::string out = MakeDir(std::string("sel-") + c.name);
    EXPECT_EQ(Extract(Fixture(), out, &c.selection, c.recreateFolders, c.recurse, 0), 0) << c.name;
    EXPECT_EQ(FilesUnder(out), c.written) << c.name;
  }
  // A selection that matches nothing is an error, unlike a null one, which takes every entry.
  const ItemSelectionVector none = Selection({"nothing.html"});
  EXPECT_EQ(Extract(Fixture(), MakeDir("sel-none"), &none, true, true, 0), -1);
}

std::int32_t g_answer = 0;
std::int32_t g_result = 0;
// Only the overwrite question gets g_answer, while g_result goes back for every code. In the
// "asked, stop" case the returned 1 therefore wins over the Yes given with it.
std::int32_t Answer(std::uint32_t code, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                    std::string*, std::string*, std::int32_t* answer) {
  if (code == OperationCode::EngineOverwrite) *answer = g_answer;
  return g_result;
}

// Mode 0 asks, so answer and callbackResult decide there; modes 1, 2 and 3 leave both at 0. The
// replaced flag is needed because the result alone does not tell skipping from overwriting: both
// give 0.
struct OverwriteCase {
  const char* name;
  std::int32_t mode;
  std::int32_t answer;
  std::int32_t callbackResult;
  std::int32_t expected;
  bool replaced;
};

TEST(ChmReader, ExistingTargetsFollowTheOverwriteMode) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const OverwriteCase cases[] = {
      {"skip", 2, 0, 0, 0, false},
      {"overwrite", 3, 0, 0, 0, true},
      {"silent", 1, 0, 0, 0, true},
      {"asked, yes", 0, OperationAnswer::Yes, 0, 0, true},
      {"asked, no", 0, OperationAnswer::No, 0, 0, false},
      {"asked, cancel", 0, OperationAnswer::Cancel, 0, -1, false},
      {"asked, stop", 0, OperationAnswer::Yes, 1, -1, false},
  };
  const ItemSelectionVector selection = Selection({"index.html"});
  for (const OverwriteCase& c : cases) {
    const std::string out = MakeDir(std::string("ow-") + c.name);
    // The planted text differs from the fixture's topic, so reading "old" back shows that the file
    // was left alone.
    WriteFile(out + "/index.html", "old");
    g_answer = c.answer;
    g_result = c.callbackResult;
    EngineChmReader().SetCallback(&Answer);
    EXPECT_EQ(Extract(Fixture(), out, &selection, true, false, c.mode), c.expected) << c.name;
    EXPECT_EQ(ReadFile(out + "/index.html") != "old", c.replaced) << c.name;
    EngineChmReader().SetCallback(nullptr);
  }
}

// The notes of entries that were not written.
std::vector<std::string> g_notes;
// Calling rfind with position 0 tests for a prefix, so other texts sent under the same code are
// left out. The null check comes first because a std::string cannot be built from a null pointer.
// Returning 0 lets the operation go on, so one run can gather several notes.
std::int32_t Note(std::uint32_t code, const char* text, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                  std::string*, std::string*, std::int32_t*) {
  if (code == OperationCode::ItemAndTotal && text && std::string(text).rfind("Skipping '", 0) == 0)
    g_notes.emplace_back(text);
  return 0;
}

// The name goes into the folder, so copies made under different names do not overwrite each other.
std::string WriteCopy(const std::string& name, const std::string& bytes) {
  const std::string path = MakeDir("damaged-" + name) + "/help.chm";
  WriteFile(path, bytes);
  return path;
}

// A copy of the fixture with one text of it replaced.
std::string Replaced(const std::string& name, const std::string& find, const std::string& replace) {
  // Only the first occurrence is replaced. Callers pass a replacement of the same length, since
  // another length would shift the bytes behind it and damage more than the text. A text that is
  // not found is reported, and an unchanged copy is still written.
  std::string bytes = ReadFile(Fixture());
  const auto at = bytes.find(find);
  EXPECT_NE(at, std::string::npos) << name;
  if (at != std::string::npos) bytes.replace(at, find.size(), replace);
  return WriteCopy(name, bytes);
}

// A copy of the fixture in which one number (0 section, 1 offset, 2 length) of a directory entry
// takes the largest value of the same width.
std::string Enlarged(const std::string& name, const std::string& entry, int field) {
  // A directory entry is one length byte, the name, then the three numbers. Each number is written
  // in groups of seven bits, with the high bit set on all its bytes but the last.
  std::string bytes = ReadFile(Fixture());
  // Searching with the length byte in front pins the match to a directory entry: for "/index.html"
  // that is 0x0B and then the 11 characters.
  auto at = bytes.find(static_cast<char>(entry.size()) + entry);
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return WriteCopy(name, bytes);
  at += 1 + entry.size();
  // Passes over the numbers before the wanted one: the bytes with the high bit set, then the one
  // without it that ends the number.
  for (int i = 0; i < field; ++i) {
    while (bytes[at] & 0x80) ++at;
    ++at;
  }
  // The number keeps its width, so no later byte moves. A single byte becomes 7F, which is 127;
  // two bytes become FF 7F, which is 16383.
  for (; bytes[at] & 0x80; ++at) bytes[at] = '\xFF';
  bytes[at] = 0x7F;
  return WriteCopy(name, bytes);
}

struct DamageCase {
  const char* name;
  std::string path;
  std::int32_t test;   // result of a test
  std::size_t listed;  // 0: lists nothing; 1: lists the entries
};

TEST(ChmReader, DamagedFilesFailInsteadOfGivingWrongBytes) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const std::string good = ReadFile(Fixture());
  const std::string dir = MakeDir("damaged");
  // The cut at 60% leaves the directory readable, as the expected listing shows, and takes away
  // content only needed for decoding.
  WriteFile(dir + "/truncated.chm", good.substr(0, good.size() * 6 / 10));
  WriteFile(dir + "/text.chm", "just some text, not a help file\n");
  WriteFile(dir + "/empty.chm", "");
  std::string window3 = good;
  window3[window3.find("LZXC") + 12] = 3;  // window code 3
  WriteFile(dir + "/window3.chm", window3);
  // The first test reads the low byte of the chunk count at 44; three bytes on lies the top byte
  // of that little-endian number, so 0x7F there makes it at least 2130706432.
  std::string chunks = good;
  chunks[chunks.find("ITSP") + 44 + 3] = 0x7F;  // a directory far larger than the file
  WriteFile(dir + "/chunks.chm", chunks);

  // A test gives -1 where the directory can be read but some content cannot, and 1 where there is
  // nothing to list.
  const DamageCase cases[] = {
      {"content cut short", dir + "/truncated.chm", -1, 1},
      {"window code 3", dir + "/window3.chm", -1, 1},
      {"no reset table", Replaced("reset", "ResetTable", "ResetTablf"), -1, 1},
      {"no control data", Replaced("control", "ControlData", "ControlDatb"), -1, 1},
      {"section out of range", Enlarged("section", "/index.html", 0), -1, 1},
      {"offset past its section", Enlarged("offset", "/topics/b.html", 1), -1, 1},
      {"length past its section", Enlarged("length", "/manual.txt", 2), -1, 1},
      {"directory larger than the file", dir + "/chunks.chm", 1, 0},
      {"plain text", dir + "/text.chm", 1, 0},
      {"empty file", dir + "/empty.chm", 1, 0},
  };
  // One reader takes all the files in turn, so each case also meets the state left by the one
  // before.
  CChmReader reader;
  for (const DamageCase& c : cases) {
    std::uint32_t count = 99;
    EXPECT_EQ(reader.OpenArchive(c.path, count), 0) << c.name;  // any readable file is taken
    ArchiveItemVector items;
    EXPECT_EQ(reader.ListItems(c.path, items, count), 0) << c.name;
    // The listed field is compared as a yes or no: 1 stands for one entry or more, not for exactly
    // one.
    EXPECT_EQ(items.empty(), c.listed == 0) << c.name;
    EXPECT_EQ(reader.TestArchive(c.path), c.test) << c.name;
    const std::string out = MakeDir(std::string("out-") + c.name);
    // Any result but 0 will do, so a case pins the code of a test and not that of an extraction.
    EXPECT_NE(Extract(c.path, out, nullptr, true, true, 0), 0) << c.name;
  }
  // One damaged entry fails alone: the others are still written.
  const std::string out = MakeDir("out-one-damaged");
  // Only the section number of index.html is raised; the entries of the other topics are as in the
  // fixture, so their content can still be found.
  EXPECT_NE(Extract(Enlarged("one", "/index.html", 0), out, nullptr, true, true, 0), 0);
  EXPECT_FALSE(fs::exists(out + "/index.html"));
  EXPECT_EQ(ReadFile(out + "/manual.txt"), Sources().at("manual.txt"));
  std::uint32_t count = 0;
  ArchiveItemVector items;
  // A missing file gives -1 from opening and listing but 1 from a test, the same 1 as a file in
  // which nothing can be listed.
  EXPECT_EQ(reader.OpenArchive(dir + "/missing.chm", count), -1);
  EXPECT_EQ(reader.ListItems(dir + "/missing.chm", items, count), -1);
  EXPECT_EQ(reader.TestArchive(dir + "/missing.chm"), 1);
}

TEST(ChmReader, NamesThatWouldLeaveTheDestinationAreRefused) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  // "/index.html" renamed in the directory to a name of the same length that climbs out.
  const std::string path = Replaced("climb", "\x0b/index.html", "\x0b/../xy.html");
  // The destination lies one level below root, so a name that climbs one step would land in root,
  // where the test can look for it.
  const std::string root = MakeDir("climb-root");
  const std::string out = root + "/dest";
  fs::create_directories(out);
  g_notes.clear();
  EngineChmReader().SetCallback(&Note);
  // The refusal of one entry decides the result, although the others are extracted.
  EXPECT_EQ(Extract(path, out, nullptr, true, true, 0), safefs::kResultLeavesDestination);
  EngineChmReader().SetCallback(nullptr);
  EXPECT_FALSE(fs::exists(root + "/xy.html"));
  EXPECT_TRUE(ReadFile(out + "/topics/b.html") == Sources().at("topics/b.html"));  // the rest is written
  EXPECT_EQ(g_notes, (std::vector<std::string>{"Skipping '../xy.html': it would be written outside the destination"}));
}

// A directory name off the root is listed whole and refused by name in a test and an extraction;
// the other topics are still written.
TEST(ChmReader, ANameOffTheRootIsListedAndRefusedByName) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  // The new name has the 11 characters that \x0b announces, so the entry stays well formed. The
  // escape ends before the x, which is no hexadecimal digit.
  const std::string path = Replaced("off-root", "\x0b/index.html", "\x0bxindex.html");
  CFormatReader& reader = EngineChmReader();
  std::uint32_t count = 0;
  ArchiveItemVector items;
  ASSERT_EQ(reader.ListItems(path, items, count), 0);
  std::set<std::string> names;
  for (const ArchiveItemRecord& item : items) names.insert(item.Name());
  EXPECT_TRUE(names.count("xindex.html")) << "listed as it is stored";
  // A stored "/index.html" is listed without its slash. If the first character were dropped
  // unseen, "xindex.html" would turn up under this name.
  EXPECT_FALSE(names.count("index.html"));
  const std::vector<std::string> refused{"Skipping 'xindex.html': its name does not start at the help file's root"};
  g_notes.clear();
  reader.SetCallback(&Note);
  EXPECT_EQ(reader.TestArchive(path), 1);
  EXPECT_EQ(g_notes, refused);
  // Cleared again, or the note of the test would be counted with that of the extraction.
  g_notes.clear();
  const std::string out = MakeDir("off-root-out");
  EXPECT_EQ(Extract(path, out, nullptr, true, true, 0), 1);
  reader.SetCallback(nullptr);
  EXPECT_EQ(g_notes, refused);
  EXPECT_EQ(ReadFile(out + "/manual.txt"), Sources().at("manual.txt"));
  EXPECT_FALSE(fs::exists(out + "/index.html"));
}

// A topic that cannot be written, or whose folder cannot be made, is named; the others are written.
TEST(ChmReader, ATopicThatCannotBeWrittenLeavesTheRest) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const std::string out = MakeDir("blocked");
  fs::create_directories(out + "/index.html");  // a folder where the file would go
  WriteFile(out + "/topics", "a file where a folder would go");
  g_notes.clear();
  EngineChmReader().SetCallback(&Note);
  // Overwrite is asked for, so neither obstacle is passed over as an existing file to be kept.
  EXPECT_EQ(Extract(Fixture(), out, nullptr, true, true, OverwriteMode::Overwrite), 1);
  EngineChmReader().SetCallback(nullptr);
  EXPECT_EQ(ReadFile(out + "/manual.txt"), Sources().at("manual.txt"));
  // The set sorts the notes whatever order the entries came in, so the one for index.html stands
  // before the two for topics.
  std::set<std::string> notes(g_notes.begin(), g_notes.end());
  // This has to be an ASSERT: without any notes, begin() below could not be dereferenced.
  ASSERT_EQ(notes.size(), 3u);
  // Only the start of this note is compared; what follows the fixed words is left open.
  EXPECT_EQ(notes.begin()->rfind("Skipping 'index.html': the file cannot be written", 0), 0u) << *notes.begin();
  notes.erase(notes.begin());
  EXPECT_EQ(notes,
            (std::set<std::string>{"Skipping 'topics/b.html': its folder cannot be made (Not a directory)",
                                   "Skipping 'topics/deeper/c.htm': its folder cannot be made (Not a directory)"}));
}

}  // namespace
