// What every format promises through libParvelEngine.so, format by format: the information call
// reports the archive it is asked about, never the one listed last, and lists nothing to the host; a
// member that would leave the destination is refused with the one result for it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "common/records/archive_records.h"
#include "common/engine/engine_loader.h"
#include "platform/safefs/safe_destination.h"
#include "engine/formats/arj/arj_test_fixtures.h"
#include "platform/cabkit/cab_test_fixtures.h"
#include "engine/formats/lha/lha_test_fixtures.h"
#include "platform/unrar/rar_test_archives.h"
#include "testing/fifo_guard.h"
#include "testing/hostile_names.h"
#include "testing/test_env.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

int g_reports = 0;

std::int32_t CountReports(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                          std::string*, std::string*, std::int32_t*) {
  ++g_reports;
  return 0;
}

// Writes the files into a fresh folder for a peer tool to pack; returns the folder.
std::string SourceFolder(const Files& files) {
  const std::string folder = parvel_test::MakeDir("src");
  for (const auto& [name, bytes] : files) WriteFile(folder + "/" + name, bytes);
  return folder;
}

std::vector<std::string> Names(const Files& files) {
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  return names;
}

void MakeRar(const std::string& archive, const Files& files) {
  std::vector<rar_test::Item> items;
  for (const auto& [name, bytes] : files) items.emplace_back(name, bytes);
  WriteFile(archive, rar_test::StoredRar5(items));
}

void MakeCab(const std::string& archive, const Files& files) { WriteFile(archive, cab_test::StoredCabinet(files)); }

void MakeLha(const std::string& archive, const Files& files) {
  std::vector<std::string> members;
  for (const auto& [name, bytes] : files) members.push_back(StoredMember(0, name, bytes));
  WriteFile(archive, LhaArchive(members));
}

void MakeArj(const std::string& archive, const Files& files) {
  ASSERT_EQ(arj_test::RunArjAdd(SourceFolder(files), archive, {}, Names(files)), 0);
}

void MakeTar(const std::string& archive, const Files& files) {
  std::vector<std::string> argv = {"bsdtar", "-cf", archive, "-C", SourceFolder(files)};
  for (const std::string& name : Names(files)) argv.push_back(name);
  ASSERT_EQ(parvel_test::RunTool(argv), 0);
}

void MakeChm(const std::string& archive, const Files& files) {
  const std::string folder = SourceFolder(files);
  std::string project = "[OPTIONS]\nCompiled file=out.chm\nTitle=Help\n\n[FILES]\n";
  for (const std::string& name : Names(files)) project += name + "\n";
  WriteFile(folder + "/help.hhp", project);
  std::string output;
  ASSERT_EQ(parvel_test::RunTool({"chmcmd", "help.hhp"}, &output, folder), 0) << output;
  WriteFile(archive, ReadFile(folder + "/out.chm"));
}

struct InfoCase {
  const char* extension;
  std::int32_t type;
  std::function<void(const std::string&, const Files&)> make;
};

// Each format that lists members, with a maker of its archives.
std::vector<InfoCase> EveryListingFormat() {
  return {{".rar", ArchiveType::RAR, MakeRar}, {".cab", ArchiveType::CAB, MakeCab},
          {".lzh", ArchiveType::LZH, MakeLha}, {".arj", ArchiveType::ARJ, MakeArj},
          {".tar", ArchiveType::TAR, MakeTar}, {".chm", ArchiveType::CHM, MakeChm}};
}

const Files kMany = {{"a.txt", "alpha\n"}, {"b.txt", std::string(3000, 'b')}, {"c.html", "<html></html>\n"}};

struct Seen {
  std::uint64_t files, folders, uncompressed;
  friend bool operator==(const Seen&, const Seen&) = default;
  friend void PrintTo(const Seen& seen, std::ostream* out) {
    *out << seen.files << " files, " << seen.folders << " folders, " << seen.uncompressed << " bytes";
  }
};

TEST(FormatContract, InformationIsOfTheArchiveAskedAbout) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&CountReports);

  const Files one = {{"only.html", "<p>12345</p>\n"}};
  for (const InfoCase& c : EveryListingFormat()) {
    SCOPED_TRACE(c.extension);
    const std::string listed = parvel_test::ScratchDir() + "/listed" + c.extension;
    const std::string other = parvel_test::ScratchDir() + "/other" + c.extension;
    c.make(listed, kMany);
    c.make(other, one);
    const auto info = [&](const std::string& path) {
      ArchiveInfoRecord record;
      EXPECT_EQ(engine.GetArchiveInfo(c.type, path.c_str(), &record), 0);
      return Seen{record.fileCount, record.folderCount, record.totalUncompressedSize};
    };
    const auto listing = [&](const std::string& path) {
      std::uint32_t count = 0;
      std::int32_t type = -1;
      ASSERT_EQ(engine.OpenArchive(path.c_str(), &count, &type), 0);
      ASSERT_EQ(type, c.type);
      ArchiveItemVector items;
      ASSERT_EQ(engine.ListItems(path.c_str(), &items, &count, type), 0);
    };

    listing(other);
    const Seen ofOther = info(other);
    listing(listed);
    ASSERT_NE(info(listed), ofOther);
    g_reports = 0;
    EXPECT_EQ(info(other), ofOther);
    EXPECT_EQ(g_reports, 0) << "the information call lists nothing to the host";
    // The listed file replaced since its listing is read again.
    WriteFile(listed, ReadFile(other));
    EXPECT_EQ(info(listed), ofOther);
  }
}

// A sound archive of the format, made and tested through the engine.
void TestsAsZero(IArchiveEngine& engine, const InfoCase& c) {
  const std::string path = parvel_test::ScratchDir() + "/sound" + c.extension;
  c.make(path, kMany);
  std::uint32_t count = 0;
  std::int32_t type = -1;
  ASSERT_EQ(engine.OpenArchive(path.c_str(), &count, &type), 0);
  EXPECT_EQ(engine.TestArchive(type, path.c_str()), 0);
}

