/*
 * Decides on which path a link may rest by splitting names and targets into components and looking
 * at what stands on disk below the destination. Symbolic link targets are walked one component at
 * a time, with each link met on the way replaced by its own text. Hard link sources must be
 * regular files reached through real folders. Everything here only reads the disk, so an answer
 * holds for the moment it is given and has to be asked for again for each link.
 */
#include "engine/formats/link_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

#include "platform/safefs/safe_destination.h"

namespace {

// As many links on one way as the system follows before it gives up (ELOOP).
constexpr int kMaxLinksOnTheWay = 40;

std::string Below(const std::string& destination, const std::vector<std::string>& parts) {
  std::string path = destination;
  for (const auto& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

// A link target's components as the system walks them: empty and "." parts drop out, ".." stays.
std::vector<std::string> WalkedComponents(std::string_view target) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound includes target.size() so that the part after the last slash is taken too: "a//./b/"
  // gives a and b.
  while (start <= target.size()) {
    const auto slash = std::min(target.find('/', start), target.size());
    const std::string_view part = target.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = slash + 1;
  }
  return parts;
}

bool ReadLinkText(const std::string& path, std::string& text) {
  text.assign(4096, '\0');
  const ssize_t length = readlink(path.c_str(), text.data(), text.size());
  // readlink cuts a long text without saying so; a full buffer may be a cut one and counts as
  // failure.
  if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return false;
  text.resize(static_cast<std::size_t>(length));
  return true;
}

// The components a member's name is placed at; empty when the name is refused or names nothing.
std::vector<std::string> PlacedName(std::string_view storedName, bool recreateFolders, bool& leaves) {
  std::vector<std::string> parts;
  const auto split = safefs::SplitStoredName(storedName, safefs::Backslash::NameCharacter, parts);
  leaves = split == safefs::StoredName::Leaves;
  if (split != safefs::StoredName::Placed) return {};
  if (!recreateFolders) parts.erase(parts.begin(), parts.end() - 1);
  return parts;
}

}  // namespace

// Both a refused name and one placed directly in the destination give an empty result;
// "docs/b.txt" gives docs.
std::vector<std::string> PlacedFolder(std::string_view storedName, bool recreateFolders) {
  bool leaves = false;
  auto parts = PlacedName(storedName, recreateFolders, leaves);
  if (!parts.empty()) parts.pop_back();
  return parts;
}

// at walks from the link's folder along the target.
bool SymbolicLinkStaysInside(const std::string& destination, std::vector<std::string> at, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  const auto parts = WalkedComponents(target);
  const auto firstName = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p != ".."; });
  // "../../a" passes this check and "a/../b" does not.
  if (std::find(firstName, parts.end(), "..") != parts.end()) return false;

  std::deque<std::string> pending(parts.begin(), parts.end());
  int linksFollowed = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == "..") {
      // An empty at is the destination itself. From docs, "../a.txt" ends inside, while the second
      // ".." of "../../a.txt" is refused here.
      if (at.empty()) return false;
      at.pop_back();
      continue;
    }
    at.push_back(part);
    const std::string path = Below(destination, at);
    struct stat info {};
    // lstat looks at the link itself, not at what it leads to. A component that does not exist yet
    // is kept and the walk goes on.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) continue;
    std::string next;
    // The count also ends the walk for links that lead to each other, which would otherwise keep
    // refilling pending.
    if (++linksFollowed > kMaxLinksOnTheWay || !ReadLinkText(path, next) || next.empty() || next.front() == '/') {
      return false;
    }
    // A link's text starts from the folder holding it, so its own name comes off first. Its
    // components go ahead of the rest: with x leading to y/z, "x/f" goes on as y, z, f.
    at.pop_back();
    const auto more = WalkedComponents(next);
    pending.insert(pending.begin(), more.begin(), more.end());
  }
  return true;
}

std::string HardLinkSource(const std::string& destination, std::string_view storedName, bool recreateFolders,
                           bool& leaves) {
  const auto parts = PlacedName(storedName, recreateFolders, leaves);
  if (parts.empty()) return {};
  std::vector<std::string> walked;
  struct stat info {};
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    walked.push_back(parts[i]);
    // A symbolic link to a folder fails S_ISDIR under lstat, so no folder on the way can lead
    // elsewhere.
    if (lstat(Below(destination, walked).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  }
  const std::string source = Below(destination, parts);
  if (lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return source;
}
