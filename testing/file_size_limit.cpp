/*
 * Lowers the soft file size limit and puts the saved limits back on destruction.
 */
#include "testing/file_size_limit.h"

#include <csignal>

namespace parvel_test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, SIG_IGN);
  // The hard limit stays, so an unprivileged process can raise the soft one again.
  const rlimit limit{bytes, saved_.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace parvel_test
