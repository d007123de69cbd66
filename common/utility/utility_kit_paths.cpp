/*
 * Takes paths apart and joins them as plain text, asks the file system what stands at them, and
 * creates or deletes folders. SplitPath and MakePath carry most of the text work, and the
 * functions around them rearrange their parts. MakeTempFolder records what it made in a
 * process-wide set under a mutex, from which IsInOwnTempFolder answers. DeleteFolderTree settles
 * its refusals first and then empties the folder through open descriptors.
 */
#include "common/utility/utility_kit_paths.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

#include "common/utility/utility_kit_text.h"
#include "platform/safefs/xdg_dirs.h"

namespace CUtilityKit {

// The three parts put one after another give the path back unchanged, since the folder keeps its
// "/" and the extension its dot.
PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const std::size_t slash = path.rfind('/');
  std::string_view name = path;
  if (slash != std::string_view::npos) {
    parts.folder = std::string(path.substr(0, slash + 1));
    name = path.substr(slash + 1);
  }
  const std::size_t dot = name.rfind('.');
  // A dot at position 0 starts a hidden name, not an extension, and ".." is excluded because its
  // last dot sits at position 1. "a.tar.gz" gives "a.tar" and ".gz".
  if (dot != std::string_view::npos && dot > 0 && name != "..") {
    parts.extension = std::string(name.substr(dot));
    name = name.substr(0, dot);
  }
  parts.name = std::string(name);
  return parts;
}

std::string MakePath(std::string_view folder, std::string_view name, std::string_view extension) {
  std::string path(folder);
  // No "/" is added for an empty name, so "/d" with an empty name stays "/d".
  if (!path.empty() && path.back() != '/' && !name.empty()) path += '/';
  path += name;
  if (!extension.empty()) {
    if (extension.front() != '.') path += '.';
    path += extension;
  }
  return path;
}

std::string ExtractFileName(std::string_view path, bool with_extension) {
  PathParts parts = SplitPath(path);
  return with_extension ? parts.name + parts.extension : parts.name;
}

std::string ExtractFileExt(std::string_view path) { return SplitPath(path).extension.substr(0, 4); }

std::string ExtractFolder(std::string_view path, bool /*with_drive*/) { return SplitPath(path).folder; }

std::string MakeExeName(std::string_view path, bool keep_folder) {
  PathParts parts = SplitPath(path);
  return MakePath(keep_folder ? parts.folder : std::string(), parts.name, ".exe");
}

int ChangeExtension(std::string& path, std::string_view extension) {
  // Quotes come off before the split, or a closing quote would end up in the extension. They are
  // not put back.
  const PathParts parts = SplitPath(Unquote(path));
  path = MakePath(parts.folder, parts.name, extension);
  return 1;
}

std::string GetRelativePath(std::string_view path, std::optional<std::string_view> base) {
  if (!base) return std::string(path);
  if (path.empty() || base->empty()) return "";
  std::string folder(*base);
  // The closing "/" makes the comparison stop at a component: base "/d" becomes "/d/", which takes
  // "/d/a" but not "/dx/a".
  if (folder.back() != '/') folder += '/';
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return "";
  return std::string(path.substr(folder.size()));
}

int StripWildcardName(std::string_view path, std::string& out) {
  const PathParts parts = SplitPath(path);
  const bool wild =
      parts.name.find_first_of("?*") != std::string::npos || parts.extension.find_first_of("?*") != std::string::npos;
  out = wild ? parts.folder : std::string(path);
  return 1;
}

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The variable name of a reference at text[at] ("%NAME%", "${NAME}" or "$NAME") and the position behind
// it; false when there is no reference there.
bool VariableAt(std::string_view text, std::size_t at, std::string& name, std::size_t& next) {
  std::size_t begin = at + 1, end = std::string_view::npos;
  if (text[at] == '%') {
    end = text.find('%', begin);
    next = end + 1;
  } else if (text[at] == '$' && begin < text.size() && text[begin] == '{') {
    ++begin;
    end = text.find('}', begin);
    next = end + 1;
  } else if (text[at] == '$') {
    end = begin;
    while (end < text.size() && IsNameCharacter(text[end])) ++end;
    next = end;
  }
  // Covers an unclosed reference, an empty name such as "%%" or "${}", and a character that starts
  // no reference. next may already hold a meaningless position then, so it counts only when the
  // result is true.
  if (end == std::string_view::npos || end == begin) return false;
  name = std::string(text.substr(begin, end - begin));
  return true;
}

