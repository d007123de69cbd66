/*
 * Checks MakeNewZipTarget against a table of chosen paths and filter numbers, comparing the path
 * and type code it returns for each row.
 */
#include "desk/shell/new_zip_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(NewZipRules, TheChosenEntryGivesTypeAndExtension) {
  // Filters 0 and 9 give the same .zip and 4096 as filter 1, and an empty choice gives an empty
  // path with type 0.
  const struct {
    const char* chosen;
    int filter;
    const char* path;
    std::uint32_t type;
  } cases[] = {
      {"/d/a.zip", 7, "/d/a.tgz", 4102},  {"/d/a", 1, "/d/a.zip", 4096},  {"/d/a.b.c", 6, "/d/a.b.tar", 4101},
      {"/d/a.zip", 2, "/d/a.jar", 4098},  {"/d/x.lha", 4, "/d/x.lzh", 4100}, {"/d/a", 0, "/d/a.zip", 4096},
      {"/d/a", 9, "/d/a.zip", 4096},      {"", 1, "", 0},
  };
  for (const auto& c : cases) {
    const NewZipTarget target = MakeNewZipTarget(c.chosen, c.filter);
    EXPECT_EQ(target.path, c.path) << c.chosen << " " << c.filter;
    EXPECT_EQ(target.type, c.type) << c.chosen << " " << c.filter;
  }
}

}  // namespace
