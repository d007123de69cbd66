#include "inplace/unzip_series.h"

#include <gtest/gtest.h>

namespace {

TEST(UnZipSeriesTest, EachDialogNamesItsArchiveAndItsPlace) {
  EXPECT_EQ(UnZipArchiveLine("/d/a.zip", 0, 1), "ZIP File: /d/a.zip");
  EXPECT_EQ(UnZipArchiveLine("/d/b.zip", 1, 3), "ZIP File 2 of 3: /d/b.zip");
}

// Each folder opens once however many archives went into it; the folders a series made beside its
// archives open as the folder that holds them.
TEST(UnZipSeriesTest, TheFoldersOpenOnce) {
  using Folders = std::vector<std::string>;
  const struct {
    int action;
    Folders destinations;
    Folders opened;
  } cases[] = {
      {1, {"/d/", "/d/", "/d/"}, {"/d/"}},
      {2, {"/d/a/", "/d/b/", "/e/c/"}, {"/d/", "/e/"}},
      {2, {"/d/a/"}, {"/d/a/"}},
      {0, {"/x/", "/y/", "/x/"}, {"/x/", "/y/"}},
  };
  for (const auto& c : cases) {
    CUnZipFolders folders(c.action, c.destinations.size());
    for (const std::string& destination : c.destinations) folders.Add(destination);
    EXPECT_EQ(folders.Folders(), c.opened) << c.action << " " << c.destinations.size();
  }
}

}  // namespace
