// Runs the ZIP kit's reading side the way the suite does: a listing (count, then one next-member
// request per member), an extract of every member or of the members a file lists (one name a line),
// or a test of every member.
// usage: parvel_bench_unzip_run list|extract|test ARCHIVE [DESTINATION [LIST]]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/winbase/item_list.h"
#include "platform/zipkit/unzip_command.h"

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "extract") == 0 && argc < 4)) {
    std::fprintf(stderr, "usage: %s list|extract|test ARCHIVE [DESTINATION [LIST]]\n", argv[0]);
    return 2;
  }
  std::string mode = argv[1];
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.lpszZIPFile = argv[2];
  int rc;
  if (mode == "list") {
    b.Function = UnzipFunction::CountMembers;
    rc = RunUnzipCommand(&b);
    std::int64_t count = b.returnCount;
    std::uint64_t total = 0;
    UnzipMemberInfo info;
    for (std::int64_t i = 0; rc == 0 && i < count; ++i) {
      UnzipCommandBlock next{};
      next.size = sizeof next;
      next.Function = UnzipFunction::NextMember;
      next.lpszZIPFile = argv[2];
      next.index = -1;
      info = UnzipMemberInfo{};
      next.pZipInfoEx = &info;
      rc = RunUnzipCommand(&next);
      total += info.uncompressedSize;
    }
    std::printf("%lld members, %llu bytes\n", static_cast<long long>(count), static_cast<unsigned long long>(total));
  } else {
    std::vector<ListItem> listed;
    if (argc > 4) {
      std::ifstream list(argv[4]);
      for (std::string name; std::getline(list, name);)
        if (!name.empty()) listed.push_back({name, true});
    }
    const std::string spec = listed.empty() ? "*.*" : FormatItemList(listed);
    b.Function = UnzipFunction::Extract;
    b.lpszFilespec = spec.c_str();
    b.recurseFlag = 1;
    b.overWriteFlag = 1;
    b.testFlag = mode == "test";
    b.lpszDestination = argc > 3 ? argv[3] : nullptr;
    rc = RunUnzipCommand(&b);
  }
  if (rc) std::fprintf(stderr, "result %d\n", rc);
  return rc == 0 ? 0 : 1;
}
