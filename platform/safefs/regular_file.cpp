/*
 * Opens the path first and judges the open descriptor with fstat, so the file checked is the file
 * later read.
 */
#include "platform/safefs/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace safefs {

InputOpen OpenRegularFile(const std::string& path, UniqueFd* fd, struct stat* status) {
  UniqueFd opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!opened.Valid()) return errno == ENOENT || errno == ENOTDIR ? InputOpen::Missing : InputOpen::Failed;
  struct stat found {};
  if (::fstat(opened.Get(), &found) != 0) return InputOpen::Failed;
  if (!S_ISREG(found.st_mode)) return InputOpen::NotRegular;
  // Both outputs are written only past the last check, so a refused path leaves the caller's
  // values as they were.
  if (status) *status = found;
  *fd = std::move(opened);
  return InputOpen::Opened;
}

bool IsNotRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace safefs
