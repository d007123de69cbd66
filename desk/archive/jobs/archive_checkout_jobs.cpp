/*
 * Writes changed working copies back into their archives, starts an installer that has just been
 * extracted, and builds a self-extracting program from a ZIP archive. A check-in hands an entry of
 * the shared check-out queue to the add job, extracts the member again, and lets the copy be
 * deleted and the entry blanked only when the bytes match. The install job runs the ordinary
 * extraction first and looks for the installer among what it took. The self-extractor job asks its
 * questions before it begins the operation, and a callback tells it whether the writer has already
 * explained a failure.
 */
#include "desk/archive/jobs/archive_checkout_jobs.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include "common/engine/archive_dispatcher.h"
#include "common/settings/options_store.h"
#include "common/zip/sfx_writer.h"
#include "common/ui/dialogs/add_files_rules.h"
#include "common/shell/utility_kit_shell.h"
#include "common/zip/zip_command_runner.h"
#include "desk/archive/jobs/archive_add_job.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/logic/check_out_queue.h"
#include "desk/archive/logic/sfx_builder_rules.h"
#include "platform/shell/launcher.h"
#include "platform/winbase/callback_codes.h"

namespace archive_jobs {

using namespace archive_commands;

namespace {

// The kind an AES member is written back with, from its listing's text ("... [192 bit]").
int EncryptionKindOf(const CheckOutEntry& entry) {
  // The tests run in order and the last return takes what is left: class 2 with "[192 bit]" in its
  // text gives 3, class 2 with neither 128 nor 192 gives 4, and a class other than 2 gives 1
  // whatever its text says.
  if (entry.encryptionClass != 2) return 1;
  if (entry.encryptionText.contains(QStringLiteral("128"))) return 2;
  if (entry.encryptionText.contains(QStringLiteral("192"))) return 3;
  return 4;
}

struct SfxProgress {
  IArchiveJobHost& host;
  bool explained = false;  // the builder told the user why it wrote nothing
};

void SfxBuildProgress(std::int32_t code, std::int32_t first, std::int32_t second, const char* archivePath,
                      const char* outputPath, void* context) {
  // The context is the SfxProgress on the stack of BuildSfxFile; the cast must match the pointer
  // passed there, and the object must outlast the writer's call.
  auto* progress = static_cast<SfxProgress*>(context);
  // These steps show the builder's own box with the reason.
  if (code == SfxBuildCode::Error || code == SfxBuildCode::Refused || code == SfxBuildCode::NotZip)
    progress->explained = true;
  // Each step goes on to the host, also the three that set the flag. The flag is never cleared
  // during a build, so a later step cannot hide an explanation already given.
  progress->host.ReportSfxStep(code, first, second, archivePath, outputPath);
}

}  // namespace

void CCheckInJob::OfferCheckIn(const CheckInRequest& request, const std::vector<std::size_t>& modified) {
  using namespace archive_text;
  if (Ask({.headline = ModifiedHeadline,
           .message = ModifiedQuestion,
           .valueName = "OneorMoreFilesModifiedCheckInNow",
           .switchOff = BoxSwitch::MayBeSwitchedOff,
           .detail = ModifiedDetail})) {
    // Yes goes through the whole queue, not just the indexes in modified; No accepts only the
    // listed copies.
    CheckInModifiedFiles(request);
  } else {
    for (std::size_t index : modified) request.queue->AcceptCurrentCopy(index);
  }
}

int CCheckInJob::CheckInModifiedFiles(const CheckInRequest& request) {
  using namespace archive_text;
  std::vector<CheckOutEntry>& entries = request.queue->Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Blank entries, unchanged copies and entries that name no archive are passed over without a
    // question.
    if (entries[i].IsBlank() || entries[i].modified == 0 || entries[i].archivePath.isEmpty()) continue;
    int result = CheckInFile(request, i);
    // A failure holds the loop at this entry until a retry succeeds or the person gives up. Giving
    // up accepts this one copy as it is and ends the run with its code, so the entries after it
    // are not tried.
    while (result != 0) {
      if (!Ask({.headline = CheckInFailedHeadline,
                .message = CheckInFailedQuestion,
                .valueName = "OneorMoreFilesCouldNotBeCheckedIn",
                .argument = entries[i].memberName,
                .switchOff = BoxSwitch::MayBeSwitchedOff,
                .detail = CheckInFailedDetail})) {
        request.queue->AcceptCurrentCopy(i);
        return result;
      }
      result = CheckInFile(request, i);
    }
  }
  return 0;
}

