// Creates an archive of a folder with the ZIP kit: zip_create ARCHIVE FOLDER [COMPFACTOR [AES256-PASSWORD]].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/zipkit/zip_command.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE FOLDER [COMPFACTOR [AES256-PASSWORD]]\n", argv[0]);
    return 2;
  }
  const std::string items = "\"" + std::string(argv[2]) + "/*.*\"";
  ZipCommandBlock b{};
  b.size = sizeof b;
  b.Function = ZipFunction::Add;
  b.lpszZIPFile = argv[1];
  b.lpszItemList = items.c_str();
  b.recurseFlag = 1;
  // Text that does not start with a number gives 0 through atoi, not the default of 6.
  b.compFactor = argc > 3 ? std::atoi(argv[3]) : 6;
  b.noDirectoryEntriesFlag = 1;
  b.wZipSubOptions = kZipSubRelativePaths;
  b.quietFlag = 1;
  if (argc > 4) {
    b.encryptFlag = 1;
    b.lpszEncryptCode = argv[4];
    b.lZipSubOptions2 = kZipSub2Aes;
    b.lSEInfo = 3;
  }
  const int r = RunZipCommand(&b);
  if (r != 0) std::fprintf(stderr, "RunZipCommand: %d\n", r);
  return r;
}
