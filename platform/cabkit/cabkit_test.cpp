// The cabinet kit over cabinets put together here and made by gcab: what the notifications say of
// each member, the bytes written to the descriptor the caller hands over, and damage.
#include "platform/cabkit/cabkit.h"

#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/cabkit/cab_test_fixtures.h"
#include "platform/winbase/byte_cursor.h"
#include "testing/buffer_sweep.h"
#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

using parvel_test::WriteFile;

struct Seen {
  std::vector<cabkit::CabMember> members;
  std::vector<std::string> closeOrder;
  std::map<std::string, bool> closed;  // member name -> its data passed the checks
  std::map<std::string, int> descriptors;
  std::string skip;     // a member answered with Skip
  std::string abortAt;  // a member answered with Abort
};

cabkit::CopyAnswer Notify(cabkit::Notification what, const cabkit::CabMember& member, int, bool ok, void* user) {
  auto& seen = *static_cast<Seen*>(user);
  if (what == cabkit::Notification::CloseFile) {
    seen.closed[member.name] = ok;
    seen.closeOrder.push_back(member.name);
    return {};
  }
  seen.members.push_back(member);
  if (member.name == seen.abortAt) return {cabkit::CopyAnswer::Abort};
  if (member.name == seen.skip) return {};
  const int fd = memfd_create(member.name.c_str(), 0);
  seen.descriptors[member.name] = fd;
  return {cabkit::CopyAnswer::WriteTo, fd};
}

std::string Written(int fd) {
  std::string bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return bytes;
}

TEST(CabKit, MembersAreDescribedAndWrittenToTheGivenDescriptor) {
  const std::string cab = parvel_test::ScratchDir() + "/stored.cab";
  WriteFile(cab, cab_test::StoredCabinet({{"docs\\a.txt", "alpha\n"}, {"caf\xe9.txt", "latin-1"}, {"skip.me", "x"}}));
  auto context = cabkit::Create();
  ASSERT_TRUE(context);
  cabkit::CabInfo info;
  ASSERT_TRUE(cabkit::IsCabinet(*context, cab, &info));
  EXPECT_EQ(info.fileCount, 3u);

  Seen seen;
  seen.skip = "skip.me";
  ASSERT_TRUE(cabkit::Copy(*context, cab, Notify, &seen)) << cabkit::LastError(*context);
  ASSERT_EQ(seen.members.size(), 3u);
  const cabkit::CabMember& first = seen.members[0];
  EXPECT_EQ(first.name, "docs/a.txt");  // "\" separates folders
  EXPECT_EQ(first.size, 6u);
  EXPECT_EQ(first.dosDate, 0x5A21);
  EXPECT_EQ(first.dosTime, 0x6C65);
  EXPECT_EQ(first.attributes, 0x20);
  EXPECT_EQ(seen.members[1].name, "caf\xC3\xA9.txt");  // ISO-8859-1 without the UTF-8 attribute
  EXPECT_EQ(Written(seen.descriptors.at("docs/a.txt")), "alpha\n");
  EXPECT_EQ(Written(seen.descriptors.at("caf\xC3\xA9.txt")), "latin-1");
  EXPECT_EQ(seen.closed, (std::map<std::string, bool>{{"docs/a.txt", true}, {"caf\xC3\xA9.txt", true}}));
}