// 0, never the -1 of a request not handled, and the same for every format.
TEST(FormatContract, ASoundArchiveTestsAsZero) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);
  for (const InfoCase& c : EveryListingFormat()) {
    SCOPED_TRACE(c.extension);
    TestsAsZero(engine, c);
  }
}

bool ArchiveLibraryLoaded() {
  void* library = ::dlopen("libarchive.so.13", RTLD_LAZY | RTLD_NOLOAD);
  if (library) ::dlclose(library);
  return library != nullptr;
}

// libarchive and the libraries it brings are loaded by the first tar or RAR read, not with the engine:
// reading the formats the engine decodes itself leaves them out, and the first tar read works.
TEST(FormatContract, LibarchiveIsLoadedByTheFirstTarReadOnly) {
  // Only a process of its own shows what the start loads (ctest runs each test alone).
  if (ArchiveLibraryLoaded()) GTEST_SKIP() << "an earlier test of this process read a tar or RAR";
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);
  EXPECT_FALSE(ArchiveLibraryLoaded()) << "loaded with the engine";
  std::vector<InfoCase> formats = EveryListingFormat();
  // The tar last, the RAR left out: every other format is read before it.
  std::erase_if(formats, [](const InfoCase& c) { return c.type == ArchiveType::RAR || c.type == ArchiveType::TAR; });
  formats.push_back({".tar", ArchiveType::TAR, MakeTar});
  for (const InfoCase& c : formats) {
    SCOPED_TRACE(c.extension);
    TestsAsZero(engine, c);
    EXPECT_EQ(ArchiveLibraryLoaded(), c.type == ArchiveType::TAR);
  }
}

// A FIFO named like an archive of any format is refused by every slot without waiting for a writer.
TEST(FormatContract, AFifoNamedLikeAnArchiveIsRefusedWithoutWaiting) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);
  std::vector<InfoCase> formats = EveryListingFormat();
  formats.push_back({".gz", ArchiveType::GZIP, nullptr});
  const std::string out = parvel_test::MakeDir("fifo-out");
  for (const InfoCase& c : formats) {
    SCOPED_TRACE(c.extension);
    const std::string fifo = parvel_test::MakeFifo(parvel_test::ScratchDir() + "/pipe" + c.extension);
    std::int32_t opened = 0, type = -1, listed = 0, tested = 0, extracted = 0;
    EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] {
      std::uint32_t count = 0;
      opened = engine.OpenArchive(fifo.c_str(), &count, &type);
      ArchiveItemVector items;
      listed = engine.ListItems(fifo.c_str(), &items, &count, c.type);
      tested = engine.TestArchive(c.type, fifo.c_str());
      extracted = engine.ExtractItems(c.type, fifo.c_str(), "*", out.c_str(), "", "", 1, 1, OverwriteMode::Overwrite);
    }));
    EXPECT_EQ(opened, -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(listed, -1);
    EXPECT_EQ(tested, -1);
    EXPECT_EQ(extracted, -1);
  }
}

// The archive with its one name replaced by another of the same length, header checks mended.
void PatchArjName(const std::string& archive, const std::string& name, const std::string& replacement) {
  std::string bytes = ReadFile(archive);
  const std::size_t header = arj_test::EntryHeaderOffset(bytes, name);
  bytes.replace(header + 4 + static_cast<std::uint8_t>(bytes[header + 4]), name.size(), replacement);
  arj_test::FixHeaderCrc(bytes, header);
  WriteFile(archive, bytes);
}

void MakeTarWithPython(const std::string& archive, const Files& files) {
  std::vector<std::string> argv = {"python3", "-c",
                                   "import io, sys, tarfile\n"
                                   "with tarfile.open(sys.argv[1], 'w') as tar:\n"
                                   "    for name, text in zip(sys.argv[2::2], sys.argv[3::2]):\n"
                                   "        info = tarfile.TarInfo(name); info.size = len(text.encode())\n"
                                   "        tar.addfile(info, io.BytesIO(text.encode()))\n",
                                   archive};
  for (const auto& [name, bytes] : files) {
    argv.push_back(name);
    argv.push_back(bytes);
  }
  ASSERT_EQ(parvel_test::RunTool(argv), 0);
}

// Opens the archive, which must be of the type, and extracts every member into out, replacing what
// stands there; *result is what the extraction returned.
void ExtractEverything(IArchiveEngine& engine, const std::string& path, std::int32_t type, const std::string& out,
                       std::int32_t* result) {
  std::uint32_t count = 0;
  std::int32_t opened = -1;
  ASSERT_EQ(engine.OpenArchive(path.c_str(), &count, &opened), 0);
  ASSERT_EQ(opened, type);
  ItemSelectionVector all;
  engine.SetSelection(&all);
  *result = engine.ExtractItems(type, path.c_str(), "*", out.c_str(), "", "", 1, 1, OverwriteMode::Overwrite);
}

