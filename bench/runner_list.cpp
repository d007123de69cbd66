// Lists a ZIP archive through the runner into ArchiveItemRecords, as the archive window does, and prints
// the member count, the sum of the seven texts' lengths (so none of the work can be skipped) and the heap
// the records hold per member once the listing is done.
#include <malloc.h>

#include <cstdio>
#include <cstdint>

#include "common/zip_command_runner.h"

namespace {

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE.zip\n", argv[0]);
    return 2;
  }
  const std::size_t heapBefore = HeapInUse();
  ArchiveItemVector items;
  std::int32_t count = 0;
  const std::int32_t result = CZipCommandRunner::ListZipMembers(nullptr, nullptr, argv[1], &items, &count, nullptr);
  const std::size_t heapAfter = HeapInUse();
  std::uint64_t textLength = 0;
  for (const ArchiveItemRecord& item : items) {
    textLength += item.Name().size() + item.CrcText().size() + item.MethodText().size() + item.RatioText().size() +
                  item.AttributesText().size() + item.DateTimeText().size() + item.EncryptionText().size();
  }
  std::printf("result %d members %d records %zu text %llu record-bytes/member %.0f\n", result, count, items.size(),
              static_cast<unsigned long long>(textLength),
              items.empty() ? 0.0 : double(heapAfter - heapBefore) / double(items.size()));
  return result == 0 ? 0 : 1;
}
