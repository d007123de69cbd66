#include "common/zip/delete_if_held.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "common/zip/zip_command_runner.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::WriteFile;

// Each file goes only when the archive, read back, holds its very bytes under its name.
TEST(DeleteIfHeld, AFileGoesOnlyWhenTheArchiveHoldsItsBytes) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string dir = parvel_test::MakeDir("held");
  WriteFile(dir + "/in/same.txt", "the bytes stored");
  WriteFile(dir + "/in/edited.txt", "before the edit!");
  WriteFile(dir + "/in/empty.txt", "");
  fs::create_directories(dir + "/in/folder");
  const std::string zip = dir + "/a.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-r", zip, "same.txt", "edited.txt", "empty.txt", "folder"}, nullptr,
                                 dir + "/in"),
            0);
  // AES members of fewer than 20 bytes show a CRC of 0: nothing in the archive proves what they hold.
  WriteFile(dir + "/in/tiny.txt", "tiny");
  const std::string spec = dir + "/in/*.*";
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, zip.c_str(), spec.c_str(), "tiny.txt", nullptr, "pw", 4,
                                             (dir + "/in/").c_str(), nullptr, 4, 0, 6, 0, 0, nullptr),
            0);
  const CArchiveHoldings holdings = HeldZipMembers(zip);

  WriteFile(dir + "/now/same.txt", "the bytes stored");
  WriteFile(dir + "/now/edited.txt", "after the edit!!");  // the same size, other bytes
  WriteFile(dir + "/now/empty.txt", "");
  WriteFile(dir + "/now/tiny.txt", std::string("\x9d\n\xd9m", 4));  // its CRC-32 is 0, as the member shows
  WriteFile(dir + "/now/other.txt", "never stored");
  fs::create_directories(dir + "/now/folder");
  const struct {
    const char* path;
    const char* member;
    HeldDeletion result;
  } cases[] = {
      {"same.txt", "same.txt", HeldDeletion::kDeleted},
      {"empty.txt", "empty.txt", HeldDeletion::kDeleted},
      {"edited.txt", "edited.txt", HeldDeletion::kNotHeld},
      {"other.txt", "same.txt", HeldDeletion::kNotHeld},  // another file's member
      {"other.txt", "other.txt", HeldDeletion::kNotHeld},
      {"tiny.txt", "tiny.txt", HeldDeletion::kNotHeld},
      {"folder", "folder/", HeldDeletion::kNotHeld},
      {"missing.txt", "same.txt", HeldDeletion::kNotHeld},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/now/" + c.path;
    const bool existed = fs::exists(path);
    EXPECT_EQ(DeleteIfHeld({path, c.member}, holdings), c.result) << c.path;
    EXPECT_EQ(fs::exists(path), existed && c.result != HeldDeletion::kDeleted) << c.path;
  }

  // An archive that cannot be read back holds nothing.
  WriteFile(dir + "/not.zip", "no archive at all");
  WriteFile(dir + "/now/again.txt", "the bytes stored");
  EXPECT_EQ(DeleteIfHeld({dir + "/now/again.txt", "same.txt"}, HeldZipMembers(dir + "/not.zip")),
            HeldDeletion::kNotHeld);
  EXPECT_TRUE(fs::exists(dir + "/now/again.txt"));
}