// GZIP is not in the table: its one member takes the name part of its stored name only.
TEST(FormatContract, AMemberThatWouldLeaveTheDestinationGivesTheOneResult) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&CountReports);
  // The writers that cannot store "../up.txt" store "aa_up.txt", which is then renamed in place.
  const Files stored = {{"ok.txt", "fine\n"}, {"../up.txt", "climbed\n"}};
  const Files named = {{"ok.txt", "fine\n"}, {"aa_up.txt", "climbed\n"}};
  const InfoCase cases[] = {
      {".rar", ArchiveType::RAR, [&](const std::string& path, const Files&) { MakeRar(path, stored); }},
      {".cab", ArchiveType::CAB, [&](const std::string& path, const Files&) { MakeCab(path, stored); }},
      {".lzh", ArchiveType::LZH, [&](const std::string& path, const Files&) { MakeLha(path, stored); }},
      {".tar", ArchiveType::TAR, [&](const std::string& path, const Files&) { MakeTarWithPython(path, stored); }},
      {".arj", ArchiveType::ARJ,
       [&](const std::string& path, const Files&) {
         MakeArj(path, named);
         PatchArjName(path, "aa_up.txt", "../up.txt");
       }},
      {".chm", ArchiveType::CHM,
       [&](const std::string& path, const Files&) {
         MakeChm(path, named);
         std::string bytes = ReadFile(path);
         const auto at = bytes.find("\x0a/aa_up.txt");
         ASSERT_NE(at, std::string::npos);
         bytes.replace(at, 11, "\x0a/../up.txt");
         WriteFile(path, bytes);
       }},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string path = parvel_test::ScratchDir() + "/climb" + c.extension;
    c.make(path, {});
    const std::string box = parvel_test::MakeDir("box");
    const std::string out = box + "/out";
    std::int32_t result = 0;
    ASSERT_NO_FATAL_FAILURE(ExtractEverything(engine, path, c.type, out, &result));
    EXPECT_EQ(result, safefs::kResultLeavesDestination);
    EXPECT_EQ(ReadFile(out + "/ok.txt"), "fine\n");
    EXPECT_FALSE(std::filesystem::exists(box + "/up.txt"));
  }
}

void MakeGzip(const std::string& archive, const Files& files) {
  const std::string folder = SourceFolder(files);
  ASSERT_EQ(parvel_test::RunTool({"gzip", "-k", "-N", files.back().first}, nullptr, folder), 0);
  WriteFile(archive, ReadFile(folder + "/" + files.back().first + ".gz"));
}

// The archive made with flat placeholder names of the same lengths, each then patched to its row's
// name: for the writers that store no name the file system cannot hold.
using NamePatch =
    std::function<void(const std::string& archive, const std::string& placeholder, const std::string& name)>;
void MakePatched(const std::string& archive, const Files& files,
                 const std::function<void(const std::string&, const Files&)>& make, const NamePatch& patch) {
  Files flat;
  for (std::size_t i = 0; i < files.size(); ++i)
    flat.emplace_back(std::string(files[i].first.size(), static_cast<char>('a' + i)), files[i].second);
  make(archive, flat);
  for (std::size_t i = 0; i < files.size(); ++i) patch(archive, flat[i].first, files[i].first);
}

void PatchChmName(const std::string& archive, const std::string& placeholder, const std::string& name) {
  std::string bytes = ReadFile(archive);
  const std::string length(1, static_cast<char>(placeholder.size() + 1));
  const auto at = bytes.find(length + "/" + placeholder);
  ASSERT_NE(at, std::string::npos) << name;
  bytes.replace(at + 2, placeholder.size(), name);
  WriteFile(archive, bytes);
}

// The suite's table of hostile names, every format's archive of them extracted into a destination
// holding a link to the folder beside it and a link where a member lands: nothing is written outside,
// and the refusal is the one result for a member that would leave the destination.
TEST(FormatContract, HostileNamesWriteNothingOutsideTheDestination) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&CountReports);
  const auto files = [](const std::vector<parvel_test::HostileName>& rows) {
    Files stored;
    for (std::size_t i = 0; i < rows.size(); ++i) stored.emplace_back(rows[i].name, parvel_test::HostileBytes(i));
    return stored;
  };
  const struct {
    const char* extension;
    std::int32_t type;
    std::vector<parvel_test::HostileName> rows;
    bool backslashSeparates;
    std::function<void(const std::string&, const Files&)> make;
  } cases[] = {
      {".rar", ArchiveType::RAR, parvel_test::HostileNames(), false, MakeRar},
      {".cab", ArchiveType::CAB, parvel_test::HostileNames(255, false), true, MakeCab},
      {".lzh", ArchiveType::LZH, parvel_test::HostileNames(255), true, MakeLha},
      {".tar", ArchiveType::TAR, parvel_test::HostileNames(), false, MakeTarWithPython},
      {".arj", ArchiveType::ARJ, parvel_test::HostileNames(255, false), false,
       [](const std::string& path, const Files& stored) { MakePatched(path, stored, MakeArj, PatchArjName); }},
      {".chm", ArchiveType::CHM, parvel_test::HostileNames(126, false), false,
       [](const std::string& path, const Files& stored) { MakePatched(path, stored, MakeChm, PatchChmName); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string path = parvel_test::ScratchDir() + "/hostile" + c.extension;
    // First: a reader that cannot read past a member it failed to write still reaches it.
    Files stored = {{"good.txt", "good\n"}};
    for (auto& file : files(c.rows)) stored.push_back(std::move(file));
    c.make(path, stored);
    const std::string box = parvel_test::MakeDir("box");
    const std::string out = parvel_test::PlantTraps(box);
    std::int32_t result = 0;
    ASSERT_NO_FATAL_FAILURE(ExtractEverything(engine, path, c.type, out, &result));
    EXPECT_EQ(result, safefs::kResultLeavesDestination);
    EXPECT_EQ(ReadFile(out + "/good.txt"), "good\n");
    parvel_test::ExpectNothingOutside(box, c.rows, c.backslashSeparates);
  }
}

// Set before an extraction: at the first overwrite question the folder is moved aside (within the
// destination) and a link to the folder outside takes its place, as someone might plant one.
std::string g_plantAt, g_plantTo;

std::int32_t PlantALinkAtTheQuestion(std::uint32_t code, const char*, std::int32_t, void*, void*, std::int32_t,
                                     std::int32_t, std::string*, std::string*, std::int32_t* answer) {
  if (code != OperationCode::EngineOverwrite && code != OperationCode::RenameQuestion) return 0;
  if (!g_plantAt.empty()) {
    std::filesystem::rename(g_plantAt, g_plantAt + "-aside");
    std::filesystem::create_directory_symlink(g_plantTo, g_plantAt);
    g_plantAt.clear();
  }
  if (answer) *answer = OperationAnswer::Yes;
  return 0;
}

// The member's file is made in the folder its placing opened: a link planted on its way while the
// host is asked whether to replace the old file does not lead it out of the destination.
TEST(FormatContract, ALinkPlantedWhileTheQuestionIsAskedLeadsNothingOut) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  const Files files = {{"sub/f.txt", "new\n"}};
  std::vector<InfoCase> cases = EveryListingFormat();
  cases.push_back({".gz", ArchiveType::GZIP, MakeGzip});
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string path = parvel_test::ScratchDir() + "/planted" + c.extension;
    c.make(path, files);
    const std::string box = parvel_test::MakeDir("box");
    const std::string out = box + "/out", outside = box + "/outside";
    // A GZIP member is written in the destination itself: the link takes the destination's place.
    const bool gzip = c.type == ArchiveType::GZIP;
    const std::string folder = gzip ? out : out + "/sub";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside);
    WriteFile(folder + "/f.txt", "old\n");
    std::uint32_t count = 0;
    std::int32_t type = -1;
    ASSERT_EQ(engine.OpenArchive(path.c_str(), &count, &type), 0);
    ItemSelectionVector all;
    engine.SetSelection(&all);
    engine.SetCallback(&PlantALinkAtTheQuestion);
    g_plantAt = folder;
    g_plantTo = outside;
    engine.ExtractItems(c.type, path.c_str(), "*", out.c_str(), "", "", 1, 1, OverwriteMode::Ask);
    engine.SetCallback(nullptr);
    EXPECT_TRUE(g_plantAt.empty()) << "the question was asked";
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_EQ(ReadFile(folder + "-aside/f.txt"), "new\n");
  }
}

