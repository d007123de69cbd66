/*
 * Stands in for the Files in use and passes calls on, failing the one that Fails picks. The
 * constructor puts the object in place and keeps the one it displaced in next_. The destructor
 * puts that one back, so nested objects must end in reverse order.
 */
#include "testing/failing_files.h"

#include <cerrno>

namespace parvel_test {

const char* FileCallName(FileCall kind) {
  // Follows the order of FileCall, whose values index it.
  static constexpr const char* kNames[kFileCallKinds] = {"open", "write", "rename", "unlink", "close", "fsync"};
  return kNames[static_cast<int>(kind)];
}

FailingFiles::FailingFiles(FileCall kind, long nth, int error)
    : kind_(kind), nth_(nth), error_(error), next_(safefs::UseFiles(this)) {}

FailingFiles::~FailingFiles() { safefs::UseFiles(next_); }

bool FailingFiles::Fails(FileCall kind) {
  // fetch_add returns the old count, so the first call is 1, nth 0 never matches, and threads
  // calling at once get different numbers.
  const long call = calls_[static_cast<int>(kind)].fetch_add(1) + 1;
  if (kind != kind_ || call != nth_) return false;
  errno = error_;
  return true;
}

int FailingFiles::OpenAt(int folder, const char* path, int flags, mode_t mode) {
  return Fails(FileCall::Open) ? -1 : next_->OpenAt(folder, path, flags, mode);
}

ssize_t FailingFiles::Write(int fd, const void* data, std::size_t size) {
  return Fails(FileCall::Write) ? -1 : next_->Write(fd, data, size);
}

ssize_t FailingFiles::PWrite(int fd, const void* data, std::size_t size, off_t offset) {
  return Fails(FileCall::Write) ? -1 : next_->PWrite(fd, data, size, offset);
}

int FailingFiles::RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  return Fails(FileCall::Rename) ? -1 : next_->RenameAt(fromFolder, from, toFolder, to);
}

int FailingFiles::UnlinkAt(int folder, const char* path, int flags) {
  return Fails(FileCall::Unlink) ? -1 : next_->UnlinkAt(folder, path, flags);
}

int FailingFiles::Close(int fd) {
  if (!Fails(FileCall::Close)) return next_->Close(fd);
  // The real close runs first and may change errno, so errno is set again after it.
  next_->Close(fd);
  errno = error_;
  return -1;
}

int FailingFiles::Fsync(int fd) { return Fails(FileCall::Fsync) ? -1 : next_->Fsync(fd); }

}  // namespace parvel_test
