// Both readers of the task information file on arbitrary bytes: they must end with a result, never a
// crash, and a job they accept must carry only operations and flags in range.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "wizard/job_record.h"
#include "wizard/task_info_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz_scratch::WriteInput("task", data, size);
  if (path.empty()) return 0;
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
