/*
 * Runs ScanFolderForZips over small trees built on disk and checks which files it reports, which
 * folders it enters and what it returns. The trees hold near misses such as an empty file, a
 * longer extension, a FIFO and links. Scan gathers reported paths and entered folders through the
 * hooks and demands a return of 1; the missing folder, which gives -1, is tried without it.
 */
#include "batch/zip_scan.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

using parvel_test::WriteFile;

// Cuts the given folder off the front of each path, so a root without a slash yields "/a.zip" and
// one with a slash "a.zip". The names are sorted because readdir promises no order.
std::vector<std::string> Scan(const std::string& folder, bool recurse, std::vector<std::string>* entered = nullptr) {
  std::vector<std::string> names;
  ZipScanHooks hooks;
  hooks.found = [&](const _ZIP_SEARCH_VECTOR_ITEM& r) {
    names.push_back(r.m_szZipItemFolderName.substr(folder.size()) + r.m_szZipItemFileName);
  };
  hooks.entering = [&](const std::string& child, int) {
    if (entered) entered->push_back(child.substr(folder.size()));
  };
  EXPECT_EQ(ScanFolderForZips(folder, recurse, "*.zip", hooks), 1);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ZipScan, TakesMatchingFilesWithASize) {
  const std::string root = parvel_test::MakeDir("scan");
  WriteFile(root + "/a.zip", std::string(100, 'a'));
  WriteFile(root + "/b.ZIP", "b");
  WriteFile(root + "/c.zip", "");
  WriteFile(root + "/d.zipx", "d");
  std::filesystem::create_directories(root + "/e");
  WriteFile(root + "/e/f.zip", "f");
  // Names that end in a dot are real names here, not the folder itself or its parent.
  std::filesystem::create_directories(root + "/g.");
  WriteFile(root + "/g./h.zip", "h");
  // Only the exact names "." and ".." are skipped, so a name that merely begins with two dots
  // still has to be found.
  WriteFile(root + "/..x.zip", "x");

  EXPECT_EQ(Scan(root, false), (std::vector<std::string>{"/..x.zip", "/a.zip", "/b.ZIP"}));
  EXPECT_EQ(Scan(root + "/", true), (std::vector<std::string>{"..x.zip", "a.zip", "b.ZIP", "e/f.zip", "g./h.zip"}));

  std::vector<_ZIP_SEARCH_VECTOR_ITEM> records;
  ZipScanHooks collect;
  collect.found = [&](const _ZIP_SEARCH_VECTOR_ITEM& r) { records.push_back(r); };
  ScanFolderForZips(root, false, "a.zip", collect);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].m_szZipItemFolderName, root + "/");
  EXPECT_EQ(records[0].m_szZipItemDescription, ".ZIP Document");
  EXPECT_EQ(records[0].m_ulZipItemSize, 100u);
}

// A FIFO named like a ZIP file, or a link to one, is not a ZIP file: never listed, never opened.
TEST(ZipScan, AFifoNamedLikeAZipIsPassedOverWithoutWaiting) {
  const std::string root = parvel_test::MakeDir("fifo");
  const std::string fifo = parvel_test::MakeFifo(root + "/x.zip");
  // The target is relative to the link's own folder, so link.zip leads to the FIFO beside it.
  ASSERT_EQ(::symlink("x.zip", (root + "/link.zip").c_str()), 0);
  WriteFile(root + "/real.zip", "r");
  std::vector<std::string> found;
  int contains = -1;
  EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] {
    found = Scan(root, false);
    contains = ZipContainsMatchingEntry(fifo, "*");
  }));
  EXPECT_EQ(found, (std::vector<std::string>{"/real.zip"}));
  EXPECT_EQ(contains, 0);
}

TEST(ZipScan, LinksToFoldersAreNotEnteredAndStopEndsTheScan) {
  const std::string root = parvel_test::MakeDir("loop");
  std::filesystem::create_directories(root + "/sub");
  WriteFile(root + "/sub/z.zip", "z");
  // Points from sub back to the root; a walk that entered it would come round to the same files
  // again.
  ASSERT_EQ(::symlink("..", (root + "/sub/up").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/sub/z.zip").c_str(), (root + "/linked.zip").c_str()), 0);
  std::vector<std::string> entered;
  EXPECT_EQ(Scan(root, true, &entered), (std::vector<std::string>{"/linked.zip", "/sub/z.zip"}));
  EXPECT_EQ(entered, (std::vector<std::string>{"/sub/"}));

  int found = 0;
  ZipScanHooks hooks;
  hooks.found = [&](const _ZIP_SEARCH_VECTOR_ITEM&) { ++found; };
  hooks.stop = [] { return true; };
  // The walk ends before its first entry, yet the result is 1 because the folder could be opened.
  EXPECT_EQ(ScanFolderForZips(root, true, "*.zip", hooks), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ScanFolderForZips(root + "/missing", true, "*.zip", {}), -1);
}

}  // namespace
