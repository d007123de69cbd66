// The lock every writer of an archive holds from reading the old archive until the new one has
// replaced it, so that two updates of one archive run one after the other and neither loses what
// the other added. It is an flock on a hidden file beside the archive, ".NAME.lock", the same for
// every format's writer; the holder removes the file when it lets go, so none is left behind.
// A link to an archive locks the archive it points at.
//
// Where no lock file can be made (a read-only folder, a file of that name that is not ours to
// open), the writer goes on without it: it can then not replace the archive there either, and
// its own write fails with the format's usual result.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

enum class ArchiveLockResult {
  Held,     // the caller may read and replace the archive
  Busy,     // another writer held it for the whole wait
  Stopped,  // keepWaiting answered false
};

class ArchiveLock {
 public:
  ArchiveLock() = default;
  ~ArchiveLock() { Release(); }
  ArchiveLock(const ArchiveLock&) = delete;
  ArchiveLock& operator=(const ArchiveLock&) = delete;

  // Takes the lock of the archive at archivePath, waiting at most ArchiveLockWait() while another
  // writer holds it. keepWaiting, when given, is called about every 50 ms of the wait (so a caller
  // can pump its events); false gives up.
  ArchiveLockResult Acquire(const std::string& archivePath, const std::function<bool()>& keepWaiting = {});
  // Lets go of the lock and removes its file (also done by the destructor).
  void Release();
  // True for the lock file itself while it is held: a writer that adds the archive's own folder
  // leaves it out, as it leaves out the archive.
  bool IsLockFile(dev_t device, ino_t inode) const { return fd_ >= 0 && device == device_ && inode == inode_; }

 private:
  // One attempt: opens (or creates) the lock file and locks it without blocking.
  ArchiveLockResult TryOnce(const std::string& lockPath);

  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string lockPath_;
};

// The archive a path names: the file a link points at (both paths must meet at one lock and one
// archive), else the path itself.
std::string ResolvedArchivePath(const std::string& path);

// The lock file of the archive at archivePath.
std::string ArchiveLockPath(const std::string& archivePath);

// How long a writer waits for another one to finish before it reports the archive busy.
std::chrono::milliseconds ArchiveLockWait();
// Changes that wait for this process (tests use a short one).
void SetArchiveLockWait(std::chrono::milliseconds wait);