TEST(CabKit, DamageAndStopsFailTheCopy) {
  const std::string dir = parvel_test::MakeDir("cab");
  WriteFile(dir + "/src/a.txt", "alpha\n");
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + (i * 7 + i / 13) % 26);
  WriteFile(dir + "/src/b.txt", text);
  ASSERT_EQ(parvel_test::RunTool({"gcab", "-cz", dir + "/made.cab", "a.txt", "b.txt"}, nullptr, dir + "/src"), 0);
  auto context = cabkit::Create();
  ASSERT_TRUE(context);

  Seen sound;
  ASSERT_TRUE(cabkit::Copy(*context, dir + "/made.cab", Notify, &sound)) << cabkit::LastError(*context);
  EXPECT_EQ(Written(sound.descriptors.at("b.txt")), text);

  std::string bytes = parvel_test::ReadFile(dir + "/made.cab");
  bytes[bytes.size() - 100] ^= 0x55;
  WriteFile(dir + "/damaged.cab", bytes);
  Seen damaged;
  EXPECT_FALSE(cabkit::Copy(*context, dir + "/damaged.cab", Notify, &damaged));
  EXPECT_FALSE(damaged.closed.at("b.txt"));
  EXPECT_EQ(cabkit::LastError(*context).rfind("b.txt: ", 0), 0u) << cabkit::LastError(*context);
  for (const auto& [name, fd] : damaged.descriptors) close(fd);

  Seen stopped;
  stopped.abortAt = "a.txt";
  EXPECT_FALSE(cabkit::Copy(*context, dir + "/made.cab", Notify, &stopped));
  EXPECT_EQ(stopped.members.size(), 1u);
  EXPECT_TRUE(stopped.closed.empty());

  EXPECT_FALSE(cabkit::IsCabinet(*context, dir + "/src/b.txt", nullptr));
  EXPECT_EQ(cabkit::LastError(*context), "not a cabinet");
}

// A block marked as going on in a next cabinet that is not there: the library closes the cabinet's
// file and reads the folder's next member from the closed handle. That folder's members fail with
// a reason; the other folder's members are written.
TEST(CabKit, AFolderThatReadsFromAClosedCabinetFailsAloneWithAReason) {
  const std::string cab = parvel_test::ScratchDir() + "/split.cab";
  WriteFile(cab, cab_test::StoredCabinet(std::vector<cab_test::StoredFolder>{
                     {{{"a.txt", "first member"}, {"b.txt", "second member"}}, true}, {{{"z.txt", "sound"}}, false}}));
  auto context = cabkit::Create();
  ASSERT_TRUE(context);
  Seen seen;
  EXPECT_FALSE(cabkit::Copy(*context, cab, Notify, &seen));
  EXPECT_EQ(seen.closed, (std::map<std::string, bool>{{"a.txt", false}, {"b.txt", false}, {"z.txt", true}}));
  EXPECT_EQ(cabkit::LastError(*context), "b.txt: the cabinet cannot be read");
  EXPECT_EQ(Written(seen.descriptors.at("z.txt")), "sound");
  close(seen.descriptors.at("a.txt"));
  close(seen.descriptors.at("b.txt"));
}

TEST(CabKit, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = parvel_test::MakeFifo(parvel_test::MakeDir("cabfifo") + "/pipe.cab");
  auto context = cabkit::Create();
  ASSERT_TRUE(context);
  bool recognised = true, copied = true;
  EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] {
    recognised = cabkit::IsCabinet(*context, fifo, nullptr);
    Seen seen;
    copied = cabkit::Copy(*context, fifo, Notify, &seen);
  }));
  EXPECT_FALSE(recognised);
  EXPECT_FALSE(copied);
}

// Members of sizes around the 32 KiB blocks and the 64 KiB reads, one after another in a folder of
// several MiB (past the blocks decoded ahead), as gcab writes them: every byte comes back.
TEST(CabKit, MszipFromGcabReadsBackExactlyAcrossTheBuffers) {
  if (!parvel_test::HaveTool("gcab")) GTEST_SKIP() << "gcab is not installed";
  const std::string dir = parvel_test::MakeDir("cabsweep");
  auto context = cabkit::Create();
  ASSERT_TRUE(context);
  for (auto kind : {parvel_test::SweepData::Repetitive, parvel_test::SweepData::Random}) {
    SCOPED_TRACE(parvel_test::SweepName(kind));
    std::map<std::string, std::string> expected;
    std::vector<std::string> argv{"gcab", "-cz", dir + "/sweep.cab"};
    for (std::size_t size : parvel_test::SizesAround({32 << 10, 64 << 10, 256 << 10})) {
      const std::string name = std::to_string(size);
      expected[name] = parvel_test::SweepBytes(kind, size);
      WriteFile(dir + "/" + name, expected[name]);
      argv.push_back(name);
    }
    ASSERT_EQ(parvel_test::RunTool(argv, nullptr, dir), 0);
    Seen seen;
    ASSERT_TRUE(cabkit::Copy(*context, dir + "/sweep.cab", Notify, &seen)) << cabkit::LastError(*context);
    ASSERT_EQ(seen.descriptors.size(), expected.size());
    for (const auto& [name, fd] : seen.descriptors) EXPECT_TRUE(Written(fd) == expected[name]) << name;
  }
}

