/*
 * Measures the room left for open files by setting the entries of /proc/self/fd against the soft
 * limit, and turns that into a number of tasks. The count holds only for the moment it is taken.
 */
#include "platform/winbase/descriptors.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

unsigned DescriptorsLeft() {
  constexpr rlim_t kUnlimited = 1u << 20;
  rlimit files{};
  const rlim_t limit =
      getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY ? files.rlim_cur : kUnlimited;
  DIR* folder = opendir("/proc/self/fd");
  // EMFILE means that not even this folder could be opened, so none are left; after other failures
  // half the limit is assumed.
  if (folder == nullptr) return errno == EMFILE ? 0 : static_cast<unsigned>(std::min(limit, kUnlimited) / 2);
  // A descriptor numbered past the limit (one the process was given) takes no place below it.
  const int own = dirfd(folder);
  rlim_t open = 0;
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(entry->d_name, &end, 10);
    if (entry->d_name[0] != '.' && *end == '\0' && number < limit && static_cast<int>(number) != own) ++open;
  }
  closedir(folder);
  return static_cast<unsigned>(std::min(limit > open ? limit - open : 0, kUnlimited));
}

bool TooManyOpen(int error) { return error == EMFILE || error == ENFILE; }

unsigned TasksForDescriptorsLeft(unsigned each, unsigned kept, unsigned most) {
  const unsigned left = DescriptorsLeft();
  // With 100 left, 20 kept and 8 each, 80 / 8 allows 10 tasks.
  return std::clamp((left > kept ? left - kept : 0) / std::max(each, 1u), 1u, std::max(most, 1u));
}
