// The self-extractor entry lives apart from the other entries: the writer itself is built on the
// runner's count and totals, so only the callers of this entry need both.
#include "common/zip/sfx_writer.h"
#include "common/zip/zip_command_runner.h"

std::int32_t CZipCommandRunner::BuildSfxFromZip(void* instance, void* owner, const char* path, const char* outputPath,
                                                std::int32_t unused1, std::int32_t unused2, const char* stubPath,
                                                SfxBuildCallback callback, void* context) {
  CSfxWriter writer(instance, owner);
  return writer.WriteSfxFile(path ? path : "", outputPath ? outputPath : "", unused1, unused2, stubPath ? stubPath : "",
                             callback, context);
}
