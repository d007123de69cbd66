// The self-extractor writer over real archives, and its output extracted again by the stub's reader.
#include "common/zip/sfx_writer.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "common/utility/utility_kit_paths.h"
#include "common/zip/zip_command_runner.h"
#include "sfxstub/sfx_extract.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// The defaulted comparison lets a test check a whole sequence of reports against a literal vector.
struct Report {
  int code, first, second;
  friend bool operator==(const Report&, const Report&) = default;
};
// Global because the callback is a plain function pointer; its address also serves as the context
// passed to the writer.
std::vector<Report> reports;

// Checks on every report that the context comes back unchanged. The two paths are not recorded.
void Record(std::int32_t code, std::int32_t first, std::int32_t second, const char*, const char*, void* context) {
  EXPECT_EQ(context, &reports);
  reports.push_back({code, first, second});
}

// Gives each test a folder with a small source tree, Backup.zip made from it and a dummy stub, so
// that the tests can count on exactly these entries at the start.
class SfxWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("zip");
    // The log outlives a test. A test that writes several times and compares reports must also
    // clear it between the writes.
    reports.clear();
    dir = parvel_test::MakeDir("writer");
    WriteFile(dir + "/src/a.txt", "alpha\n");
    // One repeated byte, long enough for zip to deflate it, so the archive does not hold stored
    // data alone.
    WriteFile(dir + "/src/sub/b.bin", std::string(50000, '\x5a'));
    ASSERT_EQ(RunTool({"zip", "-qr", dir + "/Backup.zip", "."}, nullptr, dir + "/src"), 0);
    stub = dir + "/stub.bin";
    // Filler is enough here, since the writer copies the stub without looking into it.
    WriteFile(stub, std::string(10000, '\x90'));
  }
  // The "-" stands for the fixture's stub, which leaves the empty string free to mean that no stub
  // is given.
  int Write(const std::string& archive, const std::string& output = "", const std::string& stubFile = "-") {
    CSfxWriter writer(nullptr, nullptr);
    return writer.WriteSfxFile(archive, output, 0, 0, stubFile == "-" ? stub : stubFile, Record, &reports);
  }
  std::string dir, stub;
};

// The archive window and the wizard find a skin's stub in the folder they are given, or else in the
// program's own "Skins" folder, where the suite lays the stubs out.
TEST(SfxStubPath, TheTagsStubInTheGivenFolderOrTheProgramsSkins) {
  // An empty tag keeps its brackets, and the next case shows that a closing slash on the folder is
  // not doubled.
  EXPECT_EQ(SfxStubPath("/suite/Skins", ""), "/suite/Skins/ParvelOstrelSFXStub[].bin");
  EXPECT_EQ(SfxStubPath("/suite/Skins/", "Corvane"), "/suite/Skins/ParvelOstrelSFXStub[Corvane].bin");
  EXPECT_EQ(SfxStubPath("", "Corvane"),
            CUtilityKit::ExtractFolder(CUtilityKit::GetModulePath(nullptr)) + "Skins/ParvelOstrelSFXStub[Corvane].bin");
}

