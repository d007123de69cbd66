// The archive window's remaining commands: the check-out queue and its watch, install, the
// self-extractor, and the selection commands.
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "common/options_store.h"
#include "common/ui/add_files_rules.h"
#include "common/ui/operation_progress_dlg.h"
#include "common/utility_kit_paths.h"
#include "common/utility_kit_shell.h"
#include "common/zip_command_runner.h"
#include "desk/archive/archive_command_support.h"
#include "desk/archive/archive_list_view.h"
#include "desk/archive/archive_texts.h"
#include "desk/archive/child_frame.h"
#include "desk/archive/main_frame_services.h"
#include "desk/archive/operation_progress_adapter.h"
#include "desk/archive/sfx_builder_dlg.h"
#include "desk/archive/sfx_builder_rules.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/launcher.h"

using namespace archive_commands;

namespace {

// Empty means the default "Skins" path. SkinsFolder looks at it on each call, so a folder set
// later counts from the next build, and setting an empty one brings the default back.
QString g_skinsFolder;

// The lines a check-out command leaves under a row until the list is filled again.
constexpr char16_t kMarkedLine[] = u"  Marked for Check Out! Will prompt for (re)adding to ZIP if modified...";
constexpr char16_t kRemovedLine[] = u"  Item Removed from CheckOut Queue!";
constexpr char16_t kUnmarkedLine[] = u"  Item has been unMarked for Check Out!";

QString SkinsFolder() {
  return g_skinsFolder.isEmpty() ? QString::fromStdString(CUtilityKit::GetModulePath(nullptr, "Skins")) : g_skinsFolder;
}

// True tells the caller to give up, whatever the user answered: the question only deals with the
// running operation and does not resume the new command.
bool StopQuestionAsked() {
  IMainFrameServices* main = MainFrameServices();
  if (!main || !main->IsOperationRunning()) return false;
  main->AskStopCurrentOperation();
  return true;
}

// The kind an AES member is written back with, from its listing's text ("... [192 bit]").
int EncryptionKindOf(const CheckOutEntry& entry) {
  // Class 2 is told apart by its text: "128" gives 2, "192" gives 3, and a text with neither gives
  // 4. Any other class gives 1 and the text is not looked at.
  if (entry.encryptionClass != 2) return 1;
  if (entry.encryptionText.contains(QStringLiteral("128"))) return 2;
  if (entry.encryptionText.contains(QStringLiteral("192"))) return 3;
  return 4;
}

// The builder's steps reach the progress window; events are handled after each, so the window stays
// alive while the program is written.
void SfxBuildProgressAdapter(std::int32_t code, std::int32_t first, std::int32_t second, const char* archivePath,
                             const char* outputPath, void* context) {
  if (COperationProgressDlg* dialog = RunningProgressDialog()) {
    // A null outputPath must become an empty text first, since a std::string cannot be built from
    // null. The dialog gets addresses of local copies, so whatever it writes into them is dropped
    // and cannot steer the build.
    std::string output = outputPath ? outputPath : "";
    std::string empty;
    std::int32_t answer = 0;
    dialog->OnOperationCallback(static_cast<std::uint32_t>(code), archivePath, second, nullptr, context, &first,
                                &second, &output, &empty, &answer);
  }
  // Runs even without a progress window. Commands and timers can fire here in the middle of the
  // build, so they have to test for a running operation themselves.
  QCoreApplication::processEvents();
}

}  // namespace

void SetSfxSkinsFolder(const QString& folder) { g_skinsFolder = folder; }

// A mark lives in several places: the member record, the folder entry, the row's status line and
// the check-out queue. They have to change together, and the remove and clear commands undo the
// same set.
void CParvelOstrelQenListView::OnMarkForCheckOut() {
  ArchiveItemVector& members = m_browser.MutableMembers();
  const std::vector<FolderEntry>& entries = m_browser.Entries();
  for (int position : SelectedPositions()) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    // Folder rows and the row leading up are not members. Any mark other than 0 is skipped too, so
    // a row already marked is not queued a second time.
    if (entry.folder || entry.up || entry.checkOutMark != 0) continue;
    if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    ArchiveItemRecord& member = members[entry.index];
    // 1 means queued, 0 unmarked, and CheckInFile sets 3 once the member was written back.
    member.checkOutMark = 1;
    m_browser.SetEntryCheckOutMark(position, 1);
    m_model.SetStatusText(position, QString::fromUtf16(kMarkedLine));
    // The entry copies what check-in needs to restore the member's encryption, so CheckInFile does
    // not depend on the listing still being loaded.
    CheckOutEntry queued;
    queued.memberName = RecordText(member.Name());
    queued.archivePath = m_archivePath;
    queued.originalSize = member.uncompressedSize;
    queued.attributes = member.attributes;
    queued.encryptionClass = member.encryptionClass;
    queued.encryptionText = RecordText(member.EncryptionText());
    queued.memberIndex = entry.index;
    m_checkOut.Add(std::move(queued));
  }
  // Marking shows the lines even when nothing was marked; the rows stay where they are, selected.
  m_model.RowStatesChanged();
  ShowPreviewLines(true);
}

