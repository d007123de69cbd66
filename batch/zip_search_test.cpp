/*
 * Checks the ZIP search on archives and plain files written to disk, and the storing of search
 * forms as named projects. Found runs a search that must end normally and returns sorted paths
 * relative to the criteria's folder. The size tests use plain text under ZIP names, since only the
 * member test opens a file; the member tests need the zip tool to build real archives. The project
 * tests save and load through a registry::Store backed by a file in the scratch folder.
 */
#include "batch/zip_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch/search_projects.h"
#include "testing/test_env.h"

namespace {

using parvel_test::RunTool;
using parvel_test::WriteFile;

// The prefix cut off is criteria.folder as given, so a folder without its final slash leaves "/"
// at the front of each name. A stopped or failed search fails the expectation of 1.
std::vector<std::string> Found(const ZipSearchCriteria& criteria) {
  std::vector<std::string> names;
  ZipSearchHooks hooks;
  hooks.found = [&](const _ZIP_SEARCH_VECTOR_ITEM& r) {
    names.push_back(r.m_szZipItemFolderName.substr(criteria.folder.size()) + r.m_szZipItemFileName);
  };
  EXPECT_EQ(SearchFolderRecursive(criteria, hooks), 1);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ZipSearch, SizeLimitsInKilobytes) {
  // Digits are read up to the first other character: " 7KB" skips the blank, reads 7 and gives 7 *
  // 1024 = 7168. The last text passes the 64-bit range and yields the maximum instead of wrapping.
  const struct {
    const char* text;
    std::uint64_t bytes;
  } cases[] = {{"10", 10240},
               {" 7KB", 7168},
               {"", 0},
               {"abc", 0},
               {"0", 0},
               {"4194304", 4294967296ull},
               {"99999999999999999999999", UINT64_MAX}};
  for (const auto& c : cases) EXPECT_EQ(SizeLimitFromText(c.text), c.bytes) << c.text;

  const std::string root = parvel_test::MakeDir("sizes");
  // One byte below, at and above 10 * 1024 = 10240, to show that both limits include the exact
  // size.
  WriteFile(root + "/low.zip", std::string(10239, 'x'));
  WriteFile(root + "/exact.zip", std::string(10240, 'x'));
  WriteFile(root + "/high.zip", std::string(10241, 'x'));
  WriteFile(root + "/empty.zip", "");
  std::filesystem::create_directories(root + "/sub");
  WriteFile(root + "/sub/deep.ZIP", std::string(10240, 'x'));
  WriteFile(root + "/sub/other.tar", "t");
  ZipSearchCriteria criteria;
  criteria.folder = root + "/";
  // Without limits empty.zip is still left out, and other.tar fails the default pattern *.zip,
  // which deep.ZIP meets regardless of case.
  EXPECT_EQ(Found(criteria), (std::vector<std::string>{"exact.zip", "high.zip", "low.zip", "sub/deep.ZIP"}));
  criteria.minimum = SizeLimitFromText("10");
  EXPECT_EQ(Found(criteria), (std::vector<std::string>{"exact.zip", "high.zip", "sub/deep.ZIP"}));
  criteria.minimum = 0;
  criteria.maximum = SizeLimitFromText("10");
  criteria.recurse = false;
  // low.zip returns with the minimum gone, high.zip is one byte over the maximum, and sub is no
  // longer entered.
  EXPECT_EQ(Found(criteria), (std::vector<std::string>{"exact.zip", "low.zip"}));
  criteria.namePattern = "h*";
  criteria.maximum = 0;
  EXPECT_EQ(Found(criteria), (std::vector<std::string>{"high.zip"}));
}

TEST(ZipSearch, MemberNamesComeFromTheCentralDirectory) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string root = parvel_test::MakeDir("members");
  const std::string src = parvel_test::MakeDir("members_src");
  WriteFile(src + "/first.bin", std::string(3000, 'f'));
  std::filesystem::create_directories(src + "/docs");
  WriteFile(src + "/docs/readme.txt", "read me\n");
  WriteFile(src + "/setup.exe", "MZ");
  // Data descriptors after every member: a walk over local headers alone loses the second one.
  ASSERT_EQ(RunTool({"zip", "-q", "-fd", root + "/described.zip", "first.bin", "docs/readme.txt"}, nullptr, src), 0);
  ASSERT_EQ(RunTool({"zip", "-q", "-fz", root + "/zip64.zip", "first.bin", "docs/readme.txt"}, nullptr, src), 0);
  ASSERT_EQ(RunTool({"zip", "-q", root + "/plain.zip", "first.bin", "setup.exe"}, nullptr, src), 0);
  WriteFile(root + "/broken.zip", "this is no archive at all");

