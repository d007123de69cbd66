#include "platform/safefs/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/safefs/safe_destination.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using safefs::FolderWalk;

FolderWalk WalkBelow(const std::string& root) {
  return FolderWalk(std::make_shared<const safefs::UniqueFd>(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

std::vector<std::string> Levels(std::size_t depth, const std::string& name = "d") {
  return std::vector<std::string>(depth, name);
}

// A tree far deeper than the descriptors the process may hold is walked whole, down one branch and
// then into another that turns off half way, and a file made in the deepest folder lands there.
TEST(FolderWalk, ADeepTreeHoldsABoundedNumberOfLevels) {
  const std::string root = MakeDir("deep");
  EXPECT_EQ(parvel_test::RunInChild([&] {
              if (!parvel_test::LimitOpenFiles(64)) return 2;
              FolderWalk walk = WalkBelow(root);
              std::vector<std::string> parts = Levels(2000);
              bool made = false;
              const FolderWalk::Folder deepest = walk.Open(parts, parts.size(), {}, &made);
              if (!deepest || !made) return 3;
              parts.resize(1000);
              parts.push_back("side");
              const FolderWalk::Folder side = walk.Open(parts, parts.size());
              if (!side || walk.Last() != side || walk.Parts() != parts) return 4;
              const int file = openat(side->Get(), "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
              if (file < 0) return 5;
              close(file);
              // Each level of the branch is named "d" and the folders' inodes tell them apart.
              struct stat there {
              }, found{};
              if (fstatat(side->Get(), "f", &there, 0) != 0) return 6;
              fs::path path = root;
              for (std::size_t i = 0; i < 1000; ++i) path /= "d";
              return stat((path / "side/f").c_str(), &found) == 0 && found.st_ino == there.st_ino ? 0 : 7;
            }),
            0);
  EXPECT_EQ(parvel_test::RunTool({"rm", "-rf", root}), 0);  // deeper than the system takes one path
}

std::size_t OpenDescriptors() {
  std::size_t open = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++open;
  return open;
}

// A walk down a deep path holds as many levels open as its owner gives it, and always the last one.
TEST(FolderWalk, HoldsTheLevelsItIsGiven) {
  const std::string root = MakeDir("given");
  const struct {
    std::size_t given, held;
  } cases[] = {
      {0, 1}, {1, 1}, {3, 3}, {FolderWalk::kMostLevels, FolderWalk::kMostLevels}, {1000, FolderWalk::kMostLevels}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    FolderWalk walk(std::make_shared<const safefs::UniqueFd>(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                    c.given);
    const std::size_t before = OpenDescriptors();
    const std::vector<std::string> parts = Levels(200);
    ASSERT_TRUE(walk.Open(parts, parts.size()));
    EXPECT_EQ(OpenDescriptors() - before, c.held);
    EXPECT_EQ(walk.Parts(), parts);
  }
  EXPECT_EQ(parvel_test::RunTool({"rm", "-rf", root}), 0);
}

// A level let go and walked again is opened as on the first walk: a symbolic link that took a
// folder's place meanwhile refuses the path, and nothing is made where it leads.
TEST(FolderWalk, ALinkPlantedAtALevelWalkedAgainIsRefused) {
  const std::string root = MakeDir("planted");
  const std::string outside = MakeDir("outside");
  FolderWalk walk = WalkBelow(root);
  std::vector<std::string> parts = Levels(100);
  ASSERT_TRUE(walk.Open(parts, parts.size()));
  fs::path level = root;
  for (std::size_t i = 0; i < 50; ++i) level /= "d";
  // The copy the link leads to holds the same branch, so only the link can tell the two apart.
  fs::rename(level, fs::path(outside) / "d");
  fs::create_symlink(fs::path(outside) / "d", level);
  parts.resize(60);
  parts.push_back("new");
  errno = 0;
  EXPECT_FALSE(walk.Open(parts, parts.size()));
  EXPECT_EQ(errno, ELOOP);
  fs::path below = fs::path(outside) / "d";
  for (std::size_t i = 50; i < 60; ++i) below /= "d";
  EXPECT_FALSE(fs::exists(below / "new"));
}

// What a walk tells of the folders it reached: which levels it meets for the first time, and
// whether the deepest was made by it and held since.
TEST(FolderWalk, TellsNewLevelsAndFoldersItMade) {
  const std::string root = MakeDir("told");
  fs::create_directories(root + "/old/x");
  FolderWalk walk = WalkBelow(root);
  struct Step {
    std::vector<std::string> parts;
    std::vector<std::size_t> fresh;  // levels met for the first time since the last walk
    bool made;
  } steps[] = {
      {{"old", "x"}, {0, 1}, false},
      {{"old", "x", "new"}, {2}, true},
      {{"old", "x", "new"}, {}, true},
      {{"old", "x", "new", "a"}, {3}, true},
      {{"old", "x", "new", "b", "c"}, {3, 4}, true},
      {{"old", "x", "new", "a"}, {3}, false},  // made before and let go: found standing in the new folder
      {{"old", "y"}, {1}, true},
      {{"old"}, {}, false},
      {{}, {}, false},
      {{"old", "x", "new"}, {0, 1, 2}, false},  // let go and walked again: no longer known as made
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(safefs::JoinComponents(step.parts, step.parts.size()));
    std::vector<std::size_t> fresh;
    bool made = true;
    ASSERT_TRUE(walk.Open(
        step.parts, step.parts.size(), [&](std::size_t level) { fresh.push_back(level); }, &made));
    EXPECT_EQ(fresh, step.fresh);
    EXPECT_EQ(made, step.made);
  }
  // What another program puts into a new folder meanwhile is judged as anywhere else.
  ASSERT_TRUE(walk.Open({"old", "z"}, 2));
  fs::create_symlink(root + "/old", root + "/old/z/link");
  std::ofstream(root + "/old/z/file") << "x";
  const struct {
    const char* name;
    int error;
  } inTheWay[] = {{"link", ELOOP}, {"file", ENOTDIR}};
  for (const auto& c : inTheWay) {
    errno = 0;
    EXPECT_FALSE(walk.Open({"old", "z", c.name, "below"}, 4)) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(root + "/old/below"));
}

}  // namespace
