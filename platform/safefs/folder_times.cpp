#include "platform/safefs/folder_times.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <numeric>

#include "platform/safefs/folder_walk.h"
#include "platform/winbase/descriptors.h"
#include "platform/winbase/worker_pool.h"

namespace safefs {
namespace {

// Fewer folders than this a worker are set on the calling thread: a thread costs more than they do.
constexpr std::size_t kFoldersPerWorker = 256;

// Components joined by '/', ordered so that a folder comes after every folder below it and folders
// side by side stay together: component by component, where the end of a path ranks above any
// component it is the start of.
bool SetBefore(const std::string& a, const std::string& b) {
  const auto rank = [](const std::string& path, std::size_t at) -> unsigned {
    if (at == path.size()) return 1;
    const auto c = static_cast<unsigned char>(path[at]);
    return c == '/' ? 0 : 2u + c;
  };
  const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (inA == a.end() && inB == b.end()) return false;
  return rank(a, static_cast<std::size_t>(inA - a.begin())) < rank(b, static_cast<std::size_t>(inB - b.begin()));
}

// True when path is folder or lies below it.
bool AtOrBelow(const std::string& path, const std::string& folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

void SetTime(int fd, std::time_t modified) {
  const struct timespec times[2] = {{modified, 0}, {modified, 0}};
  ::futimens(fd, times);
}

}  // namespace

void FolderTimes::Note(std::string storedName, std::time_t modified) {
  folders_.push_back({std::move(storedName), modified});
}

void FolderTimes::Apply(MemberPlacer& placer) {
  // Below before above, so that a folder made again on the way to a deeper one cannot move the time
  // of one set before it; side by side, so that a walk opens each folder once. Names of one folder
  // keep the archive's order, so the last of them is set last.
  std::vector<std::string> paths(folders_.size());
  std::vector<std::string> parts;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < folders_.size(); ++i) {
    if (SplitStoredName(folders_[i].name, backslash_, parts) != StoredName::Placed) continue;
    paths[i] = JoinComponents(parts, parts.size());
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return SetBefore(paths[a], paths[b]); });

  // A large tree is shared out in runs of that order, each set on a worker through a walk of its own.
  // A folder whose run does not hold all of the folders below it (nor every name of it) is set after
  // the runs, in order, so that the rule above holds across them too.
  const MemberPlacer::Folder root = placer.Destination();
  const unsigned workers =
      root ? std::min<std::size_t>({WorkerThreads(WorkerRole::EveryCore), order.size() / kFoldersPerWorker,
                                    TasksForDescriptorsLeft(FolderWalk::kMostLevels + 2, 0, UINT_MAX)})
           : 0;
  std::vector<std::size_t> after;
  if (workers > 1) {
    const std::size_t each = (order.size() + workers - 1) / workers;
    std::vector<char> later(order.size(), 0);
    for (std::size_t from = each; from < order.size(); from += each) {
      const std::string& before = paths[order[from - 1]];
      for (std::size_t at = from; at < std::min(order.size(), from + each); ++at)
        if (AtOrBelow(before, paths[order[at]])) {
          later[at] = 1;
          after.push_back(order[at]);
        }
    }
    struct Run {
      std::size_t from, to;
    };
    WorkerPool<Run, int> pool(workers, ResultOrder::Completion, [&](Run& run) {
      FolderWalk walk(root);
      std::vector<std::string> components;
      for (std::size_t at = run.from; at < run.to; ++at) {
        if (later[at]) continue;
        const Folder& folder = folders_[order[at]];
        SplitStoredName(folder.name, backslash_, components);
        if (const FolderWalk::Folder opened = walk.Open(components, components.size()))
          SetTime(opened->Get(), folder.modified);
      }
      return 0;
    });
    for (std::size_t from = 0; from < order.size(); from += each)
      pool.Submit({from, std::min(order.size(), from + each)});
    int done = 0;
    while (pool.InFlight() > 0 && pool.Take(&done, decltype(pool)::kWaitForever)) {
    }
  } else {
    after = std::move(order);
  }
  std::string target;
  for (const std::size_t i : after)
    if (placer.Place(folders_[i].name, true, target) == Placement::Placed)
      SetTime(placer.FolderOf()->Get(), folders_[i].modified);
  folders_.clear();
}

}  // namespace safefs
