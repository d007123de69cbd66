// The cabinet kit over cabinets put together here and made by gcab: what the notifications say of
// each member, the bytes written to the descriptor the caller hands over, and damage.
#include "platform/cabkit/cabkit.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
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

}  // namespace