TEST_F(SfxWriterTest, WritesStubArchiveAndLength) {
  ASSERT_EQ(Write(dir + "/Backup.zip"), SfxWriteResult::Done);
  const std::string output = ReadFile(dir + "/Backup");
  const std::string archive = ReadFile(dir + "/Backup.zip");
  // The three parts must add up exactly, so that nothing stands between or after them.
  ASSERT_EQ(output.size(), 10000 + archive.size() + 4);
  EXPECT_EQ(output.substr(0, 10000), std::string(10000, '\x90'));
  EXPECT_EQ(output.substr(10000, archive.size()), archive);
  // 10000 is 0x2710, low byte first. The explicit size 4 is needed because the literal contains
  // zero bytes, at which a plain string would end.
  EXPECT_EQ(output.substr(output.size() - 4), std::string("\x10\x27\x00\x00", 4));
  struct stat info {};
  ASSERT_EQ(::stat((dir + "/Backup").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // Compares the full sequence, so a missing, repeated or misplaced stage fails as well as a wrong
  // number.
  EXPECT_EQ(reports,
            (std::vector<Report>{
                {305, 0, 15}, {310, 0, 28}, {306, 0, 32}, {320, 0, 40}, {321, 0, 75}, {322, 0, 90}, {323, 0, 100}}));
}

TEST_F(SfxWriterTest, ProposesTheNextFreeName) {
  WriteFile(dir + "/Backup", "taken");
  WriteFile(dir + "/Backup(1)", "taken");
  EXPECT_EQ(CSfxWriter::ProposeOutputName(dir + "/Backup.zip"), dir + "/Backup(2)");
  // With Backup and Backup(1) already there, this takes every name up to 9, so the writer has to
  // go on to a number of two digits.
  for (int i = 2; i <= 9; ++i) WriteFile(dir + "/Backup(" + std::to_string(i) + ")", "taken");
  ASSERT_EQ(Write(dir + "/Backup.zip"), SfxWriteResult::Done);
  EXPECT_TRUE(fs::exists(dir + "/Backup(10)"));
  // A taken name must be skipped, not overwritten.
  EXPECT_EQ(ReadFile(dir + "/Backup(9)"), "taken");
}

TEST_F(SfxWriterTest, RefusesArchivesTheStubCannotExtract) {
  PARVEL_REQUIRE_TOOL("7zz");
  ASSERT_EQ(RunTool({"7zz", "a", "-tzip", "-mem=AES256", "-ppw", dir + "/aes.zip", "a.txt"}, nullptr, dir + "/src"), 0);
  // A member of a method from before Deflate (6, implode): its data need not even be valid to be
  // listed and refused.
  ASSERT_EQ(RunTool({"zip", "-q0", dir + "/implode.zip", "a.txt"}, nullptr, dir + "/src"), 0);
  // Changes the method from stored (0) to 6 in both places a ZIP keeps it: offset 8 of the local
  // header, which starts the file, and offset 10 of the central directory header, found by its
  // signature. The field is two bytes, low byte first, so one byte is enough.
  ASSERT_EQ(RunTool({"python3", "-c",
                     "import sys\n"
                     "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                     "b[8] = 6\n"
                     "b[b.find(b'PK\\x01\\x02') + 10] = 6\n"
                     "open(sys.argv[1], 'wb').write(b)\n",
                     dir + "/implode.zip"}),
            0);
  // AES members are counted in the first number and older methods in the second, under a code of
  // their own; each archive has one member, hence the 1.
  const struct {
    const char* name;
    Report refusal;
  } cases[] = {{"aes", {311, 1, 0}}, {"implode", {313, 0, 1}}};
  for (const auto& c : cases) {
    reports.clear();
    EXPECT_EQ(Write(dir + "/" + c.name + ".zip"), SfxWriteResult::Refused) << c.name;
    EXPECT_EQ(reports, (std::vector<Report>{{305, 0, 15}, {310, 0, 28}, c.refusal})) << c.name;
    // Without an output path the writer would use the archive's name without its extension, so
    // this is where a wrongly written file would stand.
    EXPECT_FALSE(fs::exists(dir + "/" + c.name)) << c.name;
  }
}

TEST_F(SfxWriterTest, ChecksTheExtensionAndTheArchive) {
  // A readable ZIP under a foreign extension passes the examination and fails only on its name.
  fs::copy_file(dir + "/Backup.zip", dir + "/Backup.cab");
  EXPECT_EQ(Write(dir + "/Backup.cab"), SfxWriteResult::NotZip);
  EXPECT_EQ(reports, (std::vector<Report>{{305, 0, 15}, {310, 0, 28}, {312, 0, 100}}));

  reports.clear();
  // This one is no ZIP at all, so the listing fails first and the report is 304, although the
  // extension is wrong too.
  WriteFile(dir + "/real.cab", "MSCF" + std::string(100, '\0'));
  EXPECT_EQ(Write(dir + "/real.cab"), SfxWriteResult::Refused);
  EXPECT_EQ(reports, (std::vector<Report>{{305, 0, 15}, {310, 0, 28}, {304, 0, 0}}));
  EXPECT_EQ(Write(""), SfxWriteResult::Refused);
}

TEST_F(SfxWriterTest, FailuresAreReportedAndLeaveNoOutput) {
  const std::string archive = ReadFile(dir + "/Backup.zip");
  const struct {
    const char* name;
    std::string output;
    std::string stubFile;
    int result;
  } cases[] = {
      {"output is the archive", dir + "/Backup.zip", "-", SfxWriteResult::OutputFailed},
      {"missing stub", dir + "/out1", dir + "/missing.bin", SfxWriteResult::StubFailed},
      {"no stub at all", dir + "/out2", "", SfxWriteResult::StubFailed},
      {"folder cannot be written", dir + "/no/such/folder/out", "-", SfxWriteResult::OutputFailed},
  };
  // Only the last report is compared, because the cases fail at different stages: the output that
  // is the archive before anything is opened, a missing stub after the output has been created.
  for (const auto& c : cases) {
    reports.clear();
    EXPECT_EQ(Write(dir + "/Backup.zip", c.output, c.stubFile), c.result) << c.name;
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (Report{304, 0, 0})) << c.name;
  }
  EXPECT_EQ(ReadFile(dir + "/Backup.zip"), archive);
  // Looks at every entry left in the folder, so a forgotten temporary file fails the test as well
  // as an output under its final name.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "src" || name == "Backup.zip" || name == "stub.bin") << name;
  }
}

TEST_F(SfxWriterTest, TheStubExtractsWhatTheWriterWrote) {
  // Needs the built stub, not the filler, because the output is read back with the stub's own
  // extraction code.
  const std::string realStub = parvel_test::SuiteDir() + "/Skins/ParvelOstrelSFXStub[].bin";
  ASSERT_TRUE(fs::exists(realStub)) << realStub << " is not built";
  // One archive from Info-ZIP, one from our own kit, and one of Info-ZIP's forced Zip64, whose local
  // headers leave the sizes to their Zip64 fields.
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, (dir + "/Kit.zip").c_str(),
                                             ("\"" + dir + "/src/a.txt\" \"" + dir + "/src/sub/b.bin\"").c_str(), "",
                                             "", "", 0, "", "", 4, 2, 6, 0, 0, nullptr),
            0);
  ASSERT_EQ(RunTool({"zip", "-qr", "-fz", dir + "/Zip64.zip", "."}, nullptr, dir + "/src"), 0);
  for (const char* name : {"Backup", "Kit", "Zip64"}) {
    ASSERT_EQ(Write(dir + "/" + name + ".zip", "", realStub), SfxWriteResult::Done) << name;
    const std::string out = parvel_test::MakeDir(std::string("out-") + name);
    int count = 0;
    EXPECT_EQ(ExtractSfxArchive(dir + "/" + name, nullptr, out, count, false, true, nullptr), 0) << name;
    EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha\n") << name;
    // The fixture's archive holds this file as sub/b.bin, yet it is expected directly in the
    // output folder: extracting with these arguments drops the stored folders.
    EXPECT_EQ(ReadFile(out + "/b.bin"), std::string(50000, '\x5a')) << name;
  }
}

}  // namespace