  EXPECT_EQ(ZipContainsMatchingEntry(root + "/described.zip", "*.txt"), 1);
  // Matches docs/readme.txt: the folder part is dropped and case does not count.
  EXPECT_EQ(ZipContainsMatchingEntry(root + "/zip64.zip", "READ*"), 1);
  EXPECT_EQ(ZipContainsMatchingEntry(root + "/plain.zip", "*.txt"), 0);
  EXPECT_EQ(ZipContainsMatchingEntry(root + "/broken.zip", "*"), 0) << "an archive that cannot be read is no match";

  ZipSearchCriteria criteria;
  criteria.folder = root;
  criteria.containing = "*.txt";
  // broken.zip passes the name and size tests but is dropped by the member test without ending the
  // search.
  EXPECT_EQ(Found(criteria), (std::vector<std::string>{"/described.zip", "/zip64.zip"}));
  criteria.containing = "setup*.exe";
  EXPECT_EQ(Found(criteria), (std::vector<std::string>{"/plain.zip"}));
}

// The directory is read from the last bytes of the file at once; these archives reach past them or
// move them.
TEST(ZipSearch, MemberNamesOfLargeAndShiftedDirectories) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string root = parvel_test::MakeDir("directories");
  const std::string src = parvel_test::MakeDir("directories_src");
  std::filesystem::create_directories(src + "/many");
  // 1,500 long names make a directory of about 200 KB: the first entries lie before the last 64 KiB.
  for (int i = 0; i < 1500; ++i)
    WriteFile(src + "/many/member_with_a_rather_long_name_to_fill_the_directory_" + std::to_string(i) + ".bin", "m");
  // Named first so that its entry leads the directory, far from the end of the file.
  WriteFile(src + "/aaa_first.txt", "first\n");
  ASSERT_EQ(RunTool({"zip", "-q", "-r", root + "/large.zip", "aaa_first.txt", "many"}, nullptr, src), 0);
  const std::string zip = parvel_test::ReadFile(root + "/large.zip");
  // A self-extractor stub in front: every offset of the directory is off by the stub's size.
  WriteFile(root + "/stub.zip", std::string(70000, 'S') + zip);
  // The end record counts one entry more than the directory holds.
  std::string lying = zip;
  const std::size_t end = lying.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end, std::string::npos);
  // Offset 10 holds the low byte of the total entry count and offset 8 that of the count on this
  // disk; both are raised so that they agree with each other.
  lying[end + 10] = static_cast<char>(static_cast<unsigned char>(lying[end + 10]) + 1);
  lying[end + 8] = lying[end + 10];
  WriteFile(root + "/lying.zip", lying);

  const struct {
    const char* archive;
    const char* pattern;
    int expected;
  } cases[] = {{"large.zip", "aaa_first.txt", 1},
               {"large.zip", "*_1499.bin", 1},
               {"large.zip", "*.exe", 0},
               {"stub.zip", "aaa_*.txt", 1},
               {"lying.zip", "aaa_first.txt", 0}};
  // In lying.zip the wanted name matches early, but reading the counted entry that is not there
  // fails, so the answer is 0.
  for (const auto& c : cases)
    EXPECT_EQ(ZipContainsMatchingEntry(root + "/" + c.archive, c.pattern), c.expected) << c.archive << " " << c.pattern;
}

TEST(ZipSearch, StopEndsTheWalk) {
  const std::string root = parvel_test::MakeDir("stop");
  WriteFile(root + "/a.zip", "a");
  ZipSearchHooks hooks;
  int found = 0;
  hooks.found = [&](const _ZIP_SEARCH_VECTOR_ITEM&) { ++found; };
  hooks.stop = [] { return true; };
  ZipSearchCriteria criteria;
  criteria.folder = root;
  // A stop and a missing folder give the same -1 here, unlike in ScanFolderForZips, where a stop
  // gives 1.
  EXPECT_EQ(SearchFolderRecursive(criteria, hooks), -1);
  EXPECT_EQ(found, 0);
  criteria.folder = root + "/missing";
  EXPECT_EQ(SearchFolderRecursive(criteria, {}), -1);
}

