#include "wizard/scheduled_task.h"

#include "wizard/job_record.h"

int ReadScheduledTask(const std::string&, KelvaskJobRecord*) {
  // No reader of task information files yet: every file fails its verification.
  return 102;
}