// The archive's directory is the writer's claim: a file goes only when its member decodes to its bytes, and only
// from an archive whose directory reads to its end.
TEST(DeleteIfHeld, AMemberIsProvenByDecodingIt) {
  PARVEL_REQUIRE_TOOL("zip");
  const struct {
    const char* what;
    // The byte to alter: the n-th occurrence of the text in the archive, and the offset in it.
    const char* text;
    int occurrence;
    std::size_t offset;
  } cases[] = {
      // Stored, so the data is the file's bytes: its entry's CRC stays the file's.
      {"the member's data is damaged", "first file bytes", 1, 0},
      // A reader lists the first member, then stops: what it listed is no proof.
      {"the directory's second entry is damaged", "PK\x01\x02", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = parvel_test::MakeDir("damaged");
    WriteFile(dir + "/in/one.txt", "first file bytes");
    WriteFile(dir + "/in/two.txt", "second file bytes");
    const std::string zip = dir + "/a.zip";
    ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-0", zip, "one.txt", "two.txt"}, nullptr, dir + "/in"), 0);
    std::string bytes = parvel_test::ReadFile(zip);
    std::size_t at = std::string::npos;
    for (int n = 0; n < c.occurrence; ++n) at = bytes.find(c.text, at + 1);
    ASSERT_NE(at, std::string::npos);
    bytes[at + c.offset] ^= 0x09;
    WriteFile(zip, bytes);
    EXPECT_EQ(DeleteIfHeld({dir + "/in/one.txt", "one.txt"}, HeldZipMembers(zip)), HeldDeletion::kNotHeld);
    EXPECT_TRUE(fs::exists(dir + "/in/one.txt"));
  }

  // An encrypted member is decoded with the run's password; without it nothing proves its bytes.
  const std::string dir = parvel_test::MakeDir("encrypted");
  WriteFile(dir + "/in/secret.txt", "more than twenty bytes of secret");
  const std::string zip = dir + "/e.zip";
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, zip.c_str(), (dir + "/in/*.*").c_str(), "secret.txt",
                                             nullptr, "pw", 1, (dir + "/in/").c_str(), nullptr, 4, 0, 6, 0, 0, nullptr),
            0);
  EXPECT_EQ(HeldZipMembers(zip).Find("secret.txt"), nullptr);
  const CArchiveHoldings held = HeldZipMembers(zip, "pw");
  ASSERT_NE(held.Find("secret.txt"), nullptr);
  EXPECT_EQ(DeleteIfHeld({dir + "/in/secret.txt", "secret.txt"}, held), HeldDeletion::kDeleted);
}

TEST(DeleteIfHeld, TheBytesOfAFileAreItsCrcAndSize) {
  const std::string dir = parvel_test::MakeDir("bytes");
  WriteFile(dir + "/abc", "123456789");
  HeldBytes bytes;
  ASSERT_TRUE(ReadHeldBytes(dir + "/abc", &bytes));
  EXPECT_EQ(bytes, (HeldBytes{0xCBF43926u, 9}));  // the CRC-32 check value
  EXPECT_FALSE(ReadHeldBytes(dir, &bytes));
  EXPECT_FALSE(ReadHeldBytes(dir + "/none", &bytes));
}

bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// A link is judged by the bytes it leads to under its own name, before what it leads to, and only the
// link goes; a file a kept link leads to stays, so that no link is left leading nowhere.
TEST(DeleteHeldFiles, ALinkAndWhatItLeadsToAreJudgedTogether) {
  PARVEL_REQUIRE_TOOL("zip");
  const struct {
    const char* what;
    std::vector<std::string> run;      // in this order
    std::vector<std::string> archive;  // zip follows links: each holds the bytes it leads to
    std::vector<std::string> stay;
    std::vector<std::string> linked;
  } cases[] = {
      {"a link and its file", {"t.txt", "link.txt"}, {"t.txt", "link.txt"}, {}, {}},
      {"a link the archive does not hold", {"t.txt", "link.txt"}, {"t.txt"}, {"t.txt", "link.txt"}, {"t.txt"}},
      {"a link to a file outside the run", {"outlink"}, {"outlink"}, {"../o.txt"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = parvel_test::MakeDir("links");
    WriteFile(dir + "/in/t.txt", "the target's bytes");
    WriteFile(dir + "/o.txt", "outside the run");
    fs::create_symlink("t.txt", dir + "/in/link.txt");
    fs::create_symlink("../o.txt", dir + "/in/outlink");
    std::vector<std::string> zip = {"zip", "-q", dir + "/a.zip"};
    zip.insert(zip.end(), c.archive.begin(), c.archive.end());
    ASSERT_EQ(parvel_test::RunTool(zip, nullptr, dir + "/in"), 0);
    std::vector<ArchivedFile> files;
    for (const std::string& name : c.run) files.push_back({dir + "/in/" + name, name});
    const HeldDeletions done = DeleteHeldFiles(files, HeldZipMembers(dir + "/a.zip"));
    std::vector<std::string> linked;
    for (const std::string& path : done.linked) linked.push_back(fs::path(path).filename().string());
    EXPECT_EQ(linked, c.linked);
    for (const std::string& name : c.run) {
      const bool stays = std::find(c.stay.begin(), c.stay.end(), name) != c.stay.end();
      EXPECT_EQ(Exists(dir + "/in/" + name), stays) << name;
    }
    for (const std::string& name : c.stay) EXPECT_TRUE(Exists(dir + "/in/" + name)) << name;
  }
}

// A link the archive holds but that cannot be deleted (its folder is read-only, in a mount namespace
// of the test's own) stays, with the system's reason, and so does the file it leads to, which would be
// left leading nowhere.
TEST(DeleteHeldFiles, AFileALinkThatCouldNotGoLeadsToStays) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string dir = parvel_test::MakeDir("kept-link");
  const std::string in = dir + "/in", readOnly = dir + "/in/ro";
  WriteFile(in + "/t.txt", "the target's bytes");
  fs::create_directories(readOnly);
  fs::create_symlink("../t.txt", readOnly + "/link.txt");
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", dir + "/a.zip", "t.txt", "ro/link.txt"}, nullptr, in), 0);
  const CArchiveHoldings held = HeldZipMembers(dir + "/a.zip");
  const int status = parvel_test::RunWithReadOnlyFolder(readOnly, [&] {
    // The file first: the links of the run are judged before it whatever the order.
    const HeldDeletions done =
        DeleteHeldFiles({{in + "/t.txt", "t.txt"}, {readOnly + "/link.txt", "ro/link.txt"}}, held);
    if (done.failed != std::vector<std::string>{readOnly + "/link.txt"}) return 3;
    if (FirstUndeletedText(done) != readOnly + "/link.txt: Read-only file system") return 6;
    if (done.linked != std::vector<std::string>{in + "/t.txt"} || !done.deleted.empty()) return 4;
    return Exists(in + "/t.txt") && Exists(readOnly + "/link.txt") ? 0 : 5;
  });
  if (status == parvel_test::kNoReadOnlyMount) GTEST_SKIP() << "no user namespace to make a read-only folder in";
  EXPECT_EQ(status, 0);
}

// The folders a run emptied go, deepest first, as far up as they hold nothing, and so do the empty ones the
// archive holds; a folder that was empty before and is not held, or still holds something, stays.
TEST(DeleteHeldFiles, TheFoldersARunEmptiedGo) {
  const std::string dir = parvel_test::MakeDir("emptied");
  for (const char* file : {"/f/emptied/x", "/f/full/y", "/f/full/z", "/g/a/b/x"}) WriteFile(dir + file, "x");
  for (const char* folder : {"/f/before", "/f/held", "/g/a/held"}) fs::create_directories(dir + folder);
  const std::vector<std::string> deleted = {dir + "/f/emptied/x", dir + "/f/full/y", dir + "/g/a/b/x"};
  for (const std::string& path : deleted) fs::remove(path);
  CArchiveHoldings archive;
  for (const char* name : {"f/held/", "g/a/held/", "f/full/"}) archive.HoldFolder(name);
  std::vector<ArchivedFile> folders;
  for (const char* name : {"f/", "f/emptied/", "f/before/", "f/held/", "f/full/", "g/", "g/a/", "g/a/held/", "g/a/b/"})
    folders.push_back({dir + "/" + name, name});
  RemoveEmptiedFolders(folders, deleted, archive);
  for (const char* gone : {"/f/emptied", "/f/held", "/g"}) EXPECT_FALSE(Exists(dir + gone)) << gone;
  for (const char* stays : {"/f/before", "/f/full/z"}) EXPECT_TRUE(Exists(dir + stays)) << stays;
}

}  // namespace