// Many members of one MSZIP folder whose blocks partly refer back into the blocks before them, at
// sizes around the blocks: members are closed in their order, each once its bytes are all written;
// a stop closes every member handed out before it; damage fails the members from its block on.
TEST(CabKit, MembersOfAFolderAreClosedInOrderWrittenWholeAroundAStopAndDamage) {
  std::vector<std::pair<std::string, std::string>> members;
  std::string all;
  for (std::size_t size : parvel_test::SizesAround({1, 32 << 10, 64 << 10})) {
    for (int copy = 0; copy < 3; ++copy) {
      std::string bytes = parvel_test::SweepBytes(parvel_test::SweepData::Repetitive, size);
      if (!bytes.empty()) bytes[0] = static_cast<char>('A' + copy);
      members.emplace_back(std::to_string(size) + "." + std::to_string(copy), bytes);
      all += bytes;
    }
  }
  const std::string cabinet = cab_test::MszipCabinet(members, [](std::size_t b) { return b % 4 != 0; });
  const std::string dir = parvel_test::MakeDir("cabwriter");
  WriteFile(dir + "/sound.cab", cabinet);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : members) names.push_back(name);
  auto context = cabkit::Create();
  ASSERT_TRUE(context);

  Seen sound;
  ASSERT_TRUE(cabkit::Copy(*context, dir + "/sound.cab", Notify, &sound)) << cabkit::LastError(*context);
  EXPECT_EQ(sound.closeOrder, names);
  for (const auto& [name, bytes] : members) EXPECT_TRUE(Written(sound.descriptors.at(name)) == bytes) << name;

  Seen stopped;
  stopped.abortAt = names[30];
  EXPECT_FALSE(cabkit::Copy(*context, dir + "/sound.cab", Notify, &stopped));
  EXPECT_EQ(cabkit::LastError(*context), "the copy was stopped");
  EXPECT_EQ(stopped.closeOrder, std::vector<std::string>(names.begin(), names.begin() + 30));
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(Written(stopped.descriptors.at(names[i])) == members[i].second) << i;

  // A byte of the fifth block (data from 131072 on) fails its checksum.
  std::string damaged = cabinet;
  std::size_t at = LoadLe32(reinterpret_cast<const std::uint8_t*>(cabinet.data()) + 36);
  for (int block = 0; block < 4; ++block)
    at += 8 + LoadLe16(reinterpret_cast<const std::uint8_t*>(cabinet.data()) + at + 4);
  damaged[at + 12] ^= 0x55;
  WriteFile(dir + "/damaged.cab", damaged);
  Seen broken;
  EXPECT_FALSE(cabkit::Copy(*context, dir + "/damaged.cab", Notify, &broken));
  EXPECT_EQ(broken.closeOrder, names);
  std::uint64_t end = 0;
  for (const auto& [name, bytes] : members) {
    end += bytes.size();
    EXPECT_EQ(broken.closed.at(name), end <= 4 * 32768u) << name;
    const std::string written = Written(broken.descriptors.at(name));
    if (end <= 4 * 32768u) {
      EXPECT_TRUE(written == bytes) << name;
    }
  }
  EXPECT_EQ(cabkit::LastError(*context), names.back() + ": a data block fails its checksum");
}

