/*
 * Reads the environment anew on each call and keeps nothing between calls. Single folders and
 * lists fall back to defaults when a variable holds no absolute path; UserDir looks in a file
 * below ConfigHome, so XDG_CONFIG_HOME moves that as well. Only the runtime folder is made on
 * disk.
 */
#include "platform/safefs/xdg_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace safefs {
namespace {

std::string AbsoluteOr(const char* variable, const std::string& fallback) {
  const char* value = std::getenv(variable);
  return value && *value == '/' ? std::string(value) : fallback;
}

// The absolute entries of a colon-separated list; the default when none is.
std::vector<std::string> FolderList(const char* variable, std::vector<std::string> fallback) {
  const char* value = std::getenv(variable);
  std::vector<std::string> folders;
  if (value) {
    std::string_view list(value);
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (!entry.empty() && entry[0] == '/') folders.emplace_back(entry);
      // npos is handled apart because npos + 1 wraps to 0, which would give the same list again
      // without end. From "/a:b:/c" the loop keeps "/a" and "/c".
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  return folders.empty() ? fallback : folders;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return runtime;
  // The user id keeps users who share /tmp apart: 1000 gets /tmp/parvel-runtime-1000.
  const std::string folder = AbsoluteOr("TMPDIR", "/tmp") + "/parvel-runtime-" + std::to_string(::getuid());
  return MakePrivateFolder(folder) ? folder : std::string();
}

// mkdir may fail because the folder already stands, so lstat alone decides. Any group or other bit
// refuses it: 0755 & 0077 leaves 0055.
bool MakePrivateFolder(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // Someone else's folder, or one others may write into, would let them plant what we look for there.
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 0077) == 0;
}

std::string ConfigHome() { return AbsoluteOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }
std::string DataHome() { return AbsoluteOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }
std::vector<std::string> ConfigDirs() { return FolderList("XDG_CONFIG_DIRS", {"/etc/xdg"}); }
std::vector<std::string> DataDirs() { return FolderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}); }

std::string UserDir(std::string_view name, std::string_view fallbackBelowHome) {
  std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
  const std::string key = "XDG_" + std::string(name) + "_DIR=\"";
  std::string line;
  while (std::getline(dirs, line)) {
    // A line that is only the key ends in the opening quote; the size test keeps that from passing
    // as the closing one, where the length below would wrap.
    if (!line.starts_with(key) || line.size() <= key.size() || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) value = HomeFolder() + value.substr(5);
    // A relative value is skipped and later lines are still tried.
    if (value.starts_with("/")) return value;
  }
  return HomeFolder() + "/" + std::string(fallbackBelowHome);
}

}  // namespace safefs
