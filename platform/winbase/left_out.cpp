#include "platform/winbase/left_out.h"

#include <sys/stat.h>

const char* NotArchivedReason(mode_t mode) {
  if (S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode)) return nullptr;
  if (S_ISSOCK(mode)) return "a socket is not archived";
  if (S_ISFIFO(mode)) return "a named pipe is not archived";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device is not archived";
  return "a file of this kind is not archived";
}

const char* FollowedLeftOutReason(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) return nullptr;
  struct stat target {};
  if (stat(path.c_str(), &target) != 0)
    return S_ISLNK(link.st_mode) ? "it is a link to nothing, so nothing of it is added" : nullptr;
  if (S_ISLNK(link.st_mode) && S_ISDIR(target.st_mode))
    return "it is a link to a folder, so what it holds is not added";
  return NotArchivedReason(target.st_mode);
}

std::string LeftOutNote(const std::string& path, const char* reason) { return "Skipping '" + path + "': " + reason; }