// Three folders over three cabinets: "long.bin" goes on from the first cabinet through the second
// into the third; the folders before and after it lie whole in the first and the third (as the
// makers of sets write them, a folder goes on only with the member that goes on). The headers name
// the cabinets in capitals, the files are in small letters.
const std::vector<cab_test::Members> kSetFolders = {
    {{"a.txt", std::string(3000, 'a')}},
    {{"long.bin", parvel_test::SweepBytes(parvel_test::SweepData::Random, 30000)}},
    {{"b.txt", "bee"},
     {"c.txt", parvel_test::SweepBytes(parvel_test::SweepData::Repetitive, 5000)},
     {"d.txt", std::string(2000, 'd')}},
};
const std::vector<std::string> kSetNames = {"PART-1.CAB", "PART-2.CAB", "PART-3.CAB"};

// Writes the set's cabinets (those of `parts`) as part-N.cab into a fresh folder.
std::string WriteSet(const std::string& name, bool mszip, const std::vector<int>& parts) {
  const std::string dir = parvel_test::MakeDir(name);
  const std::vector<std::string> cabinets = cab_test::CabinetSet(kSetFolders, kSetNames, mszip, 4096);
  for (int part : parts) WriteFile(dir + "/part-" + std::to_string(part) + ".cab", cabinets.at(part - 1));
  return dir;
}

std::map<std::string, std::string> SetContents() {
  std::map<std::string, std::string> contents;
  for (const auto& folder : kSetFolders)
    for (const auto& [name, bytes] : folder) contents[name] = bytes;
  return contents;
}

// Whichever cabinet of a set is opened, the whole set is listed and written, once each member.
TEST(CabKit, ASetIsReadWholeFromAnyOfItsCabinets) {
  for (bool mszip : {false, true}) {
    SCOPED_TRACE(mszip ? "MSZIP" : "stored");
    const std::string dir = WriteSet(mszip ? "set-mszip" : "set-stored", mszip, {1, 2, 3});
    auto context = cabkit::Create();
    ASSERT_TRUE(context);
    for (int opened : {1, 2, 3}) {
      SCOPED_TRACE(opened);
      const std::string cab = dir + "/part-" + std::to_string(opened) + ".cab";
      cabkit::CabInfo info;
      ASSERT_TRUE(cabkit::IsCabinet(*context, cab, &info));
      EXPECT_EQ(info.fileCount, 5u);
      Seen seen;
      ASSERT_TRUE(cabkit::Copy(*context, cab, Notify, &seen)) << cabkit::LastError(*context);
      EXPECT_EQ(seen.closeOrder, (std::vector<std::string>{"a.txt", "long.bin", "b.txt", "c.txt", "d.txt"}));
      std::map<std::string, std::string> written;
      for (const auto& [name, fd] : seen.descriptors) written[name] = Written(fd);
      EXPECT_TRUE(written == SetContents());
    }
  }
}

