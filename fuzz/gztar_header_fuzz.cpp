// The gzip header parser, the deflate block start check, and the gzip and tar readers on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/gztarkit/deflate_block_start.h"
#include "platform/gztarkit/gzip_format.h"
#include "platform/gztarkit/tar_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // These three run on the raw buffer before any file exists, so they get their turn even when the
  // scratch file can't be written. Their results are dropped.
  gtkit::GzipHeader header;
  gtkit::ParseGzipHeader(data, size, header);
  gtkit::LooksLikeBlockStart(data, size);
  gtkit::FindBlockStart(data, size);

  const std::string path = fuzz_scratch::WriteInput("input.tar.gz", data, size);
  if (path.empty()) return 0;
  gtkit::GzipProbe probe;
  gtkit::ProbeGzipFile(path, probe);
  gtkit::InflateGzipFile(path, nullptr, nullptr, nullptr);
  gtkit::TarReader reader;
  if (reader.Open(path) == gtkit::kOk) {
    gtkit::TarEntry entry;
    // The cap bounds the run: the walk stops after 10000 entries, or sooner at the first result
    // from Next other than kOk.
    for (int i = 0; i < 10000 && reader.Next(entry) == gtkit::kOk; ++i) reader.ReadData(nullptr);
  }
  return 0;
}
