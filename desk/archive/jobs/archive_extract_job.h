// The extraction of an archive window's members: the destination (the extract-to dialog, the saved
// folder, a fast destination or a new private folder), the password of an encrypted archive, one
// extract through the dispatcher, and the folder opened afterwards.
#pragma once

#include <QString>

#include <vector>

#include "desk/archive/jobs/archive_job.h"

class CArchiveBrowser;

namespace archive_jobs {

struct ExtractionChoice {
  bool selectedOffered = true;  // in: members are chosen, so the dialog offers "selected files"
  QString destination;
  bool recurse = true;
  bool recreateFolders = true;
  bool openFolder = true;
  int overwriteMode = 0;
  QString pattern;
};

// Where the members an operation takes come from: the window's selected rows, or the members marked
// for check-out (whose marks the taking changes).
enum class MemberSource { SelectedRows, MarkedForCheckOut };

// Which members an operation takes, gathered by the window.
struct MemberChoice {
  CArchiveBrowser* browser = nullptr;
  std::vector<int> positions;  // of the selected rows
  MemberSource source = MemberSource::SelectedRows;
};
archive_commands::OperationSelection SelectMembers(const MemberChoice& choice);

struct ExtractRequest {
  ArchiveTarget archive;
  MemberChoice members;
  // A fast extraction goes to its destination without the dialog, everything when nothing is chosen.
  bool fast = false;
  QString fastDestination;
};

struct ExtractResult {
  int result = -1;  // the extraction's; -1 when none ran
  archive_commands::OperationSelection taken;
};

class CExtractJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  ExtractResult Run(const ExtractRequest& request);
  // 1 to go on with the choice made, 0 when cancelled. A temporary extraction goes to a new private
  // folder that is removed at exit.
  int PrepareExtraction(const ArchiveTarget& archive, bool temporary, ExtractionChoice* choice);

 private:
  bool AskSkipPassword();
};

}  // namespace archive_jobs