int CCheckInJob::CheckInFile(const CheckInRequest& request, std::size_t index) {
  CCheckOutQueue& queue = *request.queue;
  if (index >= queue.Entries().size()) return 1;
  // A copy, not a reference: the queue's entry is blanked further down, while the member name is
  // still needed afterwards to find the marks to change.
  const CheckOutEntry entry = queue.Entries()[index];
  if (entry.IsBlank() || entry.archivePath.isEmpty()) return 1;
  const QString folder = queue.FolderOf(entry.archivePath);
  const QString copy = CCheckOutQueue::WorkingCopy(folder, entry.memberName);
  if (copy.isEmpty() || !QFileInfo(copy).isFile()) return 1;
  // The member goes back as it came: through its archive's own type, encrypted as it was.
  AddOperationRequest add;
  // The request knows the type of the window's archive alone; a copy that came from another
  // archive goes back as ZIP.
  const bool ownArchive = entry.archivePath == request.archive.path;
  add.type = ownArchive ? request.archive.type : ArchiveType::ZIP;
  add.path = entry.archivePath;
  std::string password;
  if (entry.attributes & kItemEncryptedBit) {
    // Under the password it was checked out with; the session's may by now be another archive's.
    password = entry.password;
    if (password.empty() && !AskMemberPassword(entry, add.type, &password)) return 1;
    // Stored before the add runs, so a retry after a failed add finds the password in the entry
    // and does not ask again.
    queue.Entries()[index].password = password;
    add.password = QString::fromStdString(password);
    add.encryptionKind = EncryptionKindOf(entry);
  }
  QString include;
  AppendListItem(include, entry.memberName);
  // The working folder is the base and "*" the specification; the include list narrows that to
  // this one member, named relative to the folder.
  add.add = RewriteAddSpecification(add.type, folder, QStringLiteral("*"), include.trimmed(), 0);
  // Add, not update: the edits go back even when the member is dated after them (an archive made in a
  // zone further east, someone else's later check-in).
  add.action = 4;
  add.level = 5;
  // Calls the add itself rather than AddChosenFiles, so the questions about volumes and short
  // names are not asked and the saved add options do not replace the values set here.
  const int result = CAddJob({m_host, m_dispatcher, m_options}).RunAddOperation(add);
  if (result != 0) return result;
  // Read with the password the member was just written under, empty when it was not encrypted. A
  // mismatch leaves both the copy and the queue entry in place, and its non-zero code makes
  // CheckInModifiedFiles offer a retry.
  const CArchiveHoldings held = ReadBack(entry.archivePath, add.type, entry.memberName, password);
  if (DeleteIfHeld({copy.toStdString(), entry.memberName.toStdString()}, held) == HeldDeletion::kNotHeld)
    return kCheckInNotHeld;
  queue.BlankMember(entry.archivePath, entry.memberName);
  // The marks and the member list belong to the window's archive, so a check-in into another
  // archive touches neither. The host is told even when the request carries no members.
  if (ownArchive) {
    if (request.members)
      for (ArchiveItemRecord& member : *request.members)
        if (RecordText(member.Name()) == entry.memberName) member.checkOutMark = 3;
    m_host.ArchiveMembersReplaced();
  }
  return 0;
}

bool CCheckInJob::AskMemberPassword(const CheckOutEntry& entry, std::int32_t type, std::string* password) {
  for (;;) {
    PasswordQuestion question;
    Answer answer = Answer::No;
    {
      // The scope covers the question alone. It has to close before ReadBack runs below, which
      // begins an operation of its own.
      const COperationScope operation = m_host.BeginOperation();
      if (!operation) return false;
      answer = m_host.Ask(question);
    }
    // An empty password counts as giving up, even when the answer was Yes.
    if (answer != Answer::Yes || question.password.empty()) {
      Status(archive_text::PasswordCancelled);
      return false;
    }
    // Proven on the member as the archive holds it now: a wrong password would write the edits back
    // under a password nobody knows for this archive.
    if (ReadBack(entry.archivePath, type, entry.memberName, question.password).Find(entry.memberName.toStdString())) {
      *password = std::move(question.password);
      return true;
    }
    Status(archive_text::CheckInPasswordRefused, entry.memberName);
  }
}

CArchiveHoldings CCheckInJob::ReadBack(const QString& archivePath, std::int32_t type, const QString& memberName,
                                       const std::string& password) {
  // Stays empty on each failure: no temporary folder, no operation, a failed extraction or an
  // unreadable file. CheckInFile then keeps the copy, and AskMemberPassword takes the password as
  // refused.
  CArchiveHoldings holdings;
  const QTemporaryDir folder;  // private, and gone with what is in it
  if (!folder.isValid()) return holdings;
  const OperationSelection member = SelectMember(memberName);
  HandSelectionToDispatcher(member);
  const QByteArray archive = archivePath.toUtf8();
  const QByteArray list = member.ListFor(type).toUtf8();
  const QByteArray destination = (folder.path() + u'/').toUtf8();
  int result = -1;
  {
    const COperationScope operation = m_host.BeginOperation();
    if (!operation) return holdings;
    // Recursion is off and folders are recreated, in the argument order CExtractJob::Run uses, so
    // a member such as docs/a.txt comes out below its own folder for the WorkingCopy lookup that
    // follows.
    result = m_dispatcher.ExtractItems(type, archive.constData(), list.constData(), destination.constData(), nullptr,
                                       password.c_str(), 0, 1, OverwriteMode::Overwrite);
  }
  HeldBytes bytes;
  if (result == 0 && ReadHeldBytes(CCheckOutQueue::WorkingCopy(folder.path() + u'/', memberName).toStdString(), &bytes))
    holdings.Hold(memberName.toStdString(), bytes);
  return holdings;
}

