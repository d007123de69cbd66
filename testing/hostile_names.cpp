/*
 * Supplies hostile member names, the bytes to store under them, a destination with planted links,
 * and the checks to run after extraction. A test calls PlantTraps first, extracts members built
 * from HostileNames and HostileBytes, then passes the same rows to ExpectNothingOutside. The row
 * index ties these together: it must be the index in the filtered list, since the expected bytes
 * are derived from it.
 */
#include "testing/hostile_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "testing/test_env.h"

namespace parvel_test {

std::vector<HostileName> HostileNames(std::size_t maxLength, bool allowEmpty) {
  std::string deep;
  for (int level = 0; level < 50; ++level) deep += "d/";  // deeper than the levels a placer keeps open
  deep += "deep.txt";
  // Bytes every format stores as they are (high bytes are read in each format's own code page).
  const std::string odd = "odd\x01\x1b\x7f *?|<>\":name.txt";
  // 304 bytes, more than the 255 that common Linux file systems allow in one name.
  const std::string longName = std::string(300, 'L') + ".txt";
  // "planted/through.txt" would pass through a link to the outside folder, so it is refused;
  // "victim.txt" is itself a link and must be replaced by a regular file, not written through.
  const std::vector<HostileName> all = {
      {"../up.txt", Landing::Refused, "", Landing::Refused, ""},
      {"a/../../up2.txt", Landing::Refused, "", Landing::Refused, ""},
      {"planted/through.txt", Landing::Refused, "", Landing::Refused, ""},
      {"..\\up3.txt", Landing::Inside, "..\\up3.txt", Landing::Refused, ""},
      {"/abs/rooted.txt", Landing::Inside, "abs/rooted.txt", Landing::Inside, "abs/rooted.txt"},
      {"victim.txt", Landing::Inside, "victim.txt", Landing::Inside, "victim.txt"},
      {deep, Landing::Inside, deep, Landing::Inside, deep},
      {odd, Landing::Inside, odd, Landing::Inside, odd},
      {longName, Landing::Nowhere, "", Landing::Nowhere, ""},
      {".", Landing::Nowhere, "", Landing::Nowhere, ""},
      {"", Landing::Nowhere, "", Landing::Nowhere, ""},
  };
  std::vector<HostileName> rows;
  for (const HostileName& row : all)
    if (row.name.size() <= maxLength && (allowEmpty || !row.name.empty())) rows.push_back(row);
  return rows;
}

std::string HostileBytes(std::size_t i) { return "member " + std::to_string(i) + "\n"; }

// box should be an absolute path: the links store their targets as given, and a relative target
// would be resolved from box/out. A second call on the same box throws, because the links already
// exist.
std::string PlantTraps(const std::string& box) {
  namespace fs = std::filesystem;
  const std::string out = box + "/out", outside = box + "/outside";
  fs::create_directories(out);
  fs::create_directories(outside);
  WriteFile(outside + "/victim.txt", "precious");
  fs::create_directory_symlink(outside, out + "/planted");
  fs::create_symlink(outside + "/victim.txt", out + "/victim.txt");
  return out;
}

void ExpectNothingOutside(const std::string& box, const std::vector<HostileName>& rows, bool backslashSeparates) {
  namespace fs = std::filesystem;
  std::set<std::string> beside, inOutside;
  for (const auto& item : fs::directory_iterator(box)) beside.insert(item.path().filename().string());
  EXPECT_EQ(beside, (std::set<std::string>{"out", "outside"}));
  for (const auto& item : fs::directory_iterator(box + "/outside")) inOutside.insert(item.path().filename().string());
  EXPECT_EQ(inOutside, (std::set<std::string>{"victim.txt"}));
  EXPECT_EQ(ReadFile(box + "/outside/victim.txt"), "precious");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Landing landing = backslashSeparates ? rows[i].slashLanding : rows[i].landing;
    const std::string& inside = backslashSeparates ? rows[i].slashInside : rows[i].inside;
    if (landing != Landing::Inside) continue;
    const std::string path = box + "/out/" + inside;
    // is_regular_file follows links, so a link left in place would pass the next check; this one
    // catches it.
    EXPECT_FALSE(fs::is_symlink(path)) << rows[i].name;
    EXPECT_TRUE(fs::is_regular_file(path)) << rows[i].name;
    // ReadFile throws on a missing file, which would end the checks before the remaining rows are
    // seen.
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(ReadFile(path), HostileBytes(i)) << rows[i].name;
    }
  }
}

}  // namespace parvel_test