// Extracts the marked members into the queue's own folder for this archive, then starts the watch
// that looks for edited copies. The work is done by ExtractSelection, steered through m_fast and
// m_fastDestination, which must be set first.
void CParvelOstrelQenListView::OnCheckOut() {
  if (m_checkOut.IsEmpty()) return;
  m_fast = true;
  // CheckInFile asks FolderOf for the same archive path later; both must agree, or the working
  // copies would not be found.
  m_fastDestination = m_checkOut.FolderOf(m_archivePath);
  // Mode 1 takes the marked members instead of the selected rows and switches recursion off.
  const int result = ExtractSelection(1);
  if (result == 0) m_checkOut.RecordCopies(m_archivePath);
  ShowFolder(nullptr);
  // The timer is made once and then reused. It is single-shot because each pass starts it again at
  // its own end, so a long question box cannot pile up further timeouts.
  if (!m_watch) {
    m_watch = new QTimer(this);
    m_watch->setSingleShot(true);
    connect(m_watch, &QTimer::timeout, this, &CParvelOstrelQenListView::RunCheckOutWatch);
  }
  m_watch->start(m_watchFirstInterval);
}

// One pass of the watch: find changed copies, ask once for all of them, then either check them in
// or accept them as they stand.
void CParvelOstrelQenListView::RunCheckOutWatch() {
  if (m_watch) m_watch->stop();
  // Never inside a running operation: its progress window pumps events, so this pass would start an
  // add in the middle of it. The next pass tries again.
  IMainFrameServices* main = MainFrameServices();
  const bool busy = m_operationRunning || RunningProgressDialog() || (main && main->IsOperationRunning());
  if (!busy && !m_checkOut.IsEmpty()) {
    const std::vector<std::size_t> modified = m_checkOut.FindModified();
    if (!modified.empty()) {
      using namespace archive_text;
      if (AskBox(this, {ModifiedHeadline,
                        ModifiedQuestion,
                        "OneorMoreFilesModifiedCheckInNow",
                        {},
                        false,
                        false,
                        0,
                        ModifiedDetail})) {
        CheckInModifiedFiles();
      } else {
        // On No each changed copy goes to AcceptCurrentCopy and the archive is left alone.
        for (std::size_t index : modified) m_checkOut.AcceptCurrentCopy(index);
      }
    }
  }
  // Reached on every path, also when busy or when the queue is empty, so the watch goes on once it
  // was started.
  if (m_watch) m_watch->start(m_watchInterval);
}

// Returns 0 when no modified entry is left unhandled, otherwise the result of the entry the user
// gave up on. Blank entries, which check-in and removal leave behind, are passed over.
int CParvelOstrelQenListView::CheckInModifiedFiles() {
  using namespace archive_text;
  std::vector<CheckOutEntry>& entries = m_checkOut.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].IsBlank() || entries[i].modified == 0 || entries[i].archivePath.isEmpty()) continue;
    int result = CheckInFile(i);
    // Tries the same file again for as long as the user agrees, for example after closing a
    // program that held the archive.
    while (result != 0) {
      if (!AskBox(this, {CheckInFailedHeadline, CheckInFailedQuestion, "OneorMoreFilesCouldNotBeCheckedIn",
                         entries[i].memberName, false, false, 0, CheckInFailedDetail})) {
        // Giving up ends the whole round: this copy is accepted as it is, and modified entries
        // after it are not tried in this call.
        m_checkOut.AcceptCurrentCopy(i);
        return result;
      }
      result = CheckInFile(i);
    }
  }
  return 0;
}