std::int32_t g_questions = 0;

std::int32_t KeepEveryOldFile(std::uint32_t code, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                              std::string*, std::string*, std::int32_t* answer) {
  if (code != OperationCode::EngineOverwrite && code != OperationCode::RenameQuestion) return 0;
  ++g_questions;
  if (answer) *answer = OperationAnswer::No;
  return 0;
}

// Only a folder the extraction made holds none of the person's files: the member after one that went
// into a new subfolder is back in the destination, where the file of its name is asked about.
TEST(FormatContract, AFileAfterANewSubfolderIsAskedAbout) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  for (const char* folder : {"", "sub/"}) {
    const Files files = {{folder + std::string("new/a.txt"), "fresh\n"}, {folder + std::string("f.txt"), "new\n"}};
    for (const InfoCase& c : EveryListingFormat()) {
      SCOPED_TRACE(std::string(c.extension) + " " + folder);
      const std::string path = parvel_test::ScratchDir() + "/after-new" + c.extension;
      c.make(path, files);
      const std::string out = parvel_test::MakeDir("after-new-out");
      WriteFile(out + "/" + folder + "f.txt", "old\n");
      std::uint32_t count = 0;
      std::int32_t type = -1;
      ASSERT_EQ(engine.OpenArchive(path.c_str(), &count, &type), 0);
      ItemSelectionVector all;
      engine.SetSelection(&all);
      engine.SetCallback(&KeepEveryOldFile);
      g_questions = 0;
      engine.ExtractItems(c.type, path.c_str(), "*", out.c_str(), "", "", 1, 1, OverwriteMode::Ask);
      engine.SetCallback(nullptr);
      EXPECT_EQ(g_questions, 1);
      EXPECT_EQ(ReadFile(out + "/" + folder + "f.txt"), "old\n");
      EXPECT_EQ(ReadFile(out + "/" + folder + "new/a.txt"), "fresh\n");
    }
  }
}

// A member of a format that stores links: a file holding text, a symbolic link holding text, or a hard
// link of the member named text.
struct LinkMember {
  std::string name;
  char kind;  // 'f', 's' or 'h'
  std::string text;
};

void MakeTarOfLinks(const std::string& archive, const std::vector<LinkMember>& members) {
  std::vector<std::string> argv = {"python3", "-c",
                                   "import io, sys, tarfile\n"
                                   "a = sys.argv[2:]\n"
                                   "with tarfile.open(sys.argv[1], 'w', format=tarfile.PAX_FORMAT) as tar:\n"
                                   "    for name, kind, text in zip(a[0::3], a[1::3], a[2::3]):\n"
                                   "        info = tarfile.TarInfo(name)\n"
                                   "        if kind == 'f':\n"
                                   "            info.size = len(text.encode())\n"
                                   "            tar.addfile(info, io.BytesIO(text.encode()))\n"
                                   "            continue\n"
                                   "        info.type = tarfile.SYMTYPE if kind == 's' else tarfile.LNKTYPE\n"
                                   "        info.linkname = text\n"
                                   "        tar.addfile(info)\n",
                                   archive};
  for (const LinkMember& member : members)
    argv.insert(argv.end(), {member.name, std::string(1, member.kind), member.text});
  ASSERT_EQ(parvel_test::RunTool(argv), 0);
}

void MakeRarOfLinks(const std::string& archive, const std::vector<LinkMember>& members) {
  std::vector<rar_test::Item> items;
  for (const LinkMember& member : members) {
    if (member.kind == 'f')
      items.emplace_back(member.name, member.text);
    else
      items.push_back(rar_test::Link(member.name, member.text, member.kind == 's' ? 1 : 4));
  }
  WriteFile(archive, rar_test::StoredRar5(items));
}

