/*
 * Drives ArchiveLock through the results of Acquire and the lock file that appears beside the
 * archive. The two contention tests set the wait first, since it bounds how long Acquire keeps
 * trying for a held archive. One sets several lock objects against a holder in the same thread,
 * the next lets six threads compete, and the last asks for a lock in a folder that is not there.
 */
#include "platform/winbase/archive_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

TEST(ArchiveLock, ASecondWriterWaitsThenIsToldTheArchiveIsBusy) {
  SetArchiveLockWait(std::chrono::milliseconds(200));
  const std::string dir = parvel_test::MakeDir("lock");
  const std::string archive = dir + "/a.zip";
  parvel_test::WriteFile(archive, "x");
  // A second name for the same archive: the lock has to follow the file, not the spelling of its
  // path.
  ASSERT_EQ(symlink(archive.c_str(), (dir + "/link.zip").c_str()), 0);

  ArchiveLock first;
  ASSERT_EQ(first.Acquire(archive), ArchiveLockResult::Held);
  EXPECT_TRUE(fs::exists(dir + "/.a.zip.lock"));
  for (const std::string& other : {archive, dir + "/link.zip"}) {
    ArchiveLock second;
    EXPECT_EQ(second.Acquire(other), ArchiveLockResult::Busy) << other;
  }
  ArchiveLock elsewhere;  // another archive in the same folder is not held up
  EXPECT_EQ(elsewhere.Acquire(dir + "/b.zip"), ArchiveLockResult::Held);
  elsewhere.Release();

  int calls = 0;
  ArchiveLock stopped;
  // The callback decides whether the wait goes on: its first call gives 1 < 2, true, and its
  // second 2 < 2, false, which ends the wait as Stopped.
  EXPECT_EQ(stopped.Acquire(archive, [&] { return ++calls < 2; }), ArchiveLockResult::Stopped);
  EXPECT_EQ(calls, 2);

  first.Release();
  EXPECT_FALSE(fs::exists(dir + "/.a.zip.lock")) << "the holder removes its lock file";
  ArchiveLock after;
  EXPECT_EQ(after.Acquire(dir + "/link.zip"), ArchiveLockResult::Held);
}

TEST(ArchiveLock, AWaitingWriterGetsTheLockOnceTheHolderLetsGo) {
  SetArchiveLockWait(std::chrono::seconds(20));
  const std::string archive = parvel_test::MakeDir("wait") + "/a.tar";
  // Several waiters at once: each must hold the lock alone, on the file that is there when it gets it.
  std::atomic<int> inside{0}, done{0};
  std::atomic<bool> together{false};
  auto writer = [&] {
    ArchiveLock lock;
    if (lock.Acquire(archive) != ArchiveLockResult::Held) return;
    // The count drops again while lock is still in scope, so a value above one means that two
    // holders overlapped.
    if (++inside > 1) together = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    --inside;
    ++done;
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) threads.emplace_back(writer);
  for (auto& t : threads) t.join();
  EXPECT_EQ(done, 6);
  EXPECT_FALSE(together) << "two writers held the lock at once";
  EXPECT_FALSE(fs::exists(fs::path(archive).parent_path() / ".a.tar.lock"));
}

TEST(ArchiveLock, WhereNoLockFileCanBeMadeTheWriterGoesOn) {
  ArchiveLock lock;
  EXPECT_EQ(lock.Acquire(parvel_test::ScratchDir() + "/no such folder/a.zip"), ArchiveLockResult::Held);
}

}  // namespace
