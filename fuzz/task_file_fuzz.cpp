// Both readers of the task information file on arbitrary bytes: they must end with a result, never a
// crash, and a job they accept must carry only operations and flags in range.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wizard/job_record.h"
#include "wizard/task_info_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/task_file_fuzz_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return std::string(name);
  }();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  using Reader = int (*)(const std::string&, KelvaskJobRecord*);  // each reader also takes an open file
  for (const Reader reader : {Reader(ReadSecureTaskInfoFile), Reader(ReadTaskInfoFile)}) {
    KelvaskJobRecord record;
    if (reader(path, &record) != TaskFileResult::Ok) continue;
    if (record.m_nTaskOperation < -1 || record.m_nTaskOperation > 4 || record.m_bCreateNew < 0 ||
        record.m_bCreateNew > 1 || record.m_bDeleteAfterZip < 0 || record.m_bDeleteAfterZip > 1)
      std::abort();
  }
  return 0;
}
