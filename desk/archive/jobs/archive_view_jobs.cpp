#include "desk/archive/jobs/archive_view_jobs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include "common/engine/archive_dispatcher.h"
#include "common/records/operation_callback.h"
#include "common/settings/options_store.h"
#include "common/ui/widgets/string_table.h"
#include "common/shell/utility_kit_shell.h"
#include "common/zip/zip_command_runner.h"
#include "desk/archive/jobs/open_archive.h"
#include "desk/archive/logic/archive_browser.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/shell/dialogs/view_prompt_rules.h"
#include "desk/shell/dialogs/zip_info_rules.h"
#include "platform/shell/launcher.h"

namespace archive_jobs {

using namespace archive_commands;

namespace {

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// What the status line says of a viewer's start: done, or failed and why, so that nothing that did not
// come up reads as a success.
QString ViewVerdict(int code) {
  if (code > 32) return CStringTable::Load(archive_text::ViewDone);
  return CStringTable::Load(archive_text::ViewFailed) + QStringLiteral(" ") +
         QString::fromStdString(CUtilityKit::ShellErrorText(code));
}

}  // namespace

ListOutcome CListJob::Run(COpenArchive& archive, const std::function<void(const ListStep& step)>& whenListed) {
  ListOutcome outcome;
  const COperationScope operation = m_host.BeginOperation();
  if (!operation) return outcome;
  outcome.begun = true;
  const QByteArray path = archive.Path().toUtf8();
  // Taken before the file is read: a change while it is listed shows at the next operation.
  archive.StampFile();
  std::int32_t count = 0;
  std::int32_t type = 0;
  std::int32_t result = m_dispatcher.OpenArchive(path.constData(), &count, &type, archive.Callback());
  if (result == 0) {
    archive.SetType(type);
    ArchiveItemVector& members = archive.Browser().MutableMembers();
    const qint64 size = std::max<qint64>(QFileInfo(archive.Path()).size(), 0);
    members.reserve(MemberReservation(count, static_cast<std::uint64_t>(size)));
    result = m_dispatcher.ListItems(path.constData(), &members, &count, &type, archive.Callback());
  }
  // A listing stopped from the progress window ends without an error, with the members listed so far.
  archive.SetPartialListing(result == 0 && m_host.OperationStopped());
  if (result == 0) {
    const QByteArray text = CStringTable::Load(archive_text::InsertingItems)
                                .replace(QStringLiteral("%d"), QString::number(archive.Browser().Members().size()))
                                .toUtf8();
    const ListStep step = [&archive, &text](int percent) {
      std::int32_t answer = 0;
      if (archive.Callback())
        archive.Callback()(OperationCode::ItemStatus, text.constData(), percent, nullptr, nullptr, 0, 0, nullptr,
                           nullptr, &answer);
    };
    step(0);
    archive.FindInstaller();
    step(10);
    if (whenListed) whenListed(step);
  } else {
    archive.ForgetMembers();
  }
  outcome.result = result;
  return outcome;
}

ViewResult CViewJob::Run(const ViewRequest& request) {
  ViewResult outcome;
  ExtractionChoice choice;
  if (PrepareExtraction(request.archive, true, &choice) != 1) return outcome;
  outcome.viewFolder = choice.destination;
  outcome.taken = request.memberName.isEmpty() ? SelectMembers(request.members) : SelectMember(request.memberName);
  int result = -1;
  bool stopped = false;
  if (!outcome.taken.IsEmpty()) {
    HandSelectionToDispatcher(outcome.taken);
    const QByteArray archive = request.archive.path.toUtf8();
    const QByteArray list = outcome.taken.ListFor(request.archive.type).toUtf8();
    const QByteArray destination = choice.destination.toUtf8();
    do {
      const QByteArray password = SessionPassword();
      if (const COperationScope operation = m_host.BeginOperation()) {
        result = m_dispatcher.ExtractItems(request.archive.type, archive.constData(), list.constData(),
                                           destination.constData(), nullptr, password.constData(), 0, 0, 0);
        stopped = StoppedByUser(request.archive.type, result);
      }
    } while (!stopped && AskAnotherPassword(request.archive, result));
  }
  if (result != 0) {
    Status(stopped ? archive_text::OperationCanceled : archive_text::ViewFailed);
    return outcome;
  }
  // An opener still running has not brought anything up yet: its end gives the verdict.
  const int started = OpenExtractedFile(choice.destination, outcome.taken.selectionNames.last(),
                                        [status = m_host.LaterStatus()](int code) { status(ViewVerdict(code)); });
  if (started != kViewDeclined && started != shell::kHelperRunning) m_host.ShowStatus(ViewVerdict(started));
  return outcome;
}

int CViewJob::OpenExtractedFile(const QString& folder, const QString& lastItem, shell::LateCode late) {
  const QString name = ViewedFileName(lastItem);
  const QString file = name.isEmpty() ? folder : QDir(folder).filePath(name);
  QString viewer;
  if (m_options) {
    if (m_options->PromptOnViewCommand && m_host.Ask(ViewPromptQuestion{file, m_options}) != Answer::Yes)
      return kViewDeclined;
    if (m_options->OpenViewFileMode == view_prompt::kOtherApplication)
      viewer = QString::fromStdString(m_options->LastFileViewAssociatedProgram);
  }
  // The file is an absolute path inside the view folder, so it is one argument that no program can
  // take for an option.
  if (!viewer.isEmpty()) {
    // A bare name is a program on the search path, as the person typed it in the prompt; one that is nowhere
    // is said so rather than handed to the desktop's opener.
    const QString program = viewer.contains('/') ? viewer : QStandardPaths::findExecutable(viewer);
    if (program.isEmpty()) {
      m_host.ShowStatus(CStringTable::Load(archive_text::ViewFailed) + QStringLiteral(" ") +
                        CStringTable::Load(archive_text::ViewerNotFound).replace(QStringLiteral("%s"), viewer));
      return kViewDeclined;
    }
    return shell::StartProgram(program.toStdString(), {file.toStdString()}, std::move(late));
  }
  if (RunsCodeWhenOpened(file) && !Ask({.headline = archive_text::WarningCaption,
                                        .message = archive_text::RunsCodeQuestion,
                                        .valueName = "ViewMayRunProgram",
                                        .argument = FileName(file),
                                        .icon = BoxIcon::Exclamation,
                                        .detail = archive_text::RunsCodeDetail}))
    return kViewDeclined;
  return shell::OpenTarget(file.toStdString(), std::move(late));
}

int CTestJob::Run(const ArchiveTarget& archive) {
  using namespace archive_text;
  while (AskPasswordIfEncrypted(archive) == 1)
    if (!Ask({.headline = WarningCaption,
              .message = SkipPasswordQuestion,
              .valueName = "AreYouSureToCancelPasswrd",
              .icon = BoxIcon::Exclamation,
              .detail = EncryptedDetail}))
      return -1;
  const QByteArray path = archive.path.toUtf8();
  int result = -1;
  do {
    const QByteArray password = SessionPassword();
    if (const COperationScope operation = m_host.BeginOperation())
      result = m_dispatcher.TestArchive(archive.type, path.constData(), password.constData());
  } while (AskAnotherPassword(archive, result));
  if (result == 0) {
    Ask({.headline = TestOkHeadline,
         .message = TestOkMessage,
         .valueName = "UnZipTest_NoError",
         .argument = archive.path,
         .switchOff = BoxSwitch::MayBeSwitchedOff,
         .buttons = BoxButtons::Ok,
         .detail = TestNoErrors,
         .detailArgument = FileName(archive.path),
         .reason = InfoReason});
    Status(TestNoErrors, FileName(archive.path));
    return result;
  }
  // Every failure, the engine's negative results too, shows what went wrong. The box sends the user
  // to the status line, so that says it first.
  Status(TestFailed);
  Ask({.headline = WarningCaption,
       .message = TestFailedMessage,
       .valueName = "UnZipTestFailed",
       .argument = archive.path,
       .buttons = BoxButtons::Ok,
       .icon = BoxIcon::Error,
       .detail = FollowingError,
       .detailArgument = FailureText(archive.type, result, m_host.OperationFailures())});
  if (m_options) m_options->SetSessionPassword({});
  return result;
}

DeleteOutcome CDeleteJob::Run(const DeleteRequest& request) {
  using namespace archive_text;
  const int count = static_cast<int>(request.positions.size());
  StatusNumber(ReadyToDelete, count);
  if (!Ask({.headline = WarningCaption,
            .message = DeleteQuestion,
            .valueName = "AreYouToDeleteZipFiles",
            .icon = BoxIcon::Exclamation,
            .detail = DeleteDetail,
            .reason = InfoReason,
            .number = count}))
    return DeleteOutcome::NotRun;
  if (!ConfirmRewrite(request.archive)) return DeleteOutcome::NotRun;
  // Each member by its exact name: the sides differ in how a pattern or a folder item takes members.
  const OperationSelection taken = SelectEntryMembers(*request.browser, request.positions);
  Status(Deleting);
  if (taken.IsEmpty()) {
    Status(OperationCanceled);  // only the up row was chosen: there is nothing to delete
    return DeleteOutcome::NotRun;
  }
  HandSelectionToDispatcher(taken);
  const QByteArray archive = request.archive.path.toUtf8();
  const QByteArray list = taken.ListFor(request.archive.type).toUtf8();
  int result = -1;
  if (const COperationScope operation = m_host.BeginOperation())
    result = m_dispatcher.DeleteItems(request.archive.type, archive.constData(), list.constData(), 0);
  if (result != 0) {
    ShowFailure("FollowingErrorOccured", request.archive.type, result, BoxButtons::YesNo);
    Status(DeleteFailed);
    return DeleteOutcome::Failed;
  }
  Status(DeletedNoErrors, FileName(request.archive.path));
  return DeleteOutcome::Deleted;
}

void CInformationJob::Run(const ArchiveTarget& archive) {
  using namespace archive_text;
  ArchiveInfoRecord info;
  info.path = BStr::FromUtf8(archive.path.toStdString());
  GetArchiveInfo(archive, &info);
  InformationQuestion question;
  question.info = &info;
  if (m_host.Ask(question) != Answer::Yes || !question.commentModified) return;
  // The comment page edits ZIP and JAR comments only; nothing else is written.
  if (!zip_info::CommentEditable(archive.type)) return;
  Status(UpdatingComment);
  const QByteArray path = archive.path.toUtf8();
  const QByteArray comment = zip_info::EncodedComment(question.comment);
  const int result = CZipCommandRunner::SetZipComment(nullptr, nullptr, path.constData(), comment.constData());
  Status(result == 0 ? PropertiesUpdated : PropertiesNotSaved);
  // The window is not reloaded for a comment: its pane shows the new comment and size all the same.
  if (result == 0) m_host.RefreshArchiveProperties();
  Ask({.headline = result == 0 ? CommentUpdatedHeadline : CommentFailedHeadline,
       .message = result == 0 ? CommentUpdatedMessage : CommentFailedMessage,
       .valueName = "ZipFileCommentaryUpdateOk",
       .switchOff = BoxSwitch::MayBeSwitchedOff,
       .buttons = BoxButtons::Ok});
}

int CInformationJob::GetArchiveInfo(const ArchiveTarget& archive, ArchiveInfoRecord* info) {
  using namespace archive_text;
  Status(RetrievingInfo);
  info->type = archive.type;
  const QByteArray path = archive.path.toUtf8();
  const bool known = archive.type >= ArchiveType::ZIP && archive.type <= ArchiveType::CHM;
  const int result = known ? m_dispatcher.GetArchiveInfo(archive.type, path.constData(), info) : -1;
  Status(result == 0 ? InfoRetrieved : InfoNotRetrieved);
  return result;
}

}  // namespace archive_jobs
