#include "desk/shell/start/new_zip_rules.h"

#include <gtest/gtest.h>

namespace {

// What was typed wins over the filter: an extension of a type New knows chooses it, any other name is kept
// whole with the chosen entry's extension after it.
TEST(NewZipRules, ATypedExtensionChoosesTheTypeAndAnyOtherNameIsKept) {
  const struct {
    const char* chosen;
    int filter;
    const char* path;
    std::uint32_t type;
  } cases[] = {
      {"/d/mk.tar", 1, "/d/mk.tar", 4101},
      {"/d/MK.TAR", 1, "/d/MK.TAR", 4101},
      {"/d/a.zip", 7, "/d/a.zip", 4096},
      {"/d/a.zip", 2, "/d/a.zip", 4096},
      {"/d/x.lha", 4, "/d/x.lha", 4099},
      {"/d/x.lzh", 1, "/d/x.lzh", 4100},
      {"/d/x.Jar", 1, "/d/x.Jar", 4098},
      {"/d/f.gz", 1, "/d/f.gz", 4104},
      {"/d/b.tgz", 1, "/d/b.tgz", 4102},
      {"/d/b.tar.gz", 1, "/d/b.tar.gz", 4102},
      {"/d/a", 1, "/d/a.zip", 4096},
      {"/d/a", 6, "/d/a.tar", 4101},
      {"/d/a.b.c", 6, "/d/a.b.c.tar", 4101},
      {"/d/notes.txt", 1, "/d/notes.txt.zip", 4096},
      {"/d/.zip", 1, "/d/.zip.zip", 4096},
      {"/d.tar/a", 1, "/d.tar/a.zip", 4096},
      {"/d/a", 0, "/d/a.zip", 4096},
      {"/d/a", 9, "/d/a.zip", 4096},
      {"", 1, "", 0},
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
