#include "platform/safefs/safe_destination.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace safefs {
namespace {

bool IsSeparator(char c, Backslash backslash) { return c == '/' || (backslash == Backslash::Separator && c == '\\'); }

bool StartsWithDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char letter = static_cast<char>(name[0] | 0x20);
  return letter >= 'a' && letter <= 'z';
}

int OpenLevel(int parentFd, const std::string& name) {
  const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) {
    // O_DIRECTORY may answer ENOTDIR for a link: tell the two apart from what stands there.
    const int error = errno;
    struct stat info {};
    const bool link = ::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    errno = link ? ELOOP : error;
  }
  return fd;
}

}  // namespace

StoredName SplitStoredName(std::string_view stored, Backslash backslash, std::vector<std::string>& parts) {
  parts.clear();
  if (stored.find('\0') != std::string_view::npos) return StoredName::Leaves;
  if (StartsWithDrive(stored)) stored.remove_prefix(2);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= stored.size(); ++i) {
    if (i < stored.size() && !IsSeparator(stored[i], backslash)) continue;
    const std::string_view part = stored.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      parts.clear();
      return StoredName::Leaves;
    }
    parts.emplace_back(part);
  }
  return parts.empty() ? StoredName::NothingLeft : StoredName::Placed;
}

std::string JoinComponents(const std::vector<std::string>& parts, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i > 0) joined += '/';
    joined += parts[i];
  }
  return joined;
}

int OpenFolderLevel(int parentFd, const std::string& name, bool* created, bool parentNew) {
  if (created) *created = false;
  // In a new folder the name is most likely free: it is made first, and opened when it stands there.
  if (!parentNew) {
    const int fd = OpenLevel(parentFd, name);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  if (::mkdirat(parentFd, name.c_str(), 0777) == 0) {
    if (created) *created = true;
  } else if (errno != EEXIST) {
    return -1;
  }
  // Opened again without following: whatever raced into the name in between is judged the same way.
  return OpenLevel(parentFd, name);
}

UniqueFd OpenDestination(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return UniqueFd();
  }
  // Each missing ancestor is made in turn; those that exist (links included) are the user's.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0777);
  }
  ::mkdir(path.c_str(), 0777);
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace safefs