// A person's file is replaced by a member of its name, a file or either kind of link, only once the
// new one is in place: one that cannot be made leaves the file as it was, and no temporary name stays.
TEST(FormatContract, AMemberReplacesAFileOnlyOnceItIsMade) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&CountReports);
  const std::string tooLong(5201, 'x');  // longer than the system takes as a link's text
  enum class Left { NewFile, SymbolicLink, HardLink, OldFile };
  const struct {
    const char* what;
    std::vector<LinkMember> members;
    Left left;
  } rows[] = {
      {"a file", {{"victim.txt", 'f', "new\n"}}, Left::NewFile},
      {"a symbolic link", {{"src.txt", 'f', "source\n"}, {"victim.txt", 's', "src.txt"}}, Left::SymbolicLink},
      {"a hard link", {{"src.txt", 'f', "source\n"}, {"victim.txt", 'h', "src.txt"}}, Left::HardLink},
      {"a symbolic link that cannot be made", {{"victim.txt", 's', tooLong}}, Left::OldFile},
      {"a hard link of a file not there", {{"victim.txt", 'h', "missing.txt"}}, Left::OldFile},
  };
  const struct {
    const char* extension;
    std::int32_t type;
    std::function<void(const std::string&, const std::vector<LinkMember>&)> make;
  } formats[] = {{".tar", ArchiveType::TAR, MakeTarOfLinks}, {".rar", ArchiveType::RAR, MakeRarOfLinks}};
  for (const auto& format : formats) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(format.extension) + ", " + row.what);
      const std::string path = parvel_test::ScratchDir() + "/replace" + format.extension;
      format.make(path, row.members);
      const std::string out = parvel_test::MakeDir("replace-out");
      WriteFile(out + "/victim.txt", "old\n");
      std::int32_t result = 0;
      ASSERT_NO_FATAL_FAILURE(ExtractEverything(engine, path, format.type, out, &result));
      const std::string victim = out + "/victim.txt";
      struct stat at {
      }, source{};
      ASSERT_EQ(lstat(victim.c_str(), &at), 0);
      switch (row.left) {
        case Left::NewFile:
          EXPECT_TRUE(S_ISREG(at.st_mode));
          EXPECT_EQ(ReadFile(victim), "new\n");
          break;
        case Left::SymbolicLink:
          ASSERT_TRUE(S_ISLNK(at.st_mode));
          EXPECT_EQ(std::filesystem::read_symlink(victim), "src.txt");
          break;
        case Left::HardLink:
          ASSERT_EQ(lstat((out + "/src.txt").c_str(), &source), 0);
          EXPECT_EQ(at.st_ino, source.st_ino);
          EXPECT_EQ(ReadFile(victim), "source\n");
          break;
        case Left::OldFile:
          EXPECT_TRUE(S_ISREG(at.st_mode));
          EXPECT_EQ(ReadFile(victim), "old\n");
          break;
      }
      EXPECT_EQ(result == 0, row.left != Left::OldFile) << result;
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
      std::sort(names.begin(), names.end());
      std::vector<std::string> expected = {"victim.txt"};
      if (row.members.size() > 1) expected.insert(expected.begin(), "src.txt");
      EXPECT_EQ(names, expected) << "no temporary name is left";
    }
  }
}

// A folder member keeps its stored time, though the files after it in the archive are written into
// it: folder d (1000000000) holds e (1100000000), which holds f.txt, and g.txt beside e. Every format
// that stores folders as members (CAB, CHM and GZIP store none); ARJ stores them after their files.
TEST(FormatContract, AFolderMemberKeepsItsStoredTime) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&CountReports);
  // The tree made by a peer from a folder of these times, or by our fixtures with them stored.
  const auto tree = [] {
    const std::string src = parvel_test::MakeDir("tree");
    std::filesystem::create_directories(src + "/d/e");
    WriteFile(src + "/d/e/f.txt", "inside\n");
    WriteFile(src + "/d/g.txt", "beside\n");
    EXPECT_EQ(parvel_test::RunTool({"touch", "-d", "@1100000000", src + "/d/e"}), 0);
    EXPECT_EQ(parvel_test::RunTool({"touch", "-d", "@1000000000", src + "/d"}), 0);
    return src;
  };
  const struct {
    const char* extension;
    std::int32_t type;
    std::function<void(const std::string&)> make;
  } formats[] = {
      {".tar", ArchiveType::TAR,
       [&](const std::string& archive) {
         ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-cf", archive, "-C", tree(), "d"}), 0);
       }},
      {".lzh", ArchiveType::LZH,
       [](const std::string& archive) {
         // Level 2 members, their folders in the 0x02 extension ("\xff" between levels).
         const auto member = [](const char* method, const char* name, const char* folder, const char* data,
                                std::uint32_t time) {
           FixtureMember m;
           m.level = 2;
           m.method = method;
           m.nameBytes = name;
           m.data = data;
           m.unixTime = time;
           m.extensions.emplace_back(0x02, folder);
           return BuildMember(m);
         };
         WriteFile(archive, LhaArchive({member("-lhd-", "", "d\xff", "", 1000000000),
                                        member("-lhd-", "",
                                               "d\xff"
                                               "e\xff",
                                               "", 1100000000),
                                        member("-lh0-", "f.txt",
                                               "d\xff"
                                               "e\xff",
                                               "inside\n", 1200000000),
                                        member("-lh0-", "g.txt", "d\xff", "beside\n", 1200000000)}));
       }},
      {".arj", ArchiveType::ARJ,
       [&](const std::string& archive) {
         ASSERT_EQ(arj_test::RunArjAdd(tree(), archive, {"-r", "-a1"}, {"*"}), 0);
       }},
      {".rar", ArchiveType::RAR,
       [](const std::string& archive) {
         std::vector<rar_test::Item> items = {
             {"d", "", true}, {"d/e", "", true}, {"d/e/f.txt", "inside\n"}, {"d/g.txt", "beside\n"}};
         items[0].mtime = 1000000000;
         items[1].mtime = 1100000000;
         WriteFile(archive, rar_test::StoredRar5(items));
       }},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.extension);
    const std::string path = parvel_test::ScratchDir() + "/folders" + format.extension;
    format.make(path);
    const std::string out = parvel_test::MakeDir("folders-out");
    std::int32_t result = -1;
    ASSERT_NO_FATAL_FAILURE(ExtractEverything(engine, path, format.type, out, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(out + "/d/e/f.txt"), "inside\n");
    struct stat at {};
    ASSERT_EQ(stat((out + "/d").c_str(), &at), 0);
    EXPECT_EQ(at.st_mtime, 1000000000);
    ASSERT_EQ(stat((out + "/d/e").c_str(), &at), 0);
    EXPECT_EQ(at.st_mtime, 1100000000);
  }
}

