/*
 * Passes each file call straight to the system and keeps one process-wide pointer to the Files
 * that writers get. CurrentFiles reads that pointer on every call, so a swap through UseFiles
 * takes effect at the next lookup.
 */
#include "platform/safefs/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace safefs {
namespace {

class SystemCalls final : public Files {
 public:
  int OpenAt(int folder, const char* path, int flags, mode_t mode) override {
    return ::openat(folder, path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override { return ::write(fd, data, size); }
  ssize_t PWrite(int fd, const void* data, std::size_t size, off_t offset) override {
    return ::pwrite(fd, data, size, offset);
  }
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) override {
    return ::renameat(fromFolder, from, toFolder, to);
  }
  int UnlinkAt(int folder, const char* path, int flags) override { return ::unlinkat(folder, path, flags); }
  int Close(int fd) override { return ::close(fd); }
  int Fsync(int fd) override { return ::fsync(fd); }
};

// Made before any code runs, so that a writer in another file's static start finds them.
constinit SystemCalls systemCalls;
constinit std::atomic<Files*> current{&systemCalls};

}  // namespace

Files& SystemFiles() { return systemCalls; }

Files& CurrentFiles() { return *current.load(std::memory_order_acquire); }

Files* UseFiles(Files* files) {
  // One atomic step installs the new object and yields the old one, which the caller can hand back
  // later. The release half pairs with the acquire load in CurrentFiles, so a thread that sees the
  // new pointer also sees the object behind it fully built.
  return current.exchange(files != nullptr ? files : &systemCalls, std::memory_order_acq_rel);
}

}  // namespace safefs