ExtractResult CInstallJob::Run(const InstallRequest& request) {
  using namespace archive_text;
  const ExtractResult extracted = CExtractJob::Run(request.extract);
  if (extracted.result != 0) return extracted;  // the extraction told its failure; nothing is started
  // Only the file this extraction wrote is started: the installer must be among the chosen members.
  const QString& name = request.installerName;
  // A file of the same name may already lie in the destination from earlier, so finding one there
  // is not enough; the selection must have covered it, as "*.*", by its exact name or through a
  // folder pattern.
  const bool taken = extracted.taken.list == QStringLiteral("*.*") ||
                     std::any_of(extracted.taken.selectionNames.begin(), extracted.taken.selectionNames.end(),
                                 [&name](const QString& chosen) {
                                   return chosen == name || (chosen.endsWith(QStringLiteral("/*.*")) &&
                                                             name.startsWith(chosen.left(chosen.size() - 3)));
                                 });
  const QString installer = CCheckOutQueue::WorkingCopy(request.extract.fastDestination, name);
  if (!taken || installer.isEmpty() || !QFileInfo(installer).isFile()) {
    Ask({.headline = WarningCaption,
         .message = InstallerNotExtracted,
         .valueName = "InstallerNotExtracted",
         .argument = name,
         .switchOff = BoxSwitch::MayBeSwitchedOff,
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Error});
    return extracted;
  }
  const int started = shell::StartProgram(installer.toStdString(), {});
  // A value of 32 or less means the program did not start, and it selects the error text shown as
  // detail. The extraction's own result is returned either way.
  if (started <= 32)
    Ask({.headline = WarningCaption,
         .message = InstallerNotStarted,
         .valueName = "InstallerNotStarted",
         .argument = name,
         .switchOff = BoxSwitch::MayBeSwitchedOff,
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Error,
         .detail = FollowingError,
         .detailArgument = QString::fromStdString(CUtilityKit::ShellErrorText(started))});
  return extracted;
}

// The request is taken by value because a window without an archive has its path filled in here
// from the open question.
void CSfxJob::Run(SfxRequest request) {
  using namespace archive_text;
  if (request.archive.path.isEmpty()) {
    OpenArchiveQuestion open;
    // Declining the first question skips the open dialog, since the second operand is then not
    // evaluated.
    if (!Ask({.headline = OpenZipFirstHeadline, .message = OpenZipFirstQuestion, .valueName = "MustOpenZIPFirst"}) ||
        m_host.Ask(open) != Answer::Yes)
      return;
    if (open.archivePath.isEmpty()) return;
    request.archive.path = open.archivePath;
  }
  SfxBuilderQuestion builder;
  builder.archivePath = request.archive.path;
  builder.options = m_options;
  if (m_host.Ask(builder) != Answer::Yes) return;
  // The skin picked in the builder dialog decides which stub is needed, so the file can be looked
  // for only after that answer. It is checked before an operation begins.
  const QString stub = QString::fromStdString(
      SfxStubPath(request.skinsFolder.toStdString(), SfxSkinTag(builder.skinMode).toStdString()));
  if (!QFileInfo(stub).isFile()) {
    Ask({.headline = StubMissingHeadline,
         .message = StubMissingMessage,
         .valueName = "SfxStubMustExist",
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Error,
         .detail = StubMissingDetail});
    return;
  }
  // Both are declared outside the block so that the operation scope has ended before a box is
  // shown.
  int result = -1;
  bool explained = false;
  {
    const COperationScope operation = m_host.BeginOperation();
    if (!operation) return;
    result = BuildSfxFile(request.archive.path, builder.outputPath, stub, &explained);
  }
  // One refusal, one box: the builder's, when it gave one.
  if (result != 0 && !explained) {
    Ask({.headline = WarningCaption,
         .message = SfxNotWritten,
         .valueName = "SfxNotWritten",
         .argument = builder.outputPath,
         .switchOff = BoxSwitch::MayBeSwitchedOff,
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Error});
    return;
  }
  shell::StartProgram(builder.outputPath.toStdString(), {});
}

int CSfxJob::BuildSfxFile(const QString& archivePath, const QString& output, const QString& stub, bool* explained) {
  const QByteArray archive = archivePath.toUtf8();
  const QByteArray target = output.toUtf8();
  const QByteArray stubFile = stub.toUtf8();
  SfxProgress progress{m_host};
  // The writer reports its real result; only a program it wrote is ever started.
  const int result = CZipCommandRunner::BuildSfxFromZip(nullptr, nullptr, archive.constData(), target.constData(), 0, 0,
                                                        stubFile.constData(), &SfxBuildProgress, &progress);
  if (explained) *explained = progress.explained;
  // Success needs both a zero result and a file at the output path. A zero result without the file
  // becomes -1, and a non-zero result is passed on unchanged, so 5 stays 5.
  return result == 0 && QFileInfo(output).isFile() ? 0 : (result != 0 ? result : -1);
}

}  // namespace archive_jobs