void MakeGzipNamed(const std::string& archive, const std::string& name, const std::string& bytes) {
  ASSERT_EQ(parvel_test::RunTool({"python3", "-c",
                                  "import os, struct, sys, zlib\n"
                                  "name, data = os.fsencode(sys.argv[2]), sys.argv[3].encode()\n"
                                  "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
                                  "body = c.compress(data) + c.flush()\n"
                                  "head = b'\\x1f\\x8b\\x08\\x08' + bytes(4) + b'\\x00\\x03' + name + b'\\x00'\n"
                                  "tail = struct.pack('<II', zlib.crc32(data), len(data))\n"
                                  "open(sys.argv[1], 'wb').write(head + body + tail)\n",
                                  archive, name, bytes}),
            0);
}

// A GZIP member takes the name part of its stored name only: whatever the table's name, nothing of it
// is written outside the destination.
TEST(FormatContract, AGzipMemberOfAHostileNameWritesNothingOutside) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&CountReports);
  const std::vector<parvel_test::HostileName> rows = parvel_test::HostileNames(4096, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const std::string path = parvel_test::ScratchDir() + "/hostile.gz";
    MakeGzipNamed(path, rows[i].name, parvel_test::HostileBytes(i));
    const std::string box = parvel_test::MakeDir("box");
    const std::string out = parvel_test::PlantTraps(box);
    engine.ExtractItems(ArchiveType::GZIP, path.c_str(), "*", out.c_str(), "", "", 1, 1, OverwriteMode::Overwrite);
    parvel_test::ExpectNothingOutside(box, {}, false);
  }
}

std::vector<std::string> g_notes;

std::int32_t CollectNotes(std::uint32_t code, const char* text, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                          std::string*, std::string*, std::int32_t*) {
  if (text && (code == OperationCode::ItemStatus || code == OperationCode::ItemAndTotal)) g_notes.emplace_back(text);
  return 0;
}

// A full disk, made by the file size limit with its signal ignored: every write past the limit fails
// with EFBIG, on the very path a member's bytes take to the disk. A file the member was to replace
// stays as it was, and no temporary name is left beside it.
TEST(FormatContract, AMemberThatCannotBeWrittenIsNamedWithTheReason) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i * 7919 % 100003) + (i % 11 ? " " : "\n");
  const Files files = {{"a.txt", "alpha\n"}, {"big.txt", big}};
  std::vector<InfoCase> cases = EveryListingFormat();
  cases.push_back({".gz", ArchiveType::GZIP, MakeGzip});
  for (const InfoCase& c : cases) {
    for (const bool oldFile : {false, true}) {
      SCOPED_TRACE(std::string(c.extension) + (oldFile ? ", over an old file" : ", a new file"));
      const std::string path = parvel_test::ScratchDir() + "/full" + c.extension;
      c.make(path, files);
      const std::string out = parvel_test::MakeDir("full-out");
      if (oldFile) WriteFile(out + "/big.txt", "old\n");
      const std::string notes = parvel_test::ScratchDir() + "/notes.txt";
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::uint32_t count = 0;
        std::int32_t type = -1;
        if (engine.OpenArchive(path.c_str(), &count, &type) != 0) _exit(2);
        ItemSelectionVector all;
        engine.SetSelection(&all);
        engine.SetCallback(&CollectNotes);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::int32_t result =
            engine.ExtractItems(type, path.c_str(), "*", out.c_str(), "", "", 1, 1, OverwriteMode::Overwrite);
        std::string text = std::to_string(result) + "\n";
        for (const std::string& note : g_notes) text += note + "\n";
        FILE* file = std::fopen(notes.c_str(), "w");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      const std::string seen = ReadFile(notes);
      EXPECT_NE(seen.substr(0, 2), "0\n") << "the extraction fails";
      EXPECT_NE(seen.find("\nSkipping 'big.txt': the disk is full\n"), std::string::npos) << seen;
      if (oldFile)
        EXPECT_EQ(ReadFile(out + "/big.txt"), "old\n");
      else
        EXPECT_FALSE(std::filesystem::exists(out + "/big.txt")) << "nothing half-written is left";
      for (const auto& entry : std::filesystem::directory_iterator(out))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "no temporary name is left: " << entry.path();
    }
  }
}