// A member that goes on into a cabinet that is not there names it; the members that lie whole in
// the cabinets found are written, and a cabinet that names itself is read once.
TEST(CabKit, AMemberThatNeedsAMissingCabinetNamesIt) {
  const struct {
    const char* what;
    std::vector<int> present;
    int opened;
    std::map<std::string, bool> closed;
    std::string error;
  } cases[] = {
      {"the last missing",
       {1, 2},
       1,
       {{"a.txt", true}, {"long.bin", false}},
       "long.bin: needs the next cabinet PART-3.CAB"},
      {"the first missing",
       {2, 3},
       3,
       {{"long.bin", false}, {"b.txt", true}, {"c.txt", true}, {"d.txt", true}},
       "long.bin: needs the previous cabinet PART-1.CAB"},
      {"the middle missing",
       {1, 3},
       1,
       {{"a.txt", true}, {"long.bin", false}},
       "long.bin: needs the next cabinet PART-2.CAB"},
  };
  for (bool mszip : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mszip ? ", MSZIP" : ", stored"));
      const std::string dir = WriteSet("set-missing", mszip, c.present);
      auto context = cabkit::Create();
      ASSERT_TRUE(context);
      Seen seen;
      EXPECT_FALSE(cabkit::Copy(*context, dir + "/part-" + std::to_string(c.opened) + ".cab", Notify, &seen));
      EXPECT_EQ(seen.closed, c.closed);
      EXPECT_EQ(cabkit::LastError(*context), c.error);
      for (const auto& [name, fd] : seen.descriptors) {
        const std::string bytes = Written(fd);
        if (seen.closed[name]) {
          EXPECT_TRUE(bytes == SetContents()[name]) << name;
        }
      }
    }
  }

  const std::string dir = parvel_test::MakeDir("set-self");
  WriteFile(dir + "/self.cab", cab_test::CabinetSet(kSetFolders, {"self.cab", "SELF.CAB"}, true, 4096).front());
  auto context = cabkit::Create();
  ASSERT_TRUE(context);
  Seen seen;
  EXPECT_FALSE(cabkit::Copy(*context, dir + "/self.cab", Notify, &seen));
  EXPECT_EQ(seen.closeOrder, (std::vector<std::string>{"a.txt", "long.bin"}));
  EXPECT_EQ(cabkit::LastError(*context), "long.bin: needs the next cabinet SELF.CAB");
  for (const auto& [name, fd] : seen.descriptors) close(fd);
}

// Members written into memfds that are checked and closed as soon as the kit closes them; a member
// whose descriptor cannot be had waits for one of those open to be closed.
struct Checked {
  std::map<std::string, std::string> expected;
  std::map<std::string, int> open;
  std::vector<std::string> faults;
  std::size_t written = 0;
  std::size_t askedAgain = 0;
  std::function<void(std::size_t copied)> onCopy;
  std::function<void()> onClose;
  // A member whose file can be opened only once every member open at its first ask is closed.
  std::string waiter;
  std::set<std::string> waitingFor;
};

cabkit::CopyAnswer NotifyChecked(cabkit::Notification what, const cabkit::CabMember& member, int fd, bool ok,
                                 void* user) {
  auto& checked = *static_cast<Checked*>(user);
  if (what == cabkit::Notification::CopyFile && checked.onCopy) checked.onCopy(checked.written + checked.open.size());
  if (what == cabkit::Notification::CopyFileAgain) ++checked.askedAgain;
  if (what != cabkit::Notification::CloseFile && member.name == checked.waiter) {
    if (what == cabkit::Notification::CopyFile)
      for (const auto& [name, open] : checked.open) checked.waitingFor.insert(name);
    for (const std::string& name : checked.waitingFor)
      if (checked.open.count(name) != 0) return {cabkit::CopyAnswer::Wait};
  }
  if (what != cabkit::Notification::CloseFile) {
    const int out = memfd_create(member.name.c_str(), 0);
    if (out < 0 && errno == EMFILE && !checked.open.empty()) return {cabkit::CopyAnswer::Wait};
    if (out < 0) {
      checked.faults.push_back(member.name + ": no descriptor");
      return {};
    }
    checked.open[member.name] = out;
    return {cabkit::CopyAnswer::WriteTo, out};
  }
  if (checked.onClose) checked.onClose();
  checked.open.erase(member.name);
  if (!ok || Written(fd) != checked.expected[member.name]) {
    checked.faults.push_back(member.name + (ok ? ": other bytes" : ": failed"));
  } else {
    ++checked.written;
  }
  return {};
}

std::size_t Count(const char* folder) {
  std::size_t entries = 0;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder), closedir);
  while (dir && readdir(dir.get())) ++entries;
  return entries - 2;
}

std::size_t ResidentKilobytes() {
  const std::string status = parvel_test::ReadFile("/proc/self/status");
  const std::size_t at = status.find("VmRSS:");
  return at == std::string::npos ? 0 : std::stoul(status.substr(at + 6));
}

