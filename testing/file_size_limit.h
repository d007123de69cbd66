// A disk that fills up after a few kilobytes, for the test process while the object lives: writes past
// the limit fail with EFBIG instead of a signal.
#pragma once

#include <sys/resource.h>

namespace parvel_test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace parvel_test
