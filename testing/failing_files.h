// Files (platform/safefs/files.h) that fail one call, for the test process while the object lives:
// the nth call of one kind (1 is the first) fails with the errno given, every other call goes on to the
// Files that were in use before. The calls of every kind are counted, so a test can fail each call a
// writer makes in turn and stop when a run no longer reaches the one to fail.
#pragma once

#include <array>
#include <atomic>

#include "platform/safefs/files.h"

namespace parvel_test {

// Write takes pwrite too; open, rename and unlink take their *at forms.
enum class FileCall { Open, Write, Rename, Unlink, Close, Fsync };
inline constexpr int kFileCallKinds = 6;

const char* FileCallName(FileCall kind);

class FailingFiles final : public safefs::Files {
 public:
  // nth 0 fails nothing: the run is only counted.
  FailingFiles(FileCall kind, long nth, int error);
  ~FailingFiles() override;
  FailingFiles(const FailingFiles&) = delete;
  FailingFiles& operator=(const FailingFiles&) = delete;

  long Calls(FileCall kind) const { return calls_[static_cast<int>(kind)].load(); }
  // True once the call to fail was made.
  bool Failed() const { return nth_ > 0 && Calls(kind_) >= nth_; }

  int OpenAt(int folder, const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  ssize_t PWrite(int fd, const void* data, std::size_t size, off_t offset) override;
  int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) override;
  int UnlinkAt(int folder, const char* path, int flags) override;
  // A close that fails still lets go of the descriptor, as the system's does.
  int Close(int fd) override;
  int Fsync(int fd) override;

 private:
  // Counts the call; true (errno set) when it is the one to fail.
  bool Fails(FileCall kind);

  const FileCall kind_;
  const long nth_;
  const int error_;
  safefs::Files* const next_;
  std::array<std::atomic<long>, kFileCallKinds> calls_{};
};

}  // namespace parvel_test
