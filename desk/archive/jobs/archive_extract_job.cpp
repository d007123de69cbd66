/*
 * Extracts chosen members, a pattern or the whole archive into a folder, either at once with a
 * given destination or after settling the settings through the dialog or the saved options. Run
 * first fixes what is taken, then has the destination, then creates it, and only then calls the
 * dispatcher, repeating the call while another password is offered. PrepareExtraction fills the
 * choice that Run works from and can also set up a temporary folder instead. The session password
 * and the extraction folder slot live in the options store and carry over from one run to the
 * next.
 */
#include "desk/archive/jobs/archive_extract_job.h"

#include "common/engine/archive_dispatcher.h"
#include "common/settings/options_store.h"
#include "common/settings/pending_deletion_list.h"
#include "common/utility/made_folders.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/archive/logic/archive_browser.h"
#include "desk/archive/logic/archive_texts.h"
#include "platform/shell/launcher.h"

namespace archive_jobs {

using namespace archive_commands;

namespace {
constexpr int kExtractFolderSlot = 1;
}  // namespace

// Without a browser the selection is empty, and Run decides what that means. Taking marked members
// needs the mutable list, because it changes their marks; chosen rows are only looked up by
// position.
OperationSelection SelectMembers(const MemberChoice& choice) {
  if (!choice.browser) return {};
  if (choice.source == MemberSource::MarkedForCheckOut) return SelectMarkedMembers(choice.browser->MutableMembers());
  return SelectEntries(*choice.browser, choice.positions);
}

bool CExtractJob::AskSkipPassword() {
  return Ask({.headline = archive_text::WarningCaption,
              .message = archive_text::SkipPasswordQuestion,
              .valueName = "AreYouSureToCancelPasswrd",
              .icon = BoxIcon::Exclamation});
}

ExtractResult CExtractJob::Run(const ExtractRequest& request) {
  ExtractResult outcome;
  ExtractionChoice choice;
  if (request.members.source == MemberSource::MarkedForCheckOut) choice.recurse = false;
  // Tells whether the selection names something to extract. With neither this nor a pattern, the
  // run ends before a folder is made.
  bool listed = false;
  if (!request.fast) {
    // With no row chosen the dialog takes all files rather than a choice that extracts nothing. Marked
    // members are taken once the dialog goes on, since taking them changes their marks.
    const bool rows = request.members.source == MemberSource::SelectedRows;
    OperationSelection taken = rows ? SelectMembers(request.members) : OperationSelection();
    if (rows) choice.selectedOffered = !taken.IsEmpty();
    // A result other than 1 ends the run while the outcome's selection is still empty, and marked
    // members keep their marks, as they have not been taken yet.
    if (PrepareExtraction(request.archive, false, &choice) != 1) return outcome;
    outcome.taken = rows ? std::move(taken) : SelectMembers(request.members);
    listed = !outcome.taken.IsEmpty();
    // Without the dialog too, nothing chosen means every member.
    if (!listed && !choice.selectedOffered && choice.pattern.isEmpty()) choice.pattern = QStringLiteral("*.*");
  } else {
    outcome.taken = SelectMembers(request.members);
    listed = !outcome.taken.IsEmpty();
    // Rows chosen that name no member (the up row alone) are a choice of nothing, never of everything.
    if (!listed && request.members.source == MemberSource::SelectedRows && !request.members.positions.empty()) {
      Status(archive_text::NoItemsSelected);
      return outcome;
    }
    // With no row chosen the fast way takes the whole archive, through the selection and not
    // through the choice's pattern. CInstallJob recognises this case by the "*.*" list.
    if (!listed) {
      outcome.taken = SelectPattern(QStringLiteral("*.*"));
      listed = true;
    }
    // The fast way does not go through PrepareExtraction, so the saved folder, overwrite and
    // recursion options play no part in it.
    choice.destination = request.fastDestination;
  }
  while (AskPasswordIfEncrypted(request.archive) == 1)
    if (!AskSkipPassword()) return outcome;
  if (!listed && choice.pattern.isEmpty()) return outcome;
  if (choice.destination.isEmpty()) {
    Status(archive_text::NoDestination);
    Ask({.headline = archive_text::WarningCaption,
         .message = archive_text::NoDestination,
         .valueName = "ExtractionError",
         .switchOff = BoxSwitch::MayBeSwitchedOff,
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Error});
    return outcome;
  }
  // A pattern of the extract-to dialog replaces the chosen members on both sides.
  if (!choice.pattern.isEmpty()) {
    const OperationSelection pattern = SelectPattern(choice.pattern);
    outcome.taken.selectionNames = pattern.selectionNames;
    outcome.taken.patterns = pattern.patterns;
  }
  HandSelectionToDispatcher(outcome.taken);
  // The dispatcher takes raw pointers, so these buffers are held here, outside the loop, and serve
  // each repeated attempt.
  const QByteArray archive = request.archive.path.toUtf8();
  const QByteArray list = outcome.taken.ListFor(request.archive.type).toUtf8();
  const QByteArray destination = choice.destination.toUtf8();
  const QByteArray pattern = choice.pattern.toUtf8();
  bool stopped = false;
  // A run that gave nothing takes back the folders made for it, and only those.
  CMadeFolders made;
  if (!made.Create(destination.toStdString())) {
    // Creation can fail partway down the path, so folders already made on the way are taken back.
    made.RemoveEmpty();
    Status(archive_text::DestinationNotMade, choice.destination);
    Ask({.headline = archive_text::WarningCaption,
         .message = archive_text::DestinationNotMade,
         .valueName = "ExtractionError",
         .argument = choice.destination,
         .switchOff = BoxSwitch::MayBeSwitchedOff,
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Error});
    return outcome;
  }
  do {
    // Fetched anew on each pass, since AskAnotherPassword may have changed it. The operation scope
    // also ends with the loop body, before the condition can ask its question.
    const QByteArray password = SessionPassword();
    const COperationScope operation = m_host.BeginOperation();
    if (!operation) {
      made.RemoveEmpty();
      return outcome;
    }
    // An empty pattern goes in as null, which leaves the selection to the list.
    outcome.result =
        m_dispatcher.ExtractItems(request.archive.type, archive.constData(), list.constData(), destination.constData(),
                                  pattern.isEmpty() ? nullptr : pattern.constData(), password.constData(),
                                  choice.recurse ? 1 : 0, choice.recreateFolders ? 1 : 0, choice.overwriteMode);
    stopped = StoppedByUser(request.archive.type, outcome.result);
  } while (!stopped && AskAnotherPassword(request.archive, outcome.result));
  // Comes before the test for a stop, so a stopped run with a non-zero result gives its empty
  // folders back too.
  if (outcome.result != 0) made.RemoveEmpty();
  if (stopped) {
    Status(archive_text::OperationCanceled);
    return outcome;
  }
  if (outcome.result != 0) {
    // The status line still names the last member written; it says what happened, as the box does.
    Status(archive_text::FollowingError, FailureText(request.archive.type, outcome.result, {}));
    ShowFailure("ExtractionError", request.archive.type, outcome.result, BoxButtons::Ok);
    // Forgotten after a failure so that the next run does not start with the same password. A run
    // the user stopped has returned above and keeps it.
    if (m_options) m_options->SetSessionPassword({});
    return outcome;
  }
  if (choice.openFolder) shell::OpenTarget(choice.destination.toStdString());
  return outcome;
}

// Returns 1 to go on and 0 to give up. The choice works both ways: selectedOffered is read for the
// dialog, and the other settings are written for the caller.
int CExtractJob::PrepareExtraction(const ArchiveTarget& archive, bool temporary, ExtractionChoice* choice) {
  using namespace archive_text;
  Status(ExtractSettingsStatus);
  QString folder;
  if (m_options) {
    const COptionsValues::FolderSlot& slot = m_options->folder_slots[kExtractFolderSlot];
    // The slot holds two folders: with use_last set the last used one is offered, otherwise the
    // fixed one. It may be empty, and the status line then keeps its general text.
    folder = QString::fromStdString(slot.use_last ? slot.last_used : slot.always_use);
    if (!folder.isEmpty()) Status(slot.use_last ? ExtractSettingsLastUsed : ExtractSettingsFolder, folder);
  }
  while (AskPasswordIfEncrypted(archive) == 1)
    if (!AskSkipPassword()) return 0;
  if (temporary) {
    const std::string made = CUtilityKit::MakeTempFolder(true);
    if (made.empty()) return 0;
    // Registered for deletion as soon as it exists, so the folder is cleared away later even if
    // the extraction fails.
    PendingDeletions().Add(made, CPendingDeletionList::kFolder, 1);
    choice->destination = QString::fromStdString(made);
    choice->recurse = true;
    choice->recreateFolders = false;
    return 1;
  }
  if (m_options && m_options->PromptOnZipCommand) {
    ExtractToQuestion question;
    question.folder = folder;
    question.options = m_options;
    question.selectedOffered = choice->selectedOffered;
    if (m_host.Ask(question) != Answer::Yes) return 0;
    choice->destination = question.destination;
    // The use_last flag goes back as it was, so picking a folder in the dialog does not switch the
    // slot between its two folders.
    m_options->SetFolderSlot(kExtractFolderSlot, m_options->folder_slots[kExtractFolderSlot].use_last,
                             choice->destination.toUtf8().constData());
    choice->overwriteMode = question.overwriteMode;
    choice->recurse = question.recurse;
    choice->recreateFolders = question.recreateFolders;
    choice->openFolder = question.openFolder;
    choice->pattern = question.pattern;
    return 1;
  }
  // Without the dialog the saved extraction options hold, those of the folder and the overwrite too.
  choice->destination = folder;
  if (m_options) {
    choice->recurse = m_options->ExtractRecurseFlag != 0;
    choice->recreateFolders = m_options->ExtractRecreateFolders != 0;
    choice->openFolder = m_options->ExtractOpenUnZipFolder != 0;
    choice->overwriteMode = m_options->ExtractOverWriteFilesMode;
  }
  return 1;
}

}  // namespace archive_jobs
