#include "wizard/scheduled_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/scheduler/scheduled_task.h"
#include "wizard/job_record.h"
#include "wizard/task_info_file.h"

int ReadScheduledTask(const std::string& taskFile, KelvaskJobRecord* record) {
  if (scheduler::PastEndDate(std::getenv(scheduler::kEndDateVariable))) return kTaskExpired;
  struct stat info {};
  if (::lstat(taskFile.c_str(), &info) != 0) return 630;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return 6101;
  if (ReadSecureTaskInfoFile(taskFile, record) != TaskFileResult::Ok &&
      ReadTaskInfoFile(taskFile, record) != TaskFileResult::Ok)
    return 102;
  switch (record->m_nTaskOperation) {
    case WizardOperation::NewZip:
    case WizardOperation::UpdateZip:
    case WizardOperation::MakeSfx:
      return 0;
    case WizardOperation::Extract:
      // The file carries no destination folder: an extract would have nowhere sensible to go.
      return 6102;
    default:
      return 102;
  }
}
