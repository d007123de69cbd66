// What every format promises through libParvelEngine.so, format by format: the information call
// reports the archive it is asked about, never the one listed last, and lists nothing to the host.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "common/engine_loader.h"
#include "engine/formats/arj/arj_test_fixtures.h"
#include "platform/cabkit/cab_test_fixtures.h"
#include "engine/formats/lha/lha_test_fixtures.h"
#include "platform/unrar/rar_test_archives.h"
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

  const Files many = {{"a.txt", "alpha\n"}, {"b.txt", std::string(3000, 'b')}, {"c.html", "<html></html>\n"}};
  const Files one = {{"only.html", "<p>12345</p>\n"}};
  const InfoCase cases[] = {
      {".rar", ArchiveType::RAR, MakeRar}, {".cab", ArchiveType::CAB, MakeCab}, {".lzh", ArchiveType::LZH, MakeLha},
      {".arj", ArchiveType::ARJ, MakeArj}, {".tar", ArchiveType::TAR, MakeTar}, {".chm", ArchiveType::CHM, MakeChm},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string listed = parvel_test::ScratchDir() + "/listed" + c.extension;
    const std::string other = parvel_test::ScratchDir() + "/other" + c.extension;
    c.make(listed, many);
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

}  // namespace
