// The archive window's jobs that read the open archive or take members out of it: list it, view a
// member, test the archive, delete members, and the information dialog with its comment.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "desk/archive/jobs/archive_extract_job.h"
#include "platform/shell/launcher.h"

struct ArchiveInfoRecord;
class COpenArchive;

namespace archive_jobs {

struct ListOutcome {
  bool begun = false;  // false: another operation of the process runs, nothing was touched
  int result = -1;     // 0 when listed, else the dispatcher's failing result
};

// Tells the progress window how far the listing's last step is, in percent.
using ListStep = std::function<void(int percent)>;

// Opens the archive at the open archive's path and lists every member into it, inside one operation
// bracket. A listing the user stopped keeps the members listed so far and is marked partial; a failed
// one keeps none. whenListed runs inside the bracket once the members are there: the last step of the
// listing ("Please wait, inserting %d ZIP items..."), which reports its progress through the step it
// is given, and after which the bracket closes at once.
class CListJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  ListOutcome Run(COpenArchive& archive, const std::function<void(const ListStep& step)>& whenListed);
};

struct ViewRequest {
  ArchiveTarget archive;
  // The member's full name; empty: the members of the window's selection.
  QString memberName;
  MemberChoice members;
};

struct ViewResult {
  QString viewFolder;  // the private folder made for the copies; empty when none was made
  archive_commands::OperationSelection taken;
};

class CViewJob : public CExtractJob {
 public:
  using CExtractJob::CExtractJob;
  ViewResult Run(const ViewRequest& request);
  // The viewer's start for the copy of the last item: the launcher's code (above 32 started, 32 and
  // below why not; shell::kHelperRunning: the opener still runs and `late` gets the code of its end),
  // or kViewDeclined when the user declined.
  static constexpr int kViewDeclined = -1;
  int OpenExtractedFile(const QString& folder, const QString& lastItem, shell::LateCode late = {});
};

class CTestJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  // The test's result; -1 when none ran.
  int Run(const ArchiveTarget& archive);
};

struct DeleteRequest {
  ArchiveTarget archive;
  const CArchiveBrowser* browser = nullptr;
  std::vector<int> positions;  // not empty
};

enum class DeleteOutcome { NotRun, Failed, Deleted };

class CDeleteJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  DeleteOutcome Run(const DeleteRequest& request);
};

class CInformationJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  // The dialog over the archive's record; a changed comment of a ZIP or JAR is written back.
  void Run(const ArchiveTarget& archive);
  int GetArchiveInfo(const ArchiveTarget& archive, ArchiveInfoRecord* info);
};

}  // namespace archive_jobs
