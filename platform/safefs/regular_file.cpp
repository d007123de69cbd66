#include "platform/safefs/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace safefs {

InputOpen OpenRegularFile(const std::string& path, UniqueFd* fd) {
  UniqueFd opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!opened.Valid()) return errno == ENOENT || errno == ENOTDIR ? InputOpen::Missing : InputOpen::Failed;
  struct stat status {};
  if (::fstat(opened.Get(), &status) != 0) return InputOpen::Failed;
  if (!S_ISREG(status.st_mode)) return InputOpen::NotRegular;
  const int flags = ::fcntl(opened.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(opened.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return InputOpen::Failed;
  *fd = std::move(opened);
  return InputOpen::Opened;
}

bool IsNotRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace safefs
