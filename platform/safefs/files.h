// The calls by which the suite writes files: open, write, rename, unlink, close and fsync.
//
// AtomicFile and the archive writers make them through the Files in use, the system's own unless a
// test has put another in place, so that a test can fail any single one and see what a writer leaves
// behind. Each costs one indirect call per system call, never per byte; a writer's buffers stay its own.
//
// Every function behaves as the system call of its name: its result, and errno set when it fails. Open
// is OpenAt with AT_FDCWD, rename and unlink the same.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace safefs {

class Files {
 public:
  virtual ~Files() = default;
  virtual int OpenAt(int folder, const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual ssize_t PWrite(int fd, const void* data, std::size_t size, off_t offset) = 0;
  virtual int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) = 0;
  virtual int UnlinkAt(int folder, const char* path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int Fsync(int fd) = 0;
};

// The system's own calls.
Files& SystemFiles();

// The Files in use.
Files& CurrentFiles();

// Puts files in use (nullptr: the system's) and returns the one it replaces. Only while no writer
// runs: a test installs its own around the run it watches.
Files* UseFiles(Files* files);

}  // namespace safefs
