// Lists a ZIP archive through the runner, as the archive window does, and prints the member count, the
// sum of the lengths of the texts the window shows (so none of the work can be skipped) and the
// resident memory the listing added per member.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "common/zip_command_runner.h"

namespace {

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

constexpr std::size_t kCrcTextLength = 10;  // "0x%08X"

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE.zip\n", argv[0]);
    return 2;
  }
  const std::size_t residentBefore = ResidentBytes();
  ZipMemberListing members;
  std::int32_t count = 0;
  const std::int32_t result = CZipCommandRunner::ListZipMembers(nullptr, nullptr, argv[1], &members, &count, nullptr);
  const std::size_t residentAfter = ResidentBytes();
  std::uint64_t textLength = 0;
  std::string name;
  for (std::size_t i = 0; i < members.Size(); ++i) {
    members.NextName(i, name);
    textLength += name.size() + kCrcTextLength + members.MethodText(i).size() + members.RatioText(i).size() +
                  members.AttributesText(i).size() + members.DateTimeText(i).size() + members.EncryptionText(i).size();
  }
  std::printf("result %d members %d listed %zu text %llu resident-bytes/member %.0f\n", result, count, members.Size(),
              static_cast<unsigned long long>(textLength),
              members.Empty() ? 0.0 : double(residentAfter - residentBefore) / double(members.Size()));
  return result == 0 ? 0 : 1;
}