// The writable formats, filled from an empty file through the add-files dialog's
// lists, store every file under the name the ZIP add gives it: its full path, or its path below the
// folder the selection is in, a selected folder's own name kept either way; their folders list as
// folders.
TEST(FormatContract, ANewArchiveStoresTheNamesTheZipAddGives) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);
  const std::string src = SourceFolder(
      {{"docs/doc1.txt", "in docs"}, {"docs/sub/deep.txt", "deeper"}, {"more/doc1.txt", "in more"}, {"top.txt", "t"}});
  const std::string full = src.substr(1) + "/";
  // A linked folder is not walked into: it may lead anywhere (here to files nobody chose).
  const std::string outside = parvel_test::MakeDir("outside");
  WriteFile(outside + "/secret.txt", "not chosen");
  std::filesystem::create_symlink(outside, src + "/docs/elsewhere");
  const struct {
    const char* what;
    int pathMode;
    std::string fileSpec, includeList, baseFolder;
    std::vector<std::string> stored;
  } modes[] = {
      {"full paths",
       1,
       "\"" + src + "/docs/*.*\" \"" + src + "/more/*.*\" \"" + src + "/top.txt\" ",
       "",
       "",
       {full + "docs/doc1.txt", full + "docs/sub/deep.txt", full + "more/doc1.txt", full + "top.txt"}},
      {"relative",
       0,
       "\"" + src + "/*.*\"",
       "\"docs/*.*\" \"more/*.*\" \"top.txt\" ",
       src + "/",
       {"docs/doc1.txt", "docs/sub/deep.txt", "more/doc1.txt", "top.txt"}},
  };
  for (const auto& [type, extension] : {std::pair{ArchiveType::TAR, ".tar"}, std::pair{ArchiveType::LZH, ".lzh"}}) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(std::string(extension) + ", " + mode.what);
      const std::string archive = parvel_test::MakeDir("new") + "/new" + extension;
      WriteFile(archive, "");
      ASSERT_EQ(engine.AddItems(type, archive.c_str(), mode.baseFolder.c_str(), mode.fileSpec.c_str(),
                                mode.includeList.c_str(), "", nullptr, nullptr, nullptr, 4, mode.pathMode, 6, 1),
                0);
      ArchiveItemVector items;
      std::uint32_t count = 0;
      ASSERT_EQ(engine.ListItems(archive.c_str(), &items, &count, type), 0);
      std::vector<std::string> files;
      for (const ArchiveItemRecord& item : items) {
        const std::string name(item.Name());
        if (name.find("elsewhere") != std::string::npos && !name.ends_with("elsewhere")) ADD_FAILURE() << name;
        if (name.ends_with("elsewhere")) continue;  // a link entry, in the formats that keep links
        const bool folder =
            std::filesystem::is_directory("/" + name) || std::filesystem::is_directory(src + "/" + name);
        // A folder is flagged, and named with its closing "/" as the archive window tells folders.
        EXPECT_EQ(item.folderFlag != 0, folder) << name;
        EXPECT_EQ(name.ends_with('/'), folder) << name;
        if (!folder) files.push_back(name);
      }
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, mode.stored);
    }
  }
}

// The add of a new archive in place of one of the same name: the added files alone, and the old archive
// byte for byte as it was when nothing could be stored; a plain add keeps what the archive holds.
TEST(FormatContract, ANewArchiveHoldsTheAddedFilesAloneAndAFailedOneLeavesTheOld) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);
  const std::string src = SourceFolder({{"old.txt", "old"}, {"new.txt", "new"}, {"more.txt", "more"}});
  const auto names = [&](std::int32_t type, const std::string& archive) {
    ArchiveItemVector items;
    std::uint32_t count = 0;
    EXPECT_EQ(engine.ListItems(archive.c_str(), &items, &count, type), 0);
    std::vector<std::string> listed;
    for (const ArchiveItemRecord& item : items) listed.emplace_back(item.Name());
    std::sort(listed.begin(), listed.end());
    return listed;
  };
  const std::string base = src + "/";
  const std::string all = "\"" + src + "/*.*\"";
  for (const auto& [type, extension] : {std::pair{ArchiveType::TAR, ".tar"}, std::pair{ArchiveType::LZH, ".lzh"}}) {
    SCOPED_TRACE(extension);
    const std::string archive = parvel_test::MakeDir("afresh") + "/keep" + extension;
    const auto add = [&](const char* file, std::int32_t action) {
      return engine.AddItems(type, archive.c_str(), base.c_str(), all.c_str(), file, "", nullptr, nullptr, nullptr,
                             action, 0, 6, 1);
    };
    ASSERT_EQ(add("old.txt", 4), 0);
    const std::string old = ReadFile(archive);
    EXPECT_NE(add("gone.txt", kAddActionNewArchive), 0);
    EXPECT_EQ(ReadFile(archive), old) << "nothing stored: the old archive stays";
    ASSERT_EQ(add("new.txt", kAddActionNewArchive), 0);
    EXPECT_EQ(names(type, archive), std::vector<std::string>{"new.txt"});
    ASSERT_EQ(add("more.txt", 4), 0);
    EXPECT_EQ(names(type, archive), (std::vector<std::string>{"more.txt", "new.txt"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(archive).parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary stays";
  }
}

// Folders holding files come back from their files' names; an empty folder, chosen or met in a chosen
// one, is stored itself. What is extracted, by the engine and by the format's own peer, has them all.
TEST(FormatContract, AnAddedTreeKeepsItsEmptyFolders) {
  PARVEL_REQUIRE_TOOL("bsdtar");
  PARVEL_REQUIRE_TOOL("lha");
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);
  const std::string src = SourceFolder({{"full/a.txt", "a"}, {"full/sub/b.txt", "b"}});
  std::filesystem::create_directories(src + "/empty");
  std::filesystem::create_directories(src + "/full/nested empty");
  const std::string full = src.substr(1) + "/";
  const struct {
    const char* what;
    int pathMode;
    std::string fileSpec, includeList, baseFolder, prefix;
  } modes[] = {
      {"full paths", 1, "\"" + src + "/empty/*.*\" \"" + src + "/full/*.*\" ", "", "", full},
      {"relative", 0, "\"" + src + "/*.*\"", "\"empty/*.*\" \"full/*.*\" ", src + "/", ""},
  };
  const struct {
    std::int32_t type;
    const char* extension;
    std::vector<std::string> peer;  // extracts the archive into the current folder
  } formats[] = {{ArchiveType::TAR, ".tar", {"bsdtar", "-xf"}}, {ArchiveType::LZH, ".lzh", {"lha", "xq"}}};
  for (const auto& format : formats) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(std::string(format.extension) + ", " + mode.what);
      const std::string archive = parvel_test::MakeDir("new") + "/new" + format.extension;
      WriteFile(archive, "");
      ASSERT_EQ(engine.AddItems(format.type, archive.c_str(), mode.baseFolder.c_str(), mode.fileSpec.c_str(),
                                mode.includeList.c_str(), "", nullptr, nullptr, nullptr, 4, mode.pathMode, 6, 1),
                0);
      ArchiveItemVector items;
      std::uint32_t count = 0;
      ASSERT_EQ(engine.ListItems(archive.c_str(), &items, &count, format.type), 0);
      std::vector<std::string> folders;
      for (const ArchiveItemRecord& item : items)
        if (item.folderFlag != 0) folders.emplace_back(item.Name());
      std::sort(folders.begin(), folders.end());
      // The chosen folder that holds files stays implicit, as it was; the writers' own entries for the
      // folders they walk into stay too.
      const std::string p = mode.prefix;
      EXPECT_EQ(folders, (std::vector<std::string>{p + "empty/", p + "full/nested empty/", p + "full/sub/"}));

      const std::string ours = parvel_test::MakeDir("ours");
      engine.SetSelection(nullptr);
      ASSERT_EQ(
          engine.ExtractItems(format.type, archive.c_str(), "*", ours.c_str(), "", "", 1, 1, OverwriteMode::Overwrite),
          0);
      const std::string theirs = parvel_test::MakeDir("theirs");
      std::vector<std::string> argv = format.peer;
      argv.push_back(archive);
      std::string output;
      ASSERT_EQ(parvel_test::RunTool(argv, &output, theirs), 0) << output;
      for (const std::string& out : {ours, theirs}) {
        for (const char* folder : {"empty", "full/nested empty"})
          EXPECT_TRUE(std::filesystem::is_directory(out + "/" + p + folder)) << out << " " << folder;
        EXPECT_EQ(ReadFile(out + "/" + p + "full/sub/b.txt"), "b") << out;
      }
    }
  }
}

