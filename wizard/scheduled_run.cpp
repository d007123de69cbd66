#include "wizard/scheduled_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/zip/sfx_writer.h"
#include "platform/scheduler/scheduled_task.h"
#include "wizard/job_record.h"
#include "wizard/task_info_file.h"

namespace {

// A stream of its own over the open file, from its start: each reader closes the stream it is given.
std::FILE* StreamFromStart(int fd) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return nullptr;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  std::FILE* stream = ::fdopen(copy, "rb");
  if (!stream) ::close(copy);
  return stream;
}

}  // namespace

int ReadScheduledTask(const std::string& taskFile, KelvaskJobRecord* record) {
  if (scheduler::PastEndDate(std::getenv(scheduler::kEndDateVariable))) return kTaskExpired;
  // One open, not following a link, and the checks on what was opened: a file swapped for another
  // between a look at its name and the read is never the one read. A pipe does not hold the open up.
  const int fd = ::open(taskFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 630 : 6101;
  struct stat info {};
  const bool trusted = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                       (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  const bool read = trusted && (ReadSecureTaskInfoFile(StreamFromStart(fd), record) == TaskFileResult::Ok ||
                                ReadTaskInfoFile(StreamFromStart(fd), taskFile, record) == TaskFileResult::Ok);
  ::close(fd);
  if (!trusted) return 6101;
  if (!read) return 102;
  switch (record->m_nTaskOperation) {
    case WizardOperation::NewZip:
    case WizardOperation::UpdateZip:
      return 0;
    case WizardOperation::MakeSfx:
      // No record names the output: it goes beside the archive under the name the page would propose,
      // never over a file already there.
      if (record->m_strSfxFileName.empty())
        record->m_strSfxFileName = CSfxWriter::ProposeOutputName(record->m_strZipFileName);
      return 0;
    case WizardOperation::Extract:
      // The file carries no destination folder: an extract would have nowhere sensible to go.
      return 6102;
    default:
      return 102;
  }
}
