#include "platform/winbase/archive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kDefaultWait{30000};
constexpr std::chrono::milliseconds kPollInterval{10};
constexpr std::chrono::milliseconds kHookInterval{50};

std::atomic<long long> waitMs{kDefaultWait.count()};

}  // namespace

std::string ResolvedArchivePath(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : path;
}

std::string ArchiveLockPath(const std::string& archivePath) {
  const std::string archive = ResolvedArchivePath(archivePath);
  const std::size_t slash = archive.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : archive.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? archive : archive.substr(slash + 1);
  return folder + "." + name + ".lock";
}

std::chrono::milliseconds ArchiveLockWait() { return std::chrono::milliseconds(waitMs.load()); }

void SetArchiveLockWait(std::chrono::milliseconds wait) { waitMs.store(wait.count()); }

ArchiveLockResult ArchiveLock::TryOnce(const std::string& lockPath) {
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return ArchiveLockResult::Held;  // no lock to be had here; see the header
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return ArchiveLockResult::Busy;
  }
  // The holder before us removes the file as it lets go: a lock on a file no longer under that
  // name guards nothing, so the caller tries again with the one there now.
  struct stat held {
  }, named{};
  if (fstat(fd, &held) != 0 || lstat(lockPath.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    close(fd);
    return ArchiveLockResult::Busy;
  }
  fd_ = fd;
  device_ = held.st_dev;
  inode_ = held.st_ino;
  lockPath_ = lockPath;
  return ArchiveLockResult::Held;
}

ArchiveLockResult ArchiveLock::Acquire(const std::string& archivePath, const std::function<bool()>& keepWaiting) {
  Release();
  const std::string lockPath = ArchiveLockPath(archivePath);
  const auto start = std::chrono::steady_clock::now();
  auto lastHook = start;
  for (;;) {
    if (TryOnce(lockPath) == ArchiveLockResult::Held) return ArchiveLockResult::Held;
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= ArchiveLockWait()) return ArchiveLockResult::Busy;
    if (keepWaiting && now - lastHook >= kHookInterval) {
      lastHook = now;
      if (!keepWaiting()) return ArchiveLockResult::Stopped;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

void ArchiveLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so a writer that gets the lock after us finds it gone and makes a
  // new one rather than locking the one nobody else will look at.
  unlink(lockPath_.c_str());
  close(fd_);
  fd_ = -1;
  lockPath_.clear();
}
