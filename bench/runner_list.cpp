// Lists a ZIP archive through the runner into ArchiveItemRecords, as the archive window does, and prints
// the member count and the sum of the seven texts' lengths (so none of the work can be skipped).
#include <cstdio>
#include <cstdint>

#include "common/zip_command_runner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ARCHIVE.zip\n", argv[0]);
    return 2;
  }
  ArchiveItemVector items;
  std::int32_t count = 0;
  const std::int32_t result = CZipCommandRunner::ListZipMembers(nullptr, nullptr, argv[1], &items, &count, nullptr);
  std::uint64_t textLength = 0;
  for (const ArchiveItemRecord& item : items) {
    textLength += item.name.Length() + item.crcText.Length() + item.methodText.Length() + item.ratioText.Length() +
                  item.attributesText.Length() + item.dateTimeText.Length() + item.encryptionText.Length();
  }
  std::printf("result %d members %d records %zu text %llu\n", result, count, items.size(),
              static_cast<unsigned long long>(textLength));
  return result == 0 ? 0 : 1;
}
