// What every operation job of the archive window shares: the host it asks, the dispatcher it runs
// through, the options store, the window's archive, and the questions that several jobs put the same
// way (the password of an encrypted archive, the failure box, the status texts).
#pragma once

#include <QString>

#include <cstdint>

#include "desk/archive/jobs/archive_job_host.h"
#include "desk/archive/logic/archive_command_rules.h"

class CArchiveDispatcher;
class COptionsStore;
class CPendingDeletionList;

namespace archive_jobs {

// Folders made for one job (views, temporary extractions) and removed when the program ends.
CPendingDeletionList& PendingDeletions();

// The archive of the window that starts the job, as its last listing left it.
struct ArchiveTarget {
  QString path;
  std::int32_t type = 0;
  bool hasEncryptedMembers = false;
  // The listing was stopped by the user: the window shows part of the archive.
  bool partialListing = false;
  // Made by New and not yet written: whatever stands at the path is not its own, and its first add makes
  // it afresh in place of that file.
  bool newArchive = false;
};

struct JobServices {
  IArchiveJobHost& host;
  CArchiveDispatcher& dispatcher;
  COptionsStore* options = nullptr;  // null without a main frame
};

class CArchiveJob {
 public:
  explicit CArchiveJob(const JobServices& services)
      : m_host(services.host), m_dispatcher(services.dispatcher), m_options(services.options) {}

  // 1 when the archive has encrypted members and no password was given.
  int AskPasswordIfEncrypted(const ArchiveTarget& archive);
  // The operation failed because its password (the session's, kept from another archive) does not open
  // a member: asks once in the job for another, which is kept. True to run the operation again.
  bool AskAnotherPassword(const ArchiveTarget& archive, int result);
  // A rewrite of an archive whose listing was stopped asks first. True to go on.
  bool ConfirmRewrite(const ArchiveTarget& archive);

 protected:
  // A text of the program's table with its "%s" (or "%d") filled, on the status bar.
  void Status(int textId, const QString& argument = QString());
  void StatusNumber(int textId, long long number);
  bool Ask(const BoxQuestion& question) { return m_host.Ask(question) == Answer::Yes; }
  // Inside the bracket: the operation's result is the user's own stop (Stop, or Cancel in one of its
  // questions), which is no error to report.
  bool StoppedByUser(std::int32_t type, int result) const;
  // The "FollowingErrorOccured" or "ExtractionError" box for a failed operation's result.
  void ShowFailure(const char* valueName, std::int32_t type, int result, BoxButtons buttons);
  // Copies the operation's selection names into the dispatcher.
  void HandSelectionToDispatcher(const archive_commands::OperationSelection& selection);
  QByteArray SessionPassword() const;

  IArchiveJobHost& m_host;
  CArchiveDispatcher& m_dispatcher;
  COptionsStore* m_options;
  bool m_passwordAsked = false;  // the user typed this job's password, or was asked for it
};

}  // namespace archive_jobs
