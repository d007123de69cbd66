/*
 * Checks the verdict and the member named by CheckMembersOnDisk against folders written by hand,
 * so no extraction runs here. One stored archive serves a table of folder states, then a small AES
 * archive covers the member without a CRC, and last the first archive is damaged in place, which
 * is why that step must stay at the end.
 */
#include "common/zip/members_on_disk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/zip/zip_command_runner.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::WriteFile;

TEST(MembersOnDisk, EveryMemberMustStandAtItsTargetWithItsBytes) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string dir = parvel_test::MakeDir("on-disk");
  WriteFile(dir + "/in/a.txt", "alpha");
  WriteFile(dir + "/in/sub/b.txt", "beta");
  fs::create_directories(dir + "/in/empty");
  const std::string zip = dir + "/a.zip";
  // Stored without compression, so that the text "alpha" can be found and altered in the archive's
  // bytes further down.
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-r", "-0", zip, "a.txt", "sub", "empty"}, nullptr, dir + "/in"), 0);
  // Members are judged in archive order and the first failure is the one named. The case that
  // leaves out "sub/b.txt" therefore still creates "sub", or the folder member "sub/" would be
  // reported first.
  const struct {
    const char* label;
    std::vector<std::pair<const char*, const char*>> files;  // a value of nullptr: a folder
    bool recreate;
    MembersOnDisk verdict;
    const char* member;
  } cases[] = {
      {"as extracted", {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}, {"empty", nullptr}}, true, MembersOnDisk::kAll, ""},
      {"flattened", {{"a.txt", "alpha"}, {"b.txt", "beta"}}, false, MembersOnDisk::kAll, ""},
      {"other bytes",
       {{"a.txt", "ALPHA"}, {"sub/b.txt", "beta"}, {"empty", nullptr}},
       true,
       MembersOnDisk::kMemberDiffers,
       "a.txt"},
      {"a member left out",
       {{"a.txt", "alpha"}, {"sub", nullptr}, {"empty", nullptr}},
       true,
       MembersOnDisk::kMemberMissing,
       "sub/b.txt"},
      {"a folder member left out",
       {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}},
       true,
       MembersOnDisk::kMemberMissing,
       "empty/"},
      {"a file where a folder belongs",
       {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}, {"empty", ""}},
       true,
       MembersOnDisk::kMemberDiffers,
       "empty/"},
      {"not flattened", {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}}, false, MembersOnDisk::kMemberMissing, "sub/b.txt"},
  };
  for (const auto& c : cases) {
    const std::string out = dir + "/out/";
    // Each case starts from an empty folder; a file left by the case before could satisfy a member
    // this one leaves out.
    fs::remove_all(out);
    fs::create_directories(out);
    for (const auto& [name, text] : c.files) {
      // An empty text is not nullptr: it writes an empty file, which is how "empty" becomes a file
      // where a folder belongs.
      if (text)
        WriteFile(out + name, text);
      else
        fs::create_directories(out + name);
    }
    const MembersOnDiskCheck check = CheckMembersOnDisk(zip, out, c.recreate, "");
    EXPECT_EQ(check.verdict, c.verdict) << c.label;
    EXPECT_EQ(check.member, c.member) << c.label;
  }
  // An AES member that stores no CRC is compared by what it decodes to.
  const std::string aes = dir + "/aes.zip";
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, aes.c_str(), (dir + "/in/*.*").c_str(), "a.txt", nullptr,
                                             "pw", 4, (dir + "/in/").c_str(), nullptr, 4, 0, 6, 0, 0, nullptr),
            0);
  // Both texts have five bytes, so the sizes agree and only the CRC-32 of the decoded member tells
  // them apart.
  for (const auto& [text, verdict] :
       {std::pair{"alpha", MembersOnDisk::kAll}, {"ALPHA", MembersOnDisk::kMemberDiffers}}) {
    WriteFile(dir + "/aes-out/a.txt", text);
    EXPECT_EQ(CheckMembersOnDisk(aes, dir + "/aes-out/", true, "pw").verdict, verdict) << text;
  }

  // Members that do not decode to what the directory claims prove nothing, whatever stands on disk.
  std::string bytes = parvel_test::ReadFile(zip);
  const std::size_t stored = bytes.find("alpha");
  ASSERT_NE(stored, std::string::npos);
  // The data now reads "Alpha" while the entry keeps the CRC-32 of "alpha", and the size is
  // unchanged.
  bytes[stored] = 'A';
  WriteFile(zip, bytes);
  // The source folder still holds what was archived, so the verdict can only come from the test of
  // the archive, made before the disk is looked at.
  EXPECT_EQ(CheckMembersOnDisk(zip, dir + "/in/", true, "").verdict, MembersOnDisk::kUnreadable);
}

}  // namespace