// Writes one working copy back into its archive. It returns 0 on success, 1 when there is nothing
// to add or no password for an encrypted member, and otherwise the result of RunAddOperation.
int CParvelOstrelQenListView::CheckInFile(std::size_t index) {
  if (index >= m_checkOut.Entries().size()) return 1;
  // Taken as a copy, since BlankMember below works on the queue while the name is still needed
  // after it.
  const CheckOutEntry entry = m_checkOut.Entries()[index];
  if (entry.IsBlank() || entry.archivePath.isEmpty()) return 1;
  const QString folder = m_checkOut.FolderOf(entry.archivePath);
  const QString copy = CCheckOutQueue::WorkingCopy(folder, entry.memberName);
  if (copy.isEmpty() || !QFileInfo(copy).isFile()) return 1;
  // The member goes back as it came: through its archive's own type, encrypted as it was.
  QString password;
  int kind = 0;
  if (entry.attributes & kItemEncryptedBit) {
    if (AskPasswordIfEncrypted() == 1) return 1;
    if (COptionsStore* options = Options()) password = QString::fromStdString(options->SessionPassword());
    // Still empty when there is no options store or when the open listing has no encrypted member
    // to ask for. Stopping here keeps an encrypted member from being written back without
    // encryption.
    if (password.isEmpty()) return 1;
    kind = EncryptionKindOf(entry);
  }
  QString include;
  AppendListItem(include, entry.memberName);
  // m_archiveType describes only the open archive; an entry queued from another path is written
  // back as ZIP.
  const std::int32_t type = entry.archivePath == m_archivePath ? m_archiveType : ArchiveType::ZIP;
  const AddSpecification add = RewriteAddSpecification(type, folder, QStringLiteral("*"), include.trimmed(), 0);
  // The trailing numbers are action 3, level 5, recurse 0, path mode 0 and enhanced deflate 0. The
  // empty span text skips the multi-volume question.
  const int result = RunAddOperation(type, entry.archivePath, add, password, kind, QString(), 3, 5, 0, 0, 0);
  // On failure the queue entry and the working copy both stay, so the caller can try again.
  if (result != 0) return result;
  m_checkOut.BlankMember(entry.archivePath, entry.memberName);
  if (entry.archivePath == m_archivePath) {
    // Members are matched by name, which still fits if the listing was read again in another
    // order. The mark becomes 3, so clearing the queue, which resets only marks of 1, leaves it.
    for (ArchiveItemRecord& member : m_browser.MutableMembers())
      if (RecordText(member.Name()) == entry.memberName) member.checkOutMark = 3;
    // The rows keep their marks, so the window is not reloaded; its pane shows the new sizes.
    if (m_frame) m_frame->RefreshArchiveProperties();
  }
  // Deleted last, when the archive already holds the new content; any earlier and a failed add
  // would lose the user's edits.
  QFile::remove(copy);
  return 0;
}

void CParvelOstrelQenListView::OnRemoveSelectedFromQueue() {
  ArchiveItemVector& members = m_browser.MutableMembers();
  const std::vector<FolderEntry>& entries = m_browser.Entries();
  for (int position : SelectedPositions()) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    // Only queued rows count: a mark of 3 was already checked in and has no live queue entry to
    // blank.
    if (entry.checkOutMark != 1 || entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    members[entry.index].checkOutMark = 0;
    m_browser.SetEntryCheckOutMark(position, 0);
    m_model.SetStatusText(position, QString::fromUtf16(kRemovedLine));
    m_checkOut.BlankMember(m_archivePath, RecordText(members[entry.index].Name()));
  }
  m_model.RowStatesChanged();
  // Passes the current preview mode back, so the lines are not switched on here as they are when
  // marking.
  ShowPreviewLines(PreviewMode());
}

void CParvelOstrelQenListView::OnClearCheckOutQueue() {
  const std::vector<FolderEntry>& entries = m_browser.Entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (entries[position].checkOutMark != 1) continue;
    m_browser.SetEntryCheckOutMark(position, 0);
    m_model.SetStatusText(static_cast<int>(position), QString::fromUtf16(kUnmarkedLine));
  }
  // Members of other folders leave the emptied queue too, so no later check-out takes them.
  for (ArchiveItemRecord& member : m_browser.MutableMembers())
    if (member.checkOutMark == 1) member.checkOutMark = 0;
  // Clear takes no archive path, unlike BlankMember, so it is not limited to the open archive.
  m_checkOut.Clear();
  m_model.RowStatesChanged();
  ShowPreviewLines(PreviewMode());
}

// Compares the bare file name in lower case but keeps the full stored name: "Disk1/SETUP.EXE" is
// compared as "setup.exe". A name without a slash is compared whole, since lastIndexOf gives -1
// and mid starts at 0. The loop does not stop at a hit, so the last match wins.
bool CParvelOstrelQenListView::FindInstaller() {
  m_installerName.clear();
  for (const ArchiveItemRecord& member : m_browser.Members()) {
    const QString name = RecordText(member.Name());
    const QString file = name.mid(name.lastIndexOf(u'/') + 1).toLower();
    if (file == QStringLiteral("setup.exe") || file == QStringLiteral("install.exe") ||
        file == QStringLiteral("_setup.exe") || file == QStringLiteral("_install.exe"))
      m_installerName = name;
  }
  return !m_installerName.isEmpty();
}

