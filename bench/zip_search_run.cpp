// zip_search_run FOLDER NAME_PATTERN MEMBER_PATTERN: the batch tool's ZIP search over a tree, printing
// the path of every ZIP file that holds a matching member, one a line.
#include <cstdio>

#include "batch/zip_search.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zip_search_run FOLDER NAME_PATTERN MEMBER_PATTERN\n");
    return 2;
  }
  ZipSearchCriteria criteria;
  criteria.folder = argv[1];
  criteria.namePattern = argv[2];
  criteria.containing = argv[3];
  ZipSearchHooks hooks;
  hooks.found = [](const _ZIP_SEARCH_VECTOR_ITEM& record) { std::printf("%s\n", record.Path().c_str()); };
  return SearchFolderRecursive(criteria, hooks) == 1 ? 0 : 1;
}