// A socket or a pipe in a chosen folder is left out and named; the rest of the folder is stored, in a
// new archive and over an existing one alike. Links are stored as links where the format keeps them,
// else a linked folder and a link to nothing are named in the same words.
TEST(FormatContract, AnAddLeavesOutAndNamesWhatNoArchiveHolds) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  const std::string src = SourceFolder({{"a.txt", "alpha"}, {"sub/b.txt", "beta"}});
  ASSERT_EQ(mkfifo((src + "/pipe").c_str(), 0600), 0);
  const std::string socketPath = src + "/sub/socket";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");  // bound in its folder: a scratch path may pass the field's size
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(src + "/sub");
  const int bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  std::filesystem::current_path(cwd);
  ASSERT_EQ(bound, 0);
  const std::string other = parvel_test::MakeDir("other");
  WriteFile(other + "/old.txt", "old");
  std::filesystem::create_symlink("nowhere", src + "/sub/dangling");
  std::filesystem::create_symlink(other, src + "/sub/linked");
  const std::string pipeNote = "Skipping '" + src + "/pipe': a named pipe is not archived";
  const std::string socketNote = "Skipping '" + socketPath + "': a socket is not archived";
  const struct {
    std::int32_t type;
    const char* extension;
    std::vector<std::string> notes, links;  // links: the link members stored
  } formats[] = {
      {ArchiveType::TAR, ".tar", {pipeNote, socketNote}, {"sub/dangling", "sub/linked"}},
      {ArchiveType::LZH,
       ".lzh",
       {pipeNote, "Skipping '" + src + "/sub/dangling': it is a link to nothing, so nothing of it is added",
        "Skipping '" + src + "/sub/linked': it is a link to a folder, so what it holds is not added", socketNote},
       {}},
  };
  for (const auto& [type, extension, expectedNotes, links] : formats) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(extension) + (existing ? ", over an existing archive" : ", new"));
      const std::string archive = parvel_test::MakeDir("new") + "/new" + extension;
      WriteFile(archive, "");
      engine.SetCallback(nullptr);
      if (existing) {
        ASSERT_EQ(engine.AddItems(type, archive.c_str(), other.c_str(), ("\"" + other + "/*.*\"").c_str(),
                                  "\"old.txt\" ", "", nullptr, nullptr, nullptr, 4, 0, 6, 1),
                  0);
      }
      g_notes.clear();
      engine.SetCallback(&CollectNotes);
      EXPECT_EQ(engine.AddItems(type, archive.c_str(), src.c_str(), ("\"" + src + "/*.*\"").c_str(),
                                "\"a.txt\" \"pipe\" \"sub/*.*\" ", "", nullptr, nullptr, nullptr, 4, 0, 6, 1),
                0);
      std::vector<std::string> notes;
      for (const std::string& note : g_notes)
        if (note.starts_with("Skipping '")) notes.push_back(note);
      EXPECT_EQ(notes, expectedNotes);
      ArchiveItemVector items;
      std::uint32_t count = 0;
      ASSERT_EQ(engine.ListItems(archive.c_str(), &items, &count, type), 0);
      std::vector<std::string> names;
      for (const ArchiveItemRecord& item : items)
        if (item.folderFlag == 0) names.emplace_back(item.Name());
      std::sort(names.begin(), names.end());
      std::vector<std::string> expected = {"a.txt", "sub/b.txt"};
      if (existing) expected.push_back("old.txt");
      expected.insert(expected.end(), links.begin(), links.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names, expected);
    }
  }
  close(listener);
}

}  // namespace
