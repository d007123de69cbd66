// Creates an archive of a folder with the ZIP kit: zip_create ARCHIVE FOLDER [COMPFACTOR].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/zipkit/zip_command.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE FOLDER [COMPFACTOR]\n", argv[0]);
    return 2;
  }
  const std::string items = "\"" + std::string(argv[2]) + "/*.*\"";
  ZipCommandBlock b{};
  b.size = sizeof b;
  b.Function = ZipFunction::Add;
  b.lpszZIPFile = argv[1];
  b.lpszItemList = items.c_str();
  b.recurseFlag = 1;
  b.compFactor = argc > 3 ? std::atoi(argv[3]) : 6;
  b.noDirectoryEntriesFlag = 1;
  b.wZipSubOptions = kZipSubRelativePaths;
  b.quietFlag = 1;
  const int r = RunZipCommand(&b);
  if (r != 0) std::fprintf(stderr, "RunZipCommand: %d\n", r);
  return r;
}
