/*
 * Pins the byte layout of a selection list, the reader's verdict on several kinds of broken input,
 * and the files that writing leaves on disk. Expected bytes are put together by a small helper
 * here rather than by the encoder, so that the two check each other.
 */
#include "platform/shell/selection_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testing/test_env.h"

namespace shell {
namespace {

std::string U32(std::uint32_t value) {
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
  return out;
}

TEST(SelectionListTest, EncodesTheDirectFlagCountAndEachPathWithItsLength) {
  const SelectionList list{1, {"/d/s/a.txt", "/d/s/bb.txt", "/d/s/sub"}};
  const std::string bytes = EncodeSelectionList(list);
  EXPECT_EQ(bytes, U32(1) + U32(3) + U32(10) + "/d/s/a.txt" + U32(11) + "/d/s/bb.txt" + U32(8) + "/d/s/sub");
  // Two header fields take 8 bytes, three length fields 12 and the paths 29, which makes 49.
  EXPECT_EQ(bytes.size(), 8u + 3 * 4 + 10 + 11 + 8);
}

TEST(SelectionListTest, APathIsNeverCutToFitTheFormat) {
  const std::string longest(kMaxListPathBytes, 'a');
  // A slash and 258 letters make exactly 259 bytes, the most allowed; the slash before all 259
  // letters further down makes 260 and must fail.
  SelectionList fits{0, {"/" + longest.substr(1), "/b"}};
  SelectionList read;
  ASSERT_EQ(DecodeSelectionList(EncodeSelectionList(fits), &read), ListReadResult::kOk);
  EXPECT_EQ(read.paths, fits.paths);
  EXPECT_TRUE(EncodeSelectionList({0, {"/" + longest, "/b"}}).empty());
  EXPECT_TRUE(EncodeSelectionList({0, {"", "/b"}}).empty());
}

TEST(SelectionListTest, TheReaderRefusesBrokenLists) {
  // The short header has 5 bytes, so its count field breaks off after one. The 300-byte entry is
  // present in full, so its verdict comes from the limit and not from missing data. The last case
  // announces 5 bytes and holds 2.
  const struct {
    const char* what;
    std::string bytes;
    ListReadResult result;
  } cases[] = {
      {"empty file", "", ListReadResult::kEmptyFile},
      {"header cut short", U32(0) + "\x02", ListReadResult::kShortFile},
      {"count 0", U32(0) + U32(0), ListReadResult::kNoEntries},
      {"second entry of 300 bytes", U32(0) + U32(2) + U32(2) + "/a" + U32(300) + std::string(300, 'b'),
       ListReadResult::kEntryTooLong},
      {"fewer entries than announced", U32(0) + U32(3) + U32(2) + "/a" + U32(2) + "/b", ListReadResult::kShortFile},
      {"path cut short", U32(0) + U32(2) + U32(2) + "/a" + U32(5) + "/b", ListReadResult::kShortFile},
  };
  for (const auto& c : cases) {
    // The list starts out filled, so an empty one afterwards proves that the reader cleared it.
    SelectionList list{7, {"stale"}};
    EXPECT_EQ(DecodeSelectionList(c.bytes, &list), c.result) << c.what;
    EXPECT_TRUE(list.paths.empty()) << c.what;
  }
}

TEST(SelectionListTest, EachWriteMakesItsOwnPrivateReadOnlyFile) {
  const std::string folder = SelectionListFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits, leaving only the permissions to compare.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const SelectionList first{1, {"/x/One File.txt", "/x/two"}};
  const std::string a = WriteSelectionList(first, folder);
  // The second list goes into the same folder while the first still lies there, so differing names
  // show that neither replaced the other.
  const std::string b = WriteSelectionList({0, {"/y/1", "/y/2"}}, folder);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsSelectionListPath(a));
  ASSERT_EQ(::stat(a.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0400u);
  SelectionList read;
  ASSERT_EQ(ReadSelectionListFile(a, &read), ListReadResult::kOk);
  EXPECT_EQ(read.directFlag, 1u);
  EXPECT_EQ(read.paths, first.paths);
  EXPECT_EQ(ReadSelectionListFile(folder + "/missing" + std::string(kSelectionListName), &read),
            ListReadResult::kCannotOpen);
}

TEST(SelectionListTest, AFailedWriteLeavesNothing) {
  const std::string folder = parvel_test::MakeDir("lists");
  // The first write stops in the encoder, before a file is created; the second stops at creating
  // the file, because its folder does not exist.
  EXPECT_TRUE(WriteSelectionList({0, {std::string(300, 'a'), "/b"}}, folder).empty());
  EXPECT_TRUE(WriteSelectionList({0, {"/a", "/b"}}, folder + "/missing").empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Only the part after the last slash counts, so a folder with the list's name does not make its
// contents lists, and a further extension breaks the match.
TEST(SelectionListTest, AListIsKnownByTheEndOfItsName) {
  EXPECT_TRUE(IsSelectionListPath("/run/u/parvel-lists/Ab12Cd_parvel_inplace_list.ctx"));
  EXPECT_TRUE(IsSelectionListPath("_parvel_inplace_list.ctx"));
  EXPECT_FALSE(IsSelectionListPath("/data/_parvel_inplace_list.ctx/report.txt"));
  EXPECT_FALSE(IsSelectionListPath("/data/_parvel_inplace_list.ctx.zip"));
}

}  // namespace
}  // namespace shell