// 1,500 folders of one member each: a folder's state goes when its member is out, so the threads
// are the pool's and the memory a window of blocks, and every byte comes back.
TEST(CabKit, ManyFoldersShareOnePoolAndKeepLittle) {
  Checked checked;
  cab_test::Members members;
  for (int i = 0; i < 1500; ++i) {
    std::string bytes = parvel_test::SweepBytes(parvel_test::SweepData::Repetitive, 3000 + i);
    bytes[0] = static_cast<char>('A' + i % 26);
    members.emplace_back("m" + std::to_string(i), bytes);
    checked.expected[members.back().first] = bytes;
  }
  const std::string cab = parvel_test::ScratchDir() + "/folders.cab";
  WriteFile(cab, cab_test::MszipFolderPerMember(members));
  constexpr unsigned kWorkers = 8;
  auto context = cabkit::Create(kWorkers);
  ASSERT_TRUE(context);
  const std::size_t threadsBefore = Count("/proc/self/task");
  const std::size_t residentBefore = ResidentKilobytes();
  std::size_t mostThreads = 0, mostResident = 0;
  checked.onClose = [&] {
    mostThreads = std::max(mostThreads, Count("/proc/self/task"));
    mostResident = std::max(mostResident, ResidentKilobytes());
  };
  ASSERT_TRUE(cabkit::Copy(*context, cab, NotifyChecked, &checked)) << cabkit::LastError(*context);
  EXPECT_EQ(checked.written, members.size());
  EXPECT_TRUE(checked.faults.empty()) << checked.faults.front();
  // A sanitizer's runtime may start a thread of its own meanwhile.
  EXPECT_LE(mostThreads, threadsBefore + kWorkers + (parvel_test::kSanitized ? 1 : 0));
  if (!parvel_test::kSanitized) {
    EXPECT_LT(mostResident, residentBefore + 64 * 1024) << "KiB resident";
  }
}

// Without a count of its own the kit takes one worker less than the cores the process may run on (4
// at most, 1 at least): a run pinned to one core gets one, however many the machine has.
TEST(CabKit, DefaultWorkersFollowTheCoresTheProcessMayUse) {
  cab_test::Members members;
  for (int i = 0; i < 64; ++i) members.emplace_back("m" + std::to_string(i), std::string(5000 + i, 'a' + i % 26));
  const std::string cab = parvel_test::ScratchDir() + "/cores.cab";
  WriteFile(cab, cab_test::MszipFolderPerMember(members));
  for (const bool pinned : {true, false}) {
    SCOPED_TRACE(pinned ? "pinned to one core" : "all cores");
    EXPECT_EQ(parvel_test::RunInChild([&] {
                if (pinned) {
                  cpu_set_t one;
                  CPU_ZERO(&one);
                  CPU_SET(sched_getcpu(), &one);
                  if (sched_setaffinity(0, sizeof one, &one) != 0) return 2;
                }
                auto context = cabkit::Create();
                if (!context) return 2;
                Checked checked;
                for (const auto& [name, bytes] : members) checked.expected[name] = bytes;
                const std::size_t threadsBefore = Count("/proc/self/task");
                std::size_t mostThreads = 0;
                checked.onClose = [&] { mostThreads = std::max(mostThreads, Count("/proc/self/task")); };
                if (!cabkit::Copy(*context, cab, NotifyChecked, &checked) || checked.written != members.size())
                  return 3;
                const std::size_t workers = mostThreads - threadsBefore - (parvel_test::kSanitized ? 1 : 0);
                return workers <= (pinned ? 1u : 4u) ? 0 : 1;
              }),
              0);
  }
}

