// The central directory reader, then every member decoded (with a password for the encrypted ones).
#include <cstdint>
#include <string>

#include "fuzz/unzip_fuzz_io.h"
#include "platform/zipkit/unzip_extract.h"
#include "platform/zipkit/unzip_member.h"
#include "platform/zipkit/zip_format.h"

// Parses the bytes as an archive's central directory and, when that succeeds, takes each entry
// through member info, path splitting and decoding. Results after the parse are ignored, since a
// fuzz target reports by crashing. Entries that declare more than 8 MiB stop short of decoding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzZipSource source(data, size);
  zipfmt::CentralDirectory dir;
  if (zipfmt::ReadCentralDirectory(source, &dir) != 0) return 0;
  for (const zipfmt::CentralEntry& e : dir.entries) {
    UnzipMemberInfo info;
    FillMemberInfo(e, &info);
    std::vector<std::string> parts;
    MemberPath(e.name, false, &parts);
    if (e.uncompressedSize > (8u << 20)) continue;
    FuzzOutput out;
    MemberDecodeRequest r;
    r.source = &source;
    r.entry = &e;
    r.password = "password";
    r.havePassword = true;
    r.out = &out;
    DecodeMember(r);
  }
  return 0;
}
