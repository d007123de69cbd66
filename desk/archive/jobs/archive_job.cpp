/*
 * Puts the questions operation jobs have in common to the host, and hands the chosen member names
 * to the dispatcher. A job calls AskPasswordIfEncrypted before its operation and
 * AskAnotherPassword after a failed one. Both set m_passwordAsked, which keeps the second from
 * asking again in the same job. A typed password goes into the options store, where
 * SessionPassword reads it back.
 */
#include "desk/archive/jobs/archive_job.h"

#include <QFileInfo>

#include "common/engine/archive_dispatcher.h"
#include "common/records/archive_result_text.h"
#include "common/records/operation_callback.h"
#include "common/settings/options_store.h"
#include "common/settings/pending_deletion_list.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/logic/archive_texts.h"

namespace archive_jobs {

CPendingDeletionList& PendingDeletions() {
  static CPendingDeletionList list;
  return list;
}

// A kept session password skips the question and leaves m_passwordAsked false, so
// AskAnotherPassword can still ask if that password fails.
int CArchiveJob::AskPasswordIfEncrypted(const ArchiveTarget& archive) {
  // Without an options store no password can be kept; the operation asks for one itself.
  if (archive.path.isEmpty() || !m_options || !archive.hasEncryptedMembers || !m_options->SessionPassword().empty())
    return 0;
  m_passwordAsked = true;
  PasswordQuestion question;
  Answer answer = Answer::No;
  {
    // The bracket lasts only for the question; the operation's own would come back empty while
    // this one is open.
    const COperationScope operation = m_host.BeginOperation();
    if (!operation) return 1;
    answer = m_host.Ask(question);
  }
  // OK with an empty password counts as a cancel.
  if (answer != Answer::Yes || question.password.empty()) {
    Status(archive_text::PasswordCancelled);
    return 1;
  }
  m_options->SetSessionPassword(question.password);
  return 0;
}

bool CArchiveJob::AskAnotherPassword(const ArchiveTarget& archive, int result) {
  if (m_passwordAsked || !m_options || m_options->SessionPassword().empty() ||
      !IsBadPasswordResult(archive.type, result))
    return false;
  // Set before asking, so a refused question uses up the job's one try too.
  m_passwordAsked = true;
  Status(archive_text::KeptPasswordRefused, QFileInfo(archive.path).fileName());
  PasswordQuestion question;
  {
    const COperationScope operation = m_host.BeginOperation();
    if (!operation || m_host.Ask(question) != Answer::Yes || question.password.empty()) return false;
  }
  m_options->SetSessionPassword(question.password);
  return true;
}

bool CArchiveJob::ConfirmRewrite(const ArchiveTarget& archive) {
  return !archive.partialListing || m_host.Ask(PartialRewriteQuestion{}) == Answer::Yes;
}

void CArchiveJob::Status(int textId, const QString& argument) {
  QString text = CStringTable::Load(textId);
  text.replace(QStringLiteral("%s"), argument);
  m_host.ShowStatus(text);
}

void CArchiveJob::StatusNumber(int textId, long long number) {
  m_host.ShowStatus(CStringTable::Load(textId).replace(QStringLiteral("%d"), QString::number(number)));
}

bool CArchiveJob::StoppedByUser(std::int32_t type, int result) const {
  // A result of 0 is no stop, even if the user asked for one.
  return result != 0 && (m_host.OperationStopped() || IsStoppedResult(type, result));
}

void CArchiveJob::ShowFailure(const char* valueName, std::int32_t type, int result, BoxButtons buttons) {
  Ask({.headline = archive_text::WarningCaption,
       .message = archive_text::FollowingError,
       .valueName = valueName,
       .argument = archive_commands::FailureText(type, result, m_host.OperationFailures()),
       .switchOff = buttons == BoxButtons::YesNo ? BoxSwitch::Always : BoxSwitch::MayBeSwitchedOff,
       .buttons = buttons,
       .icon = BoxIcon::Error});
}

void CArchiveJob::HandSelectionToDispatcher(const archive_commands::OperationSelection& selection) {
  ItemSelectionVector& names = m_dispatcher.Selection();
  names.clear();
  // The last field is false for a pattern and true for a plain name, so a member called star*.txt
  // is not taken as a wildcard.
  for (const QString& name : selection.selectionNames)
    names.push_back({BStr::FromUtf8(name.toStdString()), 0, 0, !selection.patterns.contains(name)});
}

QByteArray CArchiveJob::SessionPassword() const {
  return m_options ? QByteArray::fromStdString(m_options->SessionPassword()) : QByteArray();
}

}  // namespace archive_jobs
