// The add of an archive window: the questions about the saved multi-volume and short-name settings,
// one add through the dispatcher, and the extract folder a GZIP add leaves opened.
#pragma once

#include <QString>

#include <cstdint>

#include "desk/archive/jobs/archive_job.h"

class COptionsStore;

namespace archive_jobs {

// The options' folder slot of adding: where the add-files dialog opens, and the base folder of an add
// without one of its own.
inline constexpr int kAddFolderSlot = 2;
QString AddFolderOf(const COptionsStore& options);

// One add as the dispatcher takes it.
struct AddOperationRequest {
  std::int32_t type = 0;
  QString path;
  archive_commands::AddSpecification add;
  QString password;
  int encryptionKind = 0;
  QString spanSizeText;  // a custom volume size; empty: one volume
  int action = 0;
  int level = 0;
  int recurse = 0;
  int pathMode = 0;
  int enhancedDeflate = 0;
};

// What the add-files dialog chose, for the add that follows it.
struct AddChoiceRequest {
  ArchiveTarget archive;  // the window's own archive
  QString path;           // where the add goes
  std::int32_t type = 0;
  QString baseFolder;
  QString fileSpec;
  QString includeList;
  bool encrypts = false;
};

// An update or freshen whose every file was no newer than its member: it stored nothing, which is
// said as such rather than as a failure or a success.
bool StoredNothingNewer(const AddOperationRequest& request, int result);

// Emptied: the add was to make a new archive and made none; what stood at the path stands as it was.
enum class AddOutcome { NotRun, Ran, Emptied };

class CAddJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  // The saved settings' questions, then the add with the options of the store; Ran when the add was
  // tried (whatever its result), Emptied when it was to make a new archive and wrote none. Into the
  // target's path while the target is new, the archive is made afresh (kAddActionNewArchive).
  AddOutcome AddChosenFiles(const AddChoiceRequest& request);
  // What AddChosenFiles said of the add on the status line, for the window to say again once it has
  // listed the archive anew.
  const QString& Verdict() const { return m_verdict; }
  // The add's result; -1 when the user declined or no operation could begin. A stop the user asked
  // for, or an add that found nothing newer to store, shows no failure. The kit and the engine write the
  // archive under a temporary name: a failed add leaves the file at the path as it was.
  int RunAddOperation(const AddOperationRequest& request);

 private:
  // The first line of an add whose one failure was files that changed while they were zipped, for
  // the kit's code 29 alone would blame rights; empty for any other result.
  QString ChangedWhileZipped(std::int32_t type, int result) const;
  // A warning that asks nothing: the line made whole, with OK alone.
  void Note(const char* valueName, const QString& line);

  QString m_verdict;
};

}  // namespace archive_jobs
