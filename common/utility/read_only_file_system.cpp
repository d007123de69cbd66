/*
 * Asks statvfs for the mount's read-only flag and cuts the last component while nothing is found
 * there: /ro/new/b.zip moves on to /ro/new, then /ro. Other errors answer false.
 */
#include "common/utility/read_only_file_system.h"

#include <sys/statvfs.h>

#include <cerrno>

bool OnReadOnlyFileSystem(const std::string& path) {
  std::string probe = path;
  struct statvfs info {};
  while (!probe.empty()) {
    if (::statvfs(probe.c_str(), &info) == 0) return (info.f_flag & ST_RDONLY) != 0;
    if (errno != ENOENT && errno != ENOTDIR) return false;
    while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
    const std::size_t slash = probe.rfind('/');
    if (slash == std::string::npos) return false;
    probe.resize(slash == 0 ? 1 : slash);
  }
  return false;
}
