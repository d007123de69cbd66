// The gzip header parser and the gzip and tar readers on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gztarkit/gzip_format.h"
#include "platform/gztarkit/tar_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gtkit::GzipHeader header;
  gtkit::ParseGzipHeader(data, size, header);

  static const std::string path = [] {
    char name[] = "/tmp/gztar-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  gtkit::GzipProbe probe;
  gtkit::ProbeGzipFile(path, probe);
  gtkit::InflateGzipFile(path, nullptr, nullptr, nullptr);
  gtkit::TarReader reader;
  if (reader.Open(path) == gtkit::kOk) {
    gtkit::TarEntry entry;
    for (int i = 0; i < 10000 && reader.Next(entry) == gtkit::kOk; ++i) reader.ReadData(nullptr);
  }
  return 0;
}