void CParvelOstrelQenListView::OnInstallFiles() {
  using namespace archive_text;
  if (!FindInstaller()) return;
  m_fast = true;
  m_fastDestination = DesktopDestination(m_archivePath, QString::fromStdString(safefs::UserDir("DESKTOP", "Desktop")));
  // Kept locally, so the path checked below is the folder this run extracted to even if
  // m_fastDestination is set anew.
  const QString destination = m_fastDestination;
  if (ExtractSelection(0) != 0) return;  // the extraction told its failure; nothing is started
  // Only the file this extraction wrote is started: the installer must be among the chosen members.
  const bool taken =
      m_operation.list == QStringLiteral("*.*") ||
      std::any_of(m_operation.selectionNames.begin(), m_operation.selectionNames.end(), [this](const QString& name) {
        return name == m_installerName ||
               (name.endsWith(QStringLiteral("/*.*")) && m_installerName.startsWith(name.left(name.size() - 3)));
      });
  const QString installer = CCheckOutQueue::WorkingCopy(destination, m_installerName);
  if (!taken || installer.isEmpty() || !QFileInfo(installer).isFile()) {
    AskBox(this, {WarningCaption, InstallerNotExtracted, "InstallerNotExtracted", m_installerName, false, true, 2});
    return;
  }
  const int started = shell::StartProgram(installer.toStdString(), {});
  // Values up to 32 are error codes, as with ShellExecute, and are turned into text for the box;
  // anything above means the program started.
  if (started <= 32)
    AskBox(this, {WarningCaption, InstallerNotStarted, "InstallerNotStarted", m_installerName, false, true, 2,
                  FollowingError, QString::fromStdString(CUtilityKit::ShellErrorText(started))});
}

void CParvelOstrelQenListView::OnMakeSfx() {
  using namespace archive_text;
  if (StopQuestionAsked()) return;
  IMainFrameServices* main = MainFrameServices();
  if (!main) return;
  if (m_archivePath.isEmpty()) {
    if (!AskBox(this, {OpenZipFirstHeadline, OpenZipFirstQuestion, "MustOpenZIPFirst", {}, true, false, 0}) ||
        !main->OpenArchiveWithDialog())
      return;
    // Tested again because the dialog can report success while this window still has no archive
    // path.
    if (m_archivePath.isEmpty()) return;
  }
  CParvelOstrelSFXBuilder builder(m_archivePath, main->Options(), this);
  if (builder.DoModal() != IDOK) return;
  const QString stub = SfxStubPath(SkinsFolder(), builder.SkinMode());
  // Checked before BeginOperation, so a missing stub ends the command with nothing to close.
  if (!QFileInfo(stub).isFile()) {
    AskBox(this, {StubMissingHeadline, StubMissingMessage, "SfxStubMustExist", {}, true, true, 2, StubMissingDetail});
    return;
  }
  if (!BeginOperation()) return;
  const int result = BuildSfxFile(m_archivePath, builder.OutputPath(), stub);
  EndOperation();
  if (result != 0) {
    AskBox(this, {WarningCaption, SfxNotWritten, "SfxNotWritten", builder.OutputPath(), false, true, 2});
    return;
  }
  shell::StartProgram(builder.OutputPath().toStdString(), {});
}

// Returns 0 only if the writer reported 0 and the output file exists. A writer result of 5 comes
// back as 5; a result of 0 without a file becomes -1. OnMakeSfx relies on this before it starts
// the program.
int CParvelOstrelQenListView::BuildSfxFile(const QString& archivePath, const QString& output, const QString& stub) {
  const QByteArray archive = archivePath.toUtf8();
  const QByteArray target = output.toUtf8();
  const QByteArray stubFile = stub.toUtf8();
  // The writer reports its real result; only a program it wrote is ever started.
  const int result = CZipCommandRunner::BuildSfxFromZip(nullptr, this, archive.constData(), target.constData(), 0, 0,
                                                        stubFile.constData(), &SfxBuildProgressAdapter, this);
  return result == 0 && QFileInfo(output).isFile() ? 0 : (result != 0 ? result : -1);
}

// Kind 0 clears, 1 selects everything and 2 inverts; another kind changes nothing but still
// refreshes the totals.
void CParvelOstrelQenListView::ChangeSelection(int kind) {
  QItemSelectionModel* selection = selectionModel();
  const int rows = model()->rowCount();
  // With no rows the range below would end at row -1, which is no valid index.
  if (rows == 0) return;
  // Spans every column, so that toggling flips whole rows rather than single cells.
  const QItemSelection all(model()->index(0, 0), model()->index(rows - 1, model()->columnCount() - 1));
  switch (kind) {
    case 0:
      selection->clearSelection();
      break;
    case 1:
      selection->select(all, QItemSelectionModel::Select);
      break;
    case 2:
      selection->select(all, QItemSelectionModel::Toggle);
      break;
    default:
      break;
  }
  UpdateSelectionTotals();
}