// A process that may open few files: the kit keeps fewer members in hand, and a member whose file
// cannot be opened (the limit is lowered while members are in hand) waits for one in hand to be
// closed; every member is written, with 8 workers.
TEST(CabKit, FewDescriptorsWriteEveryMember) {
  cab_test::Members members;
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 401; ++i) {
    members.emplace_back("f" + std::to_string(i), std::to_string(i * 7919) + std::string(i % 50, 'x'));
    expected[members.back().first] = members.back().second;
  }
  const std::string cab = parvel_test::ScratchDir() + "/many.cab";
  WriteFile(cab, cab_test::MszipCabinet(members, [](std::size_t) { return false; }));
  const struct {
    unsigned limit;  // from the start, and the sanitizers' share
    bool lowered;    // to what is open and one more, with members in hand
  } cases[] = {{12, false}, {20, false}, {1024, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    // A sanitized build cannot run out of descriptors without its runtime reporting faults.
    if (c.lowered && parvel_test::kSanitized) continue;
    EXPECT_EQ(parvel_test::RunInChild([&] {
                auto context = cabkit::Create(8);
                if (!context || !parvel_test::LimitOpenFiles(c.limit)) return 2;
                Checked checked;
                checked.expected = expected;
                checked.onCopy = [&](std::size_t copied) {
                  if (c.lowered && copied == 40) parvel_test::LeaveOpenFiles(1);
                };
                const bool copied = cabkit::Copy(*context, cab, NotifyChecked, &checked);
                if (!copied || checked.written != members.size() || !checked.faults.empty()) return 1;
                return c.lowered && checked.askedAgain == 0 ? 3 : 0;
              }),
              0);
  }
}

// A member that must wait for a descriptor waits as often as it must: each wait closes at least one
// member in hand (those written by then), and it asks again until its file can be had. Many members
// are in hand when it asks, one of them large, so that one wait seldom closes them all.
TEST(CabKit, AMemberWaitsForADescriptorAsOftenAsItMust) {
  Checked checked;
  cab_test::Members members = {{"first", "1"},
                               {"large", parvel_test::SweepBytes(parvel_test::SweepData::Random, 6 << 20)}};
  for (int i = 0; i < 20; ++i) members.emplace_back("small" + std::to_string(i), std::string(100 + i, 'a' + i));
  members.emplace_back("waiter", "it waited");
  members.emplace_back("last", "after it");
  for (const auto& [name, bytes] : members) checked.expected[name] = bytes;
  checked.waiter = "waiter";
  const std::string cab = parvel_test::ScratchDir() + "/waiting.cab";
  WriteFile(cab, cab_test::MszipCabinet(members, [](std::size_t) { return false; }));
  auto context = cabkit::Create(4);
  ASSERT_TRUE(context);
  ASSERT_TRUE(cabkit::Copy(*context, cab, NotifyChecked, &checked)) << cabkit::LastError(*context);
  EXPECT_TRUE(checked.faults.empty()) << checked.faults.front();
  EXPECT_EQ(checked.written, members.size());
  EXPECT_GE(checked.waitingFor.size(), 16u);
}

// A member whose bytes do not all fit has its file emptied before the members after it are written,
// so what it took is theirs again; they are written.
TEST(CabKit, AMemberThatDoesNotFitLeavesItsRoomToTheNext) {
  cab_test::Members members = {{"a.txt", "alpha"},
                               {"big.bin", parvel_test::SweepBytes(parvel_test::SweepData::Random, 200000)},
                               {"z.txt", "omega"}};
  const std::string cab = parvel_test::ScratchDir() + "/full.cab";
  WriteFile(cab, cab_test::MszipCabinet(members, [](std::size_t) { return false; }));
  EXPECT_EQ(parvel_test::RunInChild([&] {
              signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{64 * 1024, 64 * 1024};
              setrlimit(RLIMIT_FSIZE, &limit);
              auto context = cabkit::Create();
              Seen seen;
              if (!context || cabkit::Copy(*context, cab, Notify, &seen)) return 2;
              const bool closed =
                  seen.closed == std::map<std::string, bool>{{"a.txt", true}, {"big.bin", false}, {"z.txt", true}};
              const bool emptied = lseek(seen.descriptors.at("big.bin"), 0, SEEK_END) == 0;
              const bool fitted = Written(seen.descriptors.at("z.txt")) == "omega";
              return closed && emptied && fitted && cabkit::LastWriteError(*context) == EFBIG ? 0 : 1;
            }),
            0);
}

}  // namespace
