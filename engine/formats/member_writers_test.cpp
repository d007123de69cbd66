#include "engine/formats/member_writers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// The folder as an extraction holds it open for the files it hands over.
std::shared_ptr<const safefs::UniqueFd> OpenShared(const std::string& folder) {
  return std::make_shared<const safefs::UniqueFd>(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

constexpr safefs::AtomicFileOptions kNewFile{.mode = 0644, .durable = false, .newInPlace = true};

// Members cut from one source file, handed over more than a batch at a time, made by the workers in
// one shared folder; the one whose range runs past the source's end and the one whose name a folder
// holds fail alone, and the outcomes come back in the order given.
TEST(MemberWriters, OutcomesComeInOrderAndABadMemberFailsAlone) {
  const std::string folder = MakeDir("writers");
  std::string source;
  for (int i = 0; source.size() < 200000; ++i) source += std::to_string(i * 7919) + "\n";
  WriteFile(folder + "/source", source);
  const int fd = open((folder + "/source").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    std::uint64_t offset, size;
  };
  std::vector<Case> cases;
  for (std::uint64_t i = 0; i < 50; ++i) cases.push_back({i * 3001, i * 97});
  cases[17] = {source.size() - 10, 100};  // past the end
  cases.push_back({0, source.size()});    // the whole source, last
  constexpr std::size_t kFolderStands = 31;
  fs::create_directory(folder + "/m" + std::to_string(kFolderStands));
  WriteFile(folder + "/m" + std::to_string(kFolderStands) + "/inside", "kept");
  const auto shared = OpenShared(folder);
  ASSERT_TRUE(shared->Valid());

  std::vector<std::string> settled;
  std::vector<int> errors;
  {
    CMemberWriters writers([&](CMemberWriters::Outcome& outcome) {
      settled.push_back(outcome.name);
      errors.push_back(outcome.error);
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
      CMemberWriters::Member member;
      member.name = "m" + std::to_string(i);
      member.target = folder + "/" + member.name;
      member.folder = shared;
      member.leaf = member.name;
      member.options = kNewFile;
      member.source = fd;
      member.offset = cases[i].offset;
      member.size = cases[i].size;
      member.times = {timespec{0, UTIME_OMIT}, timespec{1000000000 + static_cast<time_t>(i), 0}};
      writers.Write(std::move(member));
    }
    writers.Finish();
  }
  close(fd);
  ASSERT_EQ(settled.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string path = folder + "/m" + std::to_string(i);
    EXPECT_EQ(settled[i], "m" + std::to_string(i));
    if (i == 17) {
      EXPECT_NE(errors[i], 0);
      EXPECT_FALSE(fs::exists(path)) << "nothing of a failed member is left";
      continue;
    }
    if (i == kFolderStands) {
      EXPECT_NE(errors[i], 0);
      EXPECT_EQ(ReadFile(path + "/inside"), "kept");
      continue;
    }
    EXPECT_EQ(errors[i], 0) << i;
    EXPECT_EQ(ReadFile(path), source.substr(cases[i].offset, cases[i].size)) << i;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000 + static_cast<time_t>(i));
  }
}

// A later member of the same target waits for the earlier one: WaitFor settles it first.
TEST(MemberWriters, WaitForSettlesTheMembersOfThatTarget) {
  const std::string folder = MakeDir("waiting");
  WriteFile(folder + "/source", "contents");
  const int fd = open((folder + "/source").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::vector<std::string> settled;
  CMemberWriters writers([&](CMemberWriters::Outcome& outcome) { settled.push_back(outcome.name); });
  CMemberWriters::Member member;
  member.name = "first";
  member.target = folder + "/same";
  member.folder = OpenShared(folder);
  member.leaf = "same";
  member.options = kNewFile;
  member.source = fd;
  member.size = 8;
  member.times = {timespec{0, UTIME_OMIT}, timespec{0, UTIME_OMIT}};
  writers.Write(std::move(member));
  writers.WaitFor(folder + "/other");
  EXPECT_TRUE(settled.empty()) << "another target does not wait";
  writers.WaitFor(folder + "/same");
  EXPECT_EQ(settled, std::vector<std::string>{"first"});
  EXPECT_EQ(ReadFile(folder + "/same"), "contents");
  writers.Finish();
  close(fd);
}

}  // namespace
