/*
 * Fills a list with nine items, lets it go out of scope and then looks at the disk to see which of
 * them went away.
 */
#include "common/settings/pending_deletion_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/utility/utility_kit_paths.h"
#include "testing/test_env.h"

namespace fs = std::filesystem;

TEST(PendingDeletionList, DeletesOwnTemporaryItemsOfTheirKindAtDestruction) {
  const std::string view = CUtilityKit::MakeTempFolder(true);
  const std::string extract = CUtilityKit::MakeTempFolder(true);
  const std::string mixed = CUtilityKit::MakeTempFolder(true);
  const std::string outside = parvel_test::MakeDir("not-ours");
  parvel_test::WriteFile(view + "readme.txt", "r");
  parvel_test::WriteFile(extract + "sub/deep/a.bin", "a");
  // The link lies inside a tree that is deleted, so the last check fails if the deletion follows
  // it into the outside folder.
  fs::create_directory_symlink(outside, extract + "sub/link");
  parvel_test::WriteFile(outside + "/precious", "keep");
  parvel_test::WriteFile(mixed + "file-listed-as-folder", "f");
  fs::create_directory(mixed + "folder-listed-as-file");
  {
    CPendingDeletionList list;
    EXPECT_EQ(list.Add(view + "readme.txt", CPendingDeletionList::kFile, 1), 0);
    list.Add(extract, CPendingDeletionList::kFolder, 1);
    list.Add(view + "gone-already.txt", CPendingDeletionList::kFile, 0);
    list.Add(mixed + "file-listed-as-folder", CPendingDeletionList::kFolder, 0);
    list.Add(mixed + "folder-listed-as-file", CPendingDeletionList::kFile, 0);
    list.Add(outside, CPendingDeletionList::kFolder, 1);
    list.Add(outside + "/precious", CPendingDeletionList::kFile, 1);
    // Begins with the path of an own temporary folder but climbs out through "..", so comparing
    // prefixes alone would not reject it.
    list.Add(extract + "../" + fs::path(outside).filename().string(), CPendingDeletionList::kFolder, 1);
    list.Add("", CPendingDeletionList::kFile, 0);
    // Add keeps even the empty and the outside paths, since filtering waits for destruction.
    EXPECT_EQ(list.Count(), 9);
  }
  EXPECT_FALSE(fs::exists(view + "readme.txt"));
  // The folder was not listed itself, so it outlives its file.
  EXPECT_TRUE(fs::exists(view));
  EXPECT_FALSE(fs::exists(extract));
  EXPECT_TRUE(fs::exists(mixed + "file-listed-as-folder"));
  EXPECT_TRUE(fs::exists(mixed + "folder-listed-as-file"));
  EXPECT_EQ(parvel_test::ReadFile(outside + "/precious"), "keep");
}