// Environment expansion as a plain text substitution: no shell, no command, no globbing.
std::string ExpandVariables(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string name;
    std::size_t next = 0;
    // A variable set to an empty text still gives a pointer and is replaced by nothing; an unset
    // one gives null, and its reference is copied one character at a time. Inserted values are not
    // scanned again, so a value holding "$B" stays as it is.
    const char* value = VariableAt(text, i, name, next) ? getenv(name.c_str()) : nullptr;
    if (value) {
      out += value;
      i = next;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string ResolvedPath(const std::string& path) {
  // realpath needs the path to exist. The empty text given on failure makes GetModulePath fall
  // back to the program and IsProtectedFolder refuse.
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

std::string ExpandPath(std::string_view text, std::string* file_name) {
  std::string path = Unquote(ExpandVariables(text));
  if (file_name) *file_name = ExtractFileName(path, true);
  return path;
}

std::string GetModulePath(const void* address_in_module, std::string_view sub_path) {
  std::string module;
  Dl_info info;
  // A relative name would be resolved against whatever folder is current at this moment, so only
  // an absolute one is used.
  if (address_in_module && dladdr(address_in_module, &info) && info.dli_fname && info.dli_fname[0] == '/')
    module = ResolvedPath(info.dli_fname);
  if (module.empty()) module = ResolvedPath("/proc/self/exe");
  if (sub_path.empty()) return module;
  return ExtractFolder(module) + std::string(sub_path);
}

bool IsFolder(std::string_view path) {
  struct stat status;
  // stat follows links, so a link to a folder counts as a folder here, unlike in DeleteFolderTree,
  // which uses lstat. The copy into a string supplies the terminating null that a view may lack.
  return !path.empty() && stat(std::string(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int GetPathKind(std::string_view path) {
  if (path.empty()) return kPathKindMissing;
  std::string stripped;
  StripWildcardName(path, stripped);
  if (IsFolder(stripped)) return kPathKindFolder;
  return FileExists(stripped) ? kPathKindFile : kPathKindMissing;
}

int GetPathKindEx(std::string_view path) {
  if (path == "/") return kPathKindRoot;
  return GetPathKind(path);
}

std::string FirstFreePath(std::string_view folder, std::string_view name,
                          const std::function<bool(const std::string&)>& taken) {
  std::string base(folder);
  if (!base.empty() && base.back() != '/') base += '/';
  base += name;
  const auto free = [&](const std::string& path) {
    struct stat info {};
    // A folder that cannot be searched answers no name: the first is given, and its making says why.
    return ::lstat(path.c_str(), &info) != 0 && !(taken && taken(path));
  };
  std::string candidate = base;
  // The number goes behind the whole name, extension included, and always onto base: "a.txt" is
  // followed by "a.txt(1)", then "a.txt(2)". The name is only found, not reserved.
  for (int number = 1; !free(candidate); ++number) candidate = base + "(" + std::to_string(number) + ")";
  return candidate;
}

bool CreateFolderTree(std::string_view path) {
  if (path.empty()) return false;
  std::string prefix;
  // Runs one step past the last character so that a final level without a "/" is made too. For
  // "/a/b" the levels "/a" and "/a/b" are tried at i = 2 and i = 4.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const bool level_end = i == path.size() || path[i] == '/';
    // A prefix that is empty or ends in "/" names no new level; this passes over the root, doubled
    // slashes and a trailing one.
    if (level_end && !prefix.empty() && prefix.back() != '/' && !IsFolder(prefix)) {
      // Someone else may make the level between the test and mkdir, so EEXIST is accepted when a
      // folder stands there now. Levels made before a failure stay.
      if (mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(prefix))) return false;
    }
    if (i < path.size()) prefix += path[i];
  }
  return true;
}

namespace {

std::mutex& TempFolderLock() {
  static std::mutex lock;
  return lock;
}

// Touch the set only while holding TempFolderLock. Entries carry no trailing "/", which the
// comparison in IsInOwnTempFolder relies on.
std::set<std::string>& OwnTempFolders() {
  static std::set<std::string> folders;
  return folders;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string MakeTempFolder(bool /*create*/) {
  const char* base = getenv("TMPDIR");
  // A relative TMPDIR is passed over like an unset one, so the result is an absolute path.
  std::string pattern = WithoutTrailingSlashes(base && *base == '/' ? base : "/tmp");
  if (pattern != "/") pattern += '/';
  pattern += "parvel-XXXXXX";
  // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real
  // folder from here on.
  if (!mkdtemp(pattern.data())) return "";
  std::lock_guard<std::mutex> hold(TempFolderLock());
  OwnTempFolders().insert(pattern);
  return pattern + "/";
}

bool IsInOwnTempFolder(std::string_view path) {
  const std::string candidate = WithoutTrailingSlashes(std::string(path));
  // The comparison below is on text alone, and a ".." behind a matching prefix could lead out of
  // the folder again.
  if (candidate.find("/../") != std::string::npos || candidate.ends_with("/..")) return false;
  std::lock_guard<std::mutex> hold(TempFolderLock());
  for (const std::string& folder : OwnTempFolders()) {
    // The "/" right behind the prefix is required so that a sibling whose name merely begins with
    // the same characters is not taken as lying inside.
    if (candidate == folder ||
        (candidate.size() > folder.size() && candidate.starts_with(folder) && candidate[folder.size()] == '/'))
      return true;
  }
  return false;
}

namespace {

constexpr mode_t kOwnerAll = S_IRWXU;

// Empties the open folder. Entries are looked at without following links: a link is removed as a link,
// and a sub folder is entered through a descriptor opened with O_NOFOLLOW, so nothing outside the tree
// can be reached even when the tree changes while we work.
void EmptyFolder(int folder, bool recurse) {
  struct stat status;
  // The owner needs read, write and search permission to list the folder and remove its entries.
  if (fstat(folder, &status) == 0 && (status.st_mode & kOwnerAll) != kOwnerAll)
    fchmod(folder, status.st_mode | kOwnerAll);

  // Names are gathered before anything is deleted, because readdir gives no firm answer about
  // entries that change during the listing. It also closes the listing's descriptor before going
  // deeper.
  std::vector<std::string> names;
  // closedir closes the descriptor that fdopendir took over, so the listing gets a duplicate and
  // folder stays open for the unlinkat calls below.
  const int listing = dup(folder);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  closedir(dir);

  for (const std::string& name : names) {
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(status.st_mode)) {
      unlinkat(folder, name.c_str(), 0);
      continue;
    }
    // Without recurse a sub folder stays, and the final rmdir in DeleteFolderTree then leaves the
    // outer folder standing too.
    if (!recurse) continue;
    if ((status.st_mode & kOwnerAll) != kOwnerAll) fchmodat(folder, name.c_str(), status.st_mode | kOwnerAll, 0);
    const int sub = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    EmptyFolder(sub, true);
    close(sub);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

bool IsProtectedFolder(const std::string& path) {
  const std::string resolved = ResolvedPath(path);
  // A path that cannot be resolved counts as protected, so doubt ends in a refusal.
  if (resolved.empty() || resolved == "/") return true;
  const char* home = getenv("HOME");
  // Both sides are resolved, so the home folder is recognised through a link as well.
  return home && *home && resolved == ResolvedPath(home);
}

}  // namespace

int DeleteFolderTree(std::string_view folder, bool recurse) {
  std::string path(folder);
  const std::string name = ExtractFileName(path, true);
  if (name == "*.*" || name == "*") path = ExtractFolder(path);
  // Must come before lstat: with a trailing "/" a link would be followed and pass for the folder
  // it leads to.
  path = WithoutTrailingSlashes(path);
  if (path.empty() || IsProtectedFolder(path)) return 0;

  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return 0;
  if ((status.st_mode & kOwnerAll) != kOwnerAll) chmod(path.c_str(), status.st_mode | kOwnerAll);
  const int handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return 0;
  EmptyFolder(handle, recurse);
  close(handle);
  // The result is not looked at: rmdir refuses a folder that still holds something, and the 1
  // returned does not promise that the folder is gone.
  rmdir(path.c_str());
  return 1;
}

int AppendFile(std::FILE* destination, std::FILE* source, bool close_both) {
  // Refused before anything is closed, so the caller still has to close the other stream, even
  // with close_both set.
  if (!destination || !source) return 0;
  constexpr std::size_t kBlock = 16384;
  std::vector<char> block(kBlock);
  int whole = 1;
  std::fseek(destination, 0, SEEK_END);
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, kBlock, source);
    if (got > 0 && std::fwrite(block.data(), 1, got, destination) != got) {
      whole = 0;
      break;
    }
    // A short block means the end or a read error, which ferror tells apart below. A source of
    // 20000 bytes comes as 16384 and 3616; one of exactly 32768 needs a third, empty read.
    if (got < kBlock) break;
  }
  if (std::ferror(source)) whole = 0;
  // Buffered data can still fail to reach the file: only a successful flush or close counts.
  if (close_both) {
    if (std::fclose(destination) != 0) whole = 0;
    std::fclose(source);
  } else if (std::fflush(destination) != 0) {
    whole = 0;
  }
  return whole;
}

namespace {

bool PlacePath(const std::string& folder, std::string_view name, std::string* path) {
  const std::string joined = MakePath(folder, name, "");
  // The path is handed out even when nothing stands there, so a caller can use it to create the
  // entry.
  if (path) *path = joined;
  return FileExists(joined);
}

bool NoSuchPlace(std::string* path) {
  if (path) path->clear();
  return false;
}

}  // namespace

bool BuildWindowsFolderPath(std::string_view, std::string* path) { return NoSuchPlace(path); }
bool BuildQuickLaunchPath(std::string_view, std::string* path) { return NoSuchPlace(path); }
bool BuildDesktopPath(std::string_view name, std::string* path) {
  return PlacePath(safefs::UserDir("DESKTOP", "Desktop"), name, path);
}
bool BuildStartMenuPath(std::string_view name, std::string* path) {
  return PlacePath(safefs::DataHome() + "/applications", name, path);
}

}  // namespace CUtilityKit
