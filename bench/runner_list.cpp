// Lists a ZIP archive through the runner into the compact listing the wizard, the in-place tool and the
// deletion proofs keep, and prints the member count, the sum of the lengths of the texts of each member's
// line (the columns `unzip -l` prints and more, so none of the work can be skipped), the resident memory
// the listing added per member and the bytes the listing keeps per member.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/zip/zip_command_runner.h"

namespace {

// Read with a plain read(2): a file stream would bring the C++ library's locale machinery into memory
// and so into the figure.
std::size_t ResidentBytes() {
  char text[128] = {};
  const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  const ssize_t length = ::read(file, text, sizeof text - 1);
  ::close(file);
  if (length <= 0) return 0;
  char* next = nullptr;
  std::strtoull(text, &next, 10);  // the whole size, then the resident part
  return std::strtoull(next, nullptr, 10) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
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
  for (ZipMemberListing::Cursor cursor(members); !cursor.AtEnd(); cursor.Next()) {
    const ZipMemberListing::Member& member = cursor.Current();
    textLength += member.name.size() + kCrcTextLength + member.MethodText().size() + member.RatioText().size() +
                  member.AttributesText().size() + member.DateTimeText().size() + member.EncryptionText().size();
  }
  const double listed = members.Empty() ? 1.0 : double(members.Size());
  std::printf("result %d members %d listed %zu text %llu resident-bytes/member %.0f kept-bytes/member %.1f\n", result,
              count, members.Size(), static_cast<unsigned long long>(textLength),
              double(residentAfter - residentBefore) / listed, double(members.KeptBytes()) / listed);
  return result == 0 ? 0 : 1;
}
