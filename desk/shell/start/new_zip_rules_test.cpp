#include "desk/shell/start/new_zip_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(NewZipRules, TheChosenEntryGivesTypeAndExtension) {
  const struct {
    const char* chosen;
    int filter;
    const char* path;
    std::uint32_t type;
  } cases[] = {
      {"/d/a.zip", 7, "/d/a.tgz", 4102},   {"/d/a", 1, "/d/a.zip", 4096},
      {"/d/a.b.c", 6, "/d/a.b.tar", 4101}, {"/d/a.zip", 2, "/d/a.jar", 4098},
      {"/d/x.lha", 4, "/d/x.lzh", 4100},   {"/d/a", 0, "/d/a.zip", 4096},
      {"/d/a", 9, "/d/a.zip", 4096},       {"", 1, "", 0},
  };
  for (const auto& c : cases) {
    const NewZipTarget target = MakeNewZipTarget(c.chosen, c.filter);
    EXPECT_EQ(target.path, c.path) << c.chosen << " " << c.filter;
    EXPECT_EQ(target.type, c.type) << c.chosen << " " << c.filter;
  }
}

// Beside the item, named as the file manager's menu names it.
TEST(NewZipRules, AnItemProposesItsArchiveBesideIt) {
  const struct {
    const char* item;
    const char* proposed;
  } cases[] = {
      {"/home/u/notes.txt", "/home/u/notes.zip"},   {"/home/u/photos", "/home/u/photos.zip"},
      {"/home/u/photos/", "/home/u/photos.zip"},    {"/home/u/backup.tar.gz", "/home/u/backup.tar.zip"},
      {"/home/u/.profile", "/home/u/.profile.zip"}, {"/home/u/with blank.doc", "/home/u/with blank.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedNewZipFor(c.item), c.proposed) << c.item;
}

}  // namespace
