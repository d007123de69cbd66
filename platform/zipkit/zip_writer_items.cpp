#include "platform/zipkit/zip_writer_items.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/winbase/worker_pool.h"
#include "platform/winbase/wildcard.h"

namespace zipkit {
namespace {

std::string CurrentDir() {
  std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
  return cwd ? std::string(cwd.get()) : std::string("/");
}

// Absolute and without "." or ".." components (lexically, like the user typed it).
std::string Normalize(const std::string& path) {
  const std::string full = !path.empty() && path[0] == '/' ? path : CurrentDir() + "/" + path;
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= full.size()) {
    const std::size_t j = std::min(full.find('/', i), full.size());
    const std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string DirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string JoinPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

struct FolderEntry {
  std::string name;
  std::string path;  // the folder's path joined with the name, made on the lister's thread
  bool link = false;
  struct stat st {};
};

struct FolderListing {
  std::string path;
  bool listed = false;               // false: the folder could not be opened
  std::vector<FolderEntry> entries;  // sorted by name, links resolved, vanished ones left out
};

// Looked up in the folder held open, and a second time only for a link: one call for most entries. The
// folder is closed before the walk goes deeper, so a deep tree holds no descriptor per level.
std::shared_ptr<FolderListing> ListFolder(const std::string& path) {
  auto listing = std::make_shared<FolderListing>();
  listing->path = path;
  struct CloseDir {
    void operator()(DIR* d) const { closedir(d); }
  };
  std::unique_ptr<DIR, CloseDir> d(opendir(listing->path.c_str()));
  if (!d) return listing;
  listing->listed = true;
  std::vector<std::string> names;
  while (dirent* e = readdir(d.get())) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  std::sort(names.begin(), names.end());
  listing->entries.reserve(names.size());
  const int at = dirfd(d.get());
  for (auto& n : names) {
    FolderEntry f;
    if (fstatat(at, n.c_str(), &f.st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
    f.link = S_ISLNK(f.st.st_mode);
    struct stat target {};
    if (f.link && fstatat(at, n.c_str(), &target, 0) == 0) f.st = target;  // a link to nothing keeps its own
    f.path = JoinPath(listing->path, n);
    f.name = std::move(n);
    listing->entries.push_back(std::move(f));
  }
  return listing;
}

// Lists folders on worker threads ahead of the walk: a large tree's walk is mostly system calls,
// which would otherwise hold up the whole request before the first byte is compressed. A folder the
// walk reaches before any worker took it up is listed by the walk itself rather than waited for behind
// the others queued.
class FolderLister {
 public:
  void Ahead(const std::string& path) {
    auto ahead = std::make_shared<Request>();
    ahead->path = path;
    if (!asked_.emplace(path, ahead).second) return;
    // The threads start with the first folder below: a single file or a flat folder needs none.
    if (!pool_) pool_.emplace(WorkerThreads(WorkerRole::EveryCore), ResultOrder::Completion, Run);
    pool_->Submit(std::move(ahead));
  }

  // The folder's listing: the one made ahead, waited for while a worker makes it, or made here.
  std::shared_ptr<FolderListing> Take(const std::string& path) {
    const auto asked = asked_.find(path);
    if (asked != asked_.end()) {
      const bool taken = asked->second->claimed.exchange(true);
      asked_.erase(asked);
      if (taken) {
        for (;;) {
          const auto it = ready_.find(path);
          if (it != ready_.end()) {
            std::shared_ptr<FolderListing> listing = std::move(it->second);
            ready_.erase(it);
            return listing;
          }
          std::shared_ptr<FolderListing> next;
          if (!pool_->Take(&next, Pool::kWaitForever)) break;
          if (next) ready_.emplace(next->path, std::move(next));
        }
      }
    }
    return ListFolder(path);
  }

 private:
  struct Request {
    std::string path;
    std::atomic<bool> claimed{false};  // by the worker that lists it, or by the walk
  };
  using Pool = WorkerPool<std::shared_ptr<Request>, std::shared_ptr<FolderListing>>;

  // A worker must not throw: a listing that runs out of memory is given up, and the walk lists that
  // folder itself when it gets there.
  static std::shared_ptr<FolderListing> Run(std::shared_ptr<Request>& ahead) {
    if (ahead->claimed.exchange(true)) return nullptr;
    try {
      return ListFolder(ahead->path);
    } catch (...) {
      return nullptr;
    }
  }

  std::optional<Pool> pool_;
  std::unordered_map<std::string, std::shared_ptr<Request>> asked_;        // not taken by the walk yet
  std::unordered_map<std::string, std::shared_ptr<FolderListing>> ready_;  // listed, not taken yet
};

class Scanner {
 public:
  Scanner(const ItemOptions& options, ItemScan* out) : options_(options), out_(out) {}

  void Item(const std::string& item) {
    const std::string path = Normalize(item);
    if (options_.includeOnly.empty()) {
      Spec(DirName(path), path);
      return;
    }
    struct stat st {};
    const bool isDir = !HasWildcard(BaseName(path)) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    const std::string base = isDir ? path : DirName(path);
    for (const auto& entry : options_.includeOnly) Spec(base, Normalize(JoinPath(base, entry)));
  }

 private:
  void Spec(const std::string& base, const std::string& path) {
    base_ = base;
    const std::string last = BaseName(path);
    if (HasWildcard(last)) {
      Walk(DirName(path), last, options_.recurse);
      return;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      out_->missing.push_back(path);
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      AddDirectory(path, st);
      Walk(path, "*", true);  // a folder named by itself is taken whole
    } else if (S_ISREG(st.st_mode)) {
      Add(path, st, false);
    } else {
      // Named by the person, it is a failure of the request (29), and named as every left-out item is.
      if (const char* reason = NotArchivedReason(st.st_mode)) out_->leftOut.push_back({path, reason});
      out_->unreadable.push_back(path);
    }
  }

  void Walk(const std::string& dir, const std::string& pattern, bool recurse) {
    if (out_->stopped || (options_.onFolder && options_.onFolder(dir))) {
      out_->stopped = true;
      return;
    }
    std::shared_ptr<FolderListing> listing = lister_.Take(dir);
    if (!listing->listed) {
      out_->unreadable.push_back(dir);
      return;
    }
    const std::size_t storedBefore = out_->files.size();
    // The folders below are listed ahead on the lister's threads while this one goes on.
    if (recurse)
      for (const FolderEntry& e : listing->entries)
        if (S_ISDIR(e.st.st_mode) && !e.link) lister_.Ahead(e.path);
    for (FolderEntry& e : listing->entries) {
      if (S_ISDIR(e.st.st_mode)) {
        // Linked folders are not followed: they can loop and they lie outside the tree asked for. They
        // are named, so what they hold is not missed without a word.
        if (recurse && e.link) {
          if (const char* reason = FollowedLeftOutReason(e.path)) out_->leftOut.push_back({e.path, reason});
        } else if (recurse) {
          AddDirectory(e.path, e.st);
          Walk(e.path, pattern, true);
        }
      } else if (S_ISREG(e.st.st_mode)) {
        if (MatchesWildcard(pattern, e.name)) Add(std::move(e.path), e.st, false);
      } else if (MatchesWildcard(pattern, e.name)) {
        // A link to nothing, a socket, a pipe or a device the pattern takes: nothing to store, but named.
        if (const char* reason = FollowedLeftOutReason(e.path)) out_->leftOut.push_back({e.path, reason});
      }
    }
    // An empty folder would vanish from the names of the files; one not walked deeper counts as empty
    // only when it holds nothing at all, as the folders in it were not asked for. Named relative to
    // itself, the item's own folder has no name.
    const bool whole = pattern == "*" || pattern == "*.*";
    if (options_.emptyDirectoryEntries && !options_.directoryEntries && whole && out_->files.size() == storedBefore &&
        (recurse || listing->entries.empty()) && !out_->stopped && !(options_.relative && dir == base_)) {
      struct stat st {};
      if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !options_.namesOnly) Add(dir, st, true);
    }
  }

  void AddDirectory(const std::string& path, const struct stat& st) {
    if (options_.directoryEntries && !options_.namesOnly) Add(path, st, true);
  }

  void Add(std::string path, const struct stat& st, bool directory) {
    std::string name;
    if (options_.namesOnly) {
      name = BaseName(path);
    } else if (options_.relative && path.size() > base_.size() && path.compare(0, base_.size(), base_) == 0 &&
               (base_ == "/" || path[base_.size()] == '/')) {
      name = path.substr(base_ == "/" ? 1 : base_.size() + 1);
    } else {
      name = path.substr(1);
    }
    if (name.empty()) return;  // the item's own folder in relative mode
    if (directory) name += '/';
    if (!names_.insert(name).second) return;  // the first file of a name wins
    SourceFile f;
    f.path = std::move(path);
    f.name = std::move(name);  // the set keeps its own copy
    f.info = st;
    f.directory = directory;
    out_->files.push_back(std::move(f));
  }

  const ItemOptions& options_;
  ItemScan* out_;
  FolderLister lister_;
  std::string base_;
  std::set<std::string> names_;
};

}  // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  return pattern == "*.*" || MatchWildcard(name, pattern);
}

ItemScan ScanItems(const std::vector<std::string>& items, const ItemOptions& options) {
  ItemScan scan;
  Scanner scanner(options, &scan);
  for (const auto& item : items)
    if (!scan.stopped) scanner.Item(item);
  return scan;
}

}  // namespace zipkit
