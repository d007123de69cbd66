// Entries of an FTP folder listing (the LIST reply), in the Unix "ls -l" and the DOS layouts that
// servers send. Names are taken as the server gives them; callers decide whether a name is safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct RemoteEntry {
  std::string name;
  bool isFolder = false;
  std::uint64_t size = 0;
};

// One entry per line that reads as a file or a folder; totals, blank and unreadable lines are left
// out, symbolic links count as files under their own name, and "." and ".." are dropped.
std::vector<RemoteEntry> ParseListing(std::string_view text);

}  // namespace net
