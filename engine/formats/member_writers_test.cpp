#include "engine/formats/member_writers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sendfile.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/winbase/worker_threads.h"
#include "testing/test_env.h"

// Every call the writers make to copy or send within the system, counted on its way to the system's
// own; sending can be refused, as a file system that cannot take it would.
std::atomic<int> copyCalls{0}, sendCalls{0};
std::atomic<bool> refuseSending{false};
extern "C" ssize_t copy_file_range(int in, off_t* inAt, int out, off_t* outAt, size_t size, unsigned flags) {
  copyCalls.fetch_add(1, std::memory_order_relaxed);
  return syscall(SYS_copy_file_range, in, inAt, out, outAt, size, flags);
}
extern "C" ssize_t sendfile(int out, int in, off_t* at, size_t size) noexcept {
  sendCalls.fetch_add(1, std::memory_order_relaxed);
  if (refuseSending.load(std::memory_order_relaxed)) {
    errno = EINVAL;
    return -1;
  }
  return syscall(SYS_sendfile, out, in, at, size);
}

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// The folder as an extraction holds it open for the files it hands over.
std::shared_ptr<const safefs::UniqueFd> OpenShared(const std::string& folder) {
  return std::make_shared<const safefs::UniqueFd>(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Member "m<index>" of the source's bytes [offset, offset + size), into the shared folder.
CMemberWriters::Member SourceMember(std::size_t index, const std::string& folder,
                                    std::shared_ptr<const safefs::UniqueFd> shared, int source, std::uint64_t offset,
                                    std::uint64_t size, std::optional<std::time_t> modified = std::nullopt) {
  CMemberWriters::Member member;
  member.name = "m" + std::to_string(index);
  member.target = folder + "/" + member.name;
  member.folder = std::move(shared);
  member.leaf = member.name;
  member.metadata = {.mode = 0644, .modified = modified};
  member.source = source;
  member.offset = offset;
  member.size = size;
  return member;
}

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
      writers.Write(SourceMember(i, folder, shared, fd, cases[i].offset, cases[i].size,
                                 1000000000 + static_cast<std::time_t>(i)));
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
  member.metadata = {.mode = 0644};
  member.source = fd;
  member.size = 8;
  writers.Write(std::move(member));
  writers.WaitFor(folder + "/other");
  EXPECT_TRUE(settled.empty()) << "another target does not wait";
  writers.WaitFor(folder + "/same");
  EXPECT_EQ(settled, std::vector<std::string>{"first"});
  EXPECT_EQ(ReadFile(folder + "/same"), "contents");
  writers.Finish();
  close(fd);
}

// Members written onto another file system than their source's (a tmpfs): the system refuses to
// copy there once, every later member is sent file to file without asking again, or, where sending is
// refused too, goes through the buffer; every file holds its bytes, among them members larger than
// the buffer, empty ones and one that runs past the end, which fails alone.
TEST(MemberWriters, OntoAnotherFileSystemTheSystemIsAskedOnce) {
  const std::string folder = MakeDir("crossing");
  std::string source;
  for (std::uint64_t i = 0; source.size() < (5u << 20); ++i) source += std::to_string(i * 104729) + "\n";
  WriteFile(folder + "/source", source);
  struct Case {
    std::uint64_t offset, size;
  };
  std::vector<Case> cases = {{0, 0}, {0, source.size()}, {12345, (1u << 20) + 1}, {source.size() - 10, 100}};
  for (std::uint64_t i = 0; i < 300; ++i) cases.push_back({i * 7001, 1 + i * 131});
  constexpr std::size_t kPastTheEnd = 3;
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "sending refused" : "sent");
    char pattern[] = "/dev/shm/parvel-writers-XXXXXX";
    if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no tmpfs at /dev/shm";
    const std::string target = pattern;
    struct stat from {
    }, to{};
    ASSERT_EQ(stat(folder.c_str(), &from), 0);
    ASSERT_EQ(stat(target.c_str(), &to), 0);
    if (from.st_dev == to.st_dev) {
      fs::remove_all(target);
      GTEST_SKIP() << "/dev/shm is on the test folder's file system";
    }
    const int fd = open((folder + "/source").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto shared = OpenShared(target);
    ASSERT_TRUE(shared->Valid());
    std::vector<int> errors;
    copyCalls = 0;
    sendCalls = 0;
    refuseSending = refused;
    {
      CMemberWriters writers([&](CMemberWriters::Outcome& outcome) { errors.push_back(outcome.error); });
      for (std::size_t i = 0; i < cases.size(); ++i) {
        writers.Write(SourceMember(i, target, shared, fd, cases[i].offset, cases[i].size));
      }
      writers.Finish();
    }
    refuseSending = false;
    close(fd);
    EXPECT_LE(copyCalls.load(), 1);
    // A refusal is learnt once: at most by every worker that was sending when it came.
    if (refused) {
      EXPECT_LE(sendCalls.load(), static_cast<int>(WorkerThreads(WorkerRole::Writers)));
    }
    ASSERT_EQ(errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::string path = target + "/m" + std::to_string(i);
      if (i == kPastTheEnd) {
        EXPECT_NE(errors[i], 0);
        EXPECT_FALSE(fs::exists(path));
        continue;
      }
      ASSERT_EQ(errors[i], 0) << i;
      EXPECT_EQ(ReadFile(path), source.substr(cases[i].offset, cases[i].size)) << i;
    }
    fs::remove_all(target);
  }
}

}  // namespace