TEST(SearchProjects, RoundTripNamesAndDeletion) {
  registry::Store store(parvel_test::ScratchDir() + "/projects.reg");
  SearchForm form{"/home/u", "*.zip", "10", "200", "*.txt", false, true, false};
  // A backslash separates registry keys, so "a\b" is stored under "a+b". The name with a real plus
  // sign has to come back unchanged all the same.
  const std::vector<std::string> names = {"a\\b", "plus+sign", "slash/name", "100%", "Plain"};
  for (const std::string& name : names) ASSERT_TRUE(search_projects::Save(store, name, form)) << name;
  EXPECT_EQ(search_projects::Names(store), names);
  EXPECT_TRUE(store.KeyExists(std::string(search_projects::kProjectsKey) + "\\a+b"));
  for (const std::string& name : names) {
    SearchForm loaded;
    ASSERT_TRUE(search_projects::Load(store, name, &loaded));
    EXPECT_EQ(loaded, form) << name;
  }
  // Keys compare without regard to case: "PLAIN" is the project "Plain".
  SearchForm other = form;
  other.useAtMost = true;
  ASSERT_TRUE(search_projects::Save(store, "PLAIN", other));
  // The count stays the same because the second save replaced "Plain" instead of adding a project.
  EXPECT_EQ(search_projects::Names(store).size(), names.size());
  SearchForm loaded;
  search_projects::Load(store, "plain", &loaded);
  EXPECT_TRUE(loaded.useAtMost);

  EXPECT_TRUE(search_projects::Delete(store, "a\\b"));
  EXPECT_FALSE(store.KeyExists(std::string(search_projects::kProjectsKey) + "\\a+b"));
  // loaded still holds the values of "Plain", so the comparison shows that Load clears the form.
  // It returns true for a missing project but false for an empty name.
  EXPECT_TRUE(search_projects::Load(store, "a\\b", &loaded));
  EXPECT_EQ(loaded, SearchForm{}) << "a missing project loads as an empty form";
  EXPECT_FALSE(search_projects::Load(store, "", &loaded));
}

// A project as the batch tool has always stored it: each field reads back, and saving it again writes
// the same file.
TEST(SearchProjects, AProjectStoredByEarlierRunsReadsBackUnchanged) {
  const std::string written =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Parvel]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Parvel\\Parvel Ostrel Venmoor]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Parvel\\Parvel Ostrel Venmoor\\SavedProjects]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Parvel\\Parvel Ostrel Venmoor\\SavedProjects\\Old+one]\n"
      "\"StringLookIntoFolders\"=\"/srv/zips\"\n"
      "\"StringZIPFileNameToSearch\"=\"*.zip\"\n"
      "\"ZipSearchFilterZipFilesAtLeast\"=\"10\"\n"
      "\"ZipSearchFilterZipFilesAtMost\"=\"2048\"\n"
      "\"StringSearchOnlyInZIPFilesContaining\"=\"readme\"\n"
      "\"CheckBoxIncludeSubFolders\"=dword:00000001\n"
      "\"CheckBoxAtLeastZIPFileSize\"=dword:00000000\n"
      "\"CheckBoxAtMostZIPFileSize\"=dword:00000001\n\n"
      "; end of the Parvel settings\n";
  const std::string file = parvel_test::ScratchDir() + "/old-projects.reg";
  WriteFile(file, written);
  registry::Store store(file);
  SearchForm form;
  ASSERT_TRUE(search_projects::Load(store, "Old\\one", &form));
  EXPECT_EQ(form, (SearchForm{"/srv/zips", "*.zip", "10", "2048", "readme", true, false, true}));

  // With the file gone, the text compared below has to be written by Save, and must match byte for
  // byte, down to the closing comment line.
  std::filesystem::remove(file);
  ASSERT_TRUE(search_projects::Save(store, "Old\\one", form));
  EXPECT_EQ(parvel_test::ReadFile(file), written);
}

}  // namespace
