#include "desk/archive/jobs/archive_add_job.h"

#include <QFileInfo>

#include "common/engine/archive_dispatcher.h"
#include "common/records/member_failure_notes.h"
#include "common/records/archive_result_text.h"
#include "common/settings/options_store.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/archive/jobs/open_archive.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/shell/dialogs/zip_info_rules.h"
#include "platform/shell/launcher.h"
#include "platform/zipkit/zip_command.h"
#include "platform/zipkit/zip_result.h"

namespace archive_jobs {

using namespace archive_commands;

QString AddFolderOf(const COptionsStore& options) {
  const COptionsValues::FolderSlot& folder = options.folder_slots[static_cast<std::size_t>(kAddFolderSlot)];
  return QString::fromStdString(folder.use_last ? folder.last_used : folder.always_use);
}

bool StoredNothingNewer(const AddOperationRequest& request, int result) {
  return result == zipkit::kNothingSelected && CArchiveDispatcher::IsZipSide(request.type) &&
         (request.action == ZipFunction::Freshen || request.action == ZipFunction::Update);
}

AddOutcome CAddJob::AddChosenFiles(const AddChoiceRequest& request) {
  using namespace archive_text;
  if (request.path.isEmpty() || request.fileSpec.isEmpty()) return AddOutcome::NotRun;
  if (request.path == request.archive.path && !ConfirmRewrite(request.archive)) return AddOutcome::NotRun;
  COptionsValues values;
  QString password;
  if (m_options) {
    values = *m_options;
    password = QString::fromStdString(m_options->SessionPassword());
  }
  // Only the ZIP side makes volumes; No makes one archive of the files.
  const bool volumes =
      values.UseMVolSettings && CArchiveDispatcher::IsZipSide(request.type) &&
      Ask({.headline = MultiVolumeHeadline, .message = MultiVolumeQuestion, .valueName = "SessionMultiVolumes"});
  if (values.ForceDosNames &&
      !Ask({.headline = DosNamesHeadline, .message = DosNamesMessage, .valueName = "Session_8_3_file_names"}))
    return AddOutcome::NotRun;
  AddOperationRequest add;
  add.type = request.type;
  add.path = request.path;
  add.add = RewriteAddSpecification(request.type, request.baseFolder, request.fileSpec, request.includeList,
                                    values.AddFilesValueMode);
  add.password = request.encrypts ? password : QString();
  add.encryptionKind = request.encrypts ? values.EncryptionUsed : 0;
  // A custom volume size splits only while multi-volume adding is switched on and this session said yes.
  if (volumes) add.spanSizeText = QString::fromStdString(values.MVolUserCustomSize);
  // A new archive holds the files added now alone, whatever the chosen action: there is nothing of its
  // own to freshen or update, and the file it replaces goes only once the new one is complete.
  const bool newArchive = request.archive.newArchive && request.path == request.archive.path;
  add.action = newArchive ? kAddActionNewArchive : values.AddFilesActionValueMode;
  add.level = values.CompressionValueMode;
  add.recurse = values.ZipRecursive;
  add.pathMode = values.AddFilesValueMode;
  add.enhancedDeflate = values.BoostCompressionWithEnhancedDeflate;
  const COpenArchive::FileStamp before = COpenArchive::StampOf(request.path);
  const int result = RunAddOperation(add);
  // What the add left out of a selection (a linked folder, a link to nothing, a socket) is no error,
  // but it is not all that was selected either.
  const MemberFailures leftOut = result == 0 ? m_host.OperationFailures() : MemberFailures{};
  // Each "%s" in turn takes the next argument.
  const auto text = [](int id, const QStringList& arguments = {}) {
    QString line = CStringTable::Load(id);
    qsizetype at = 0;
    for (const QString& argument : arguments) {
      at = line.indexOf(QStringLiteral("%s"), at);
      if (at < 0) break;
      line.replace(at, 2, argument);
      at += argument.size();
    }
    return line;
  };
  const QString name = QFileInfo(request.path).fileName();
  // The ZIP side keeps its own words; every other type is named as it is.
  const bool zipSide = CArchiveDispatcher::IsZipSide(request.type);
  const QString typeName = zipSide ? QStringLiteral("ZIP") : zip_info::TypeName(request.type);
  const QString changed = ChangedWhileZipped(request.type, result);
  if (result == 0 && leftOut.count == 0)
    m_verdict = zipSide ? text(AddedNoErrors, {name}) : text(AddedNoErrorsOfType, {typeName, name});
  else if (result == 0)
    m_verdict = text(AddedLeavingOut, {typeName, name}) + u' ' + JoinedNotes(leftOut, QStringLiteral("; "));
  else if (!changed.isEmpty())
    m_verdict = changed;
  else if (StoredNothingNewer(add, result))
    m_verdict = text(NothingNewerAdded);
  else
    m_verdict = text(IsStoppedResult(request.type, result) ? OperationCanceled : AddFailed);
  m_host.ShowStatus(m_verdict);
  // The status line shows one line of the list: the box names every item left out.
  if (result == 0 && leftOut.count > 0)
    Note("AddLeftOutItems",
         text(AddedLeavingOut, {typeName, name}) + u'\n' + JoinedNotes(leftOut, QStringLiteral("\n")));
  // The person chose to add: the window of a new archive closing would take the status line's word away.
  if (StoredNothingNewer(add, result))
    Ask({.headline = WarningCaption,
         .message = NothingNewerAdded,
         .valueName = "NothingWasAdded",
         .buttons = BoxButtons::Ok,
         .icon = BoxIcon::Exclamation});
  // A new archive that was not written leaves the path as it stood: nothing of it exists to show.
  const bool made = COpenArchive::StampOf(request.path) != before;
  return (newArchive || !before.present) && !made ? AddOutcome::Emptied : AddOutcome::Ran;
}

int CAddJob::RunAddOperation(const AddOperationRequest& request) {
  using namespace archive_text;
  const QByteArray archive = request.path.toUtf8();
  const QByteArray base = request.add.baseFolder.toUtf8();
  const QByteArray spec = request.add.fileSpec.toUtf8();
  const QByteArray include = request.add.includeList.toUtf8();
  const QByteArray secret = request.password.toUtf8();
  const QByteArray span = request.spanSizeText.toUtf8();
  int result = -1;
  if (const COperationScope operation = m_host.BeginOperation())
    result = m_dispatcher.AddItems(request.type, archive.constData(), base.isEmpty() ? nullptr : base.constData(),
                                   spec.constData(), include.constData(), "", secret.constData(),
                                   request.encryptionKind, span.constData(), request.action, request.pathMode,
                                   request.level, request.recurse, request.enhancedDeflate);
  if (const QString changed = ChangedWhileZipped(request.type, result); !changed.isEmpty()) {
    // Stored soundly as read: a warning to take note of, nothing to answer.
    Note("ChangedWhileZipped", changed);
  } else if (result != 0) {
    if (!IsStoppedResult(request.type, result) && !StoredNothingNewer(request, result))
      ShowFailure("FollowingErrorOccured", request.type, result, BoxButtons::YesNo);
  } else if (request.type == ArchiveType::GZIP) {
    shell::OpenTarget(CUtilityKit::ExtractFolder(request.path.toStdString()));
  }
  return result;
}

void CAddJob::Note(const char* valueName, const QString& line) {
  Ask({.headline = archive_text::WarningCaption,
       .message = archive_text::MadeLine,
       .valueName = valueName,
       .argument = line,
       .buttons = BoxButtons::Ok,
       .icon = BoxIcon::Exclamation});
}

QString CAddJob::ChangedWhileZipped(std::int32_t type, int result) const {
  if (result != zipkit::kCannotOpen || !CArchiveDispatcher::IsZipSide(type)) return {};
  const MemberFailures failures = m_host.OperationFailures();
  std::vector<std::string> notes;
  for (const QString& note : failures.notes) notes.push_back(note.toStdString());
  return QString::fromStdString(ChangedWhileZippedLine(notes, failures.count));
}

}  // namespace archive_jobs
