// The archive window's remaining commands: the check-out queue and its watch, install and the
// self-extractor.
#include <QTimer>

#include "common/settings/options_store.h"
#include "desk/archive/controller/archive_window_controller.h"
#include "desk/archive/logic/archive_texts.h"
#include "platform/safefs/xdg_dirs.h"

using namespace archive_commands;

std::vector<int> CArchiveWindowController::MarkForCheckOut() {
  ArchiveItemVector& members = m_archive.Browser().MutableMembers();
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  std::vector<int> marked;
  for (int position : m_view.SelectedPositions()) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    if (entry.folder || entry.up || entry.checkOutMark != 0) continue;
    if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    ArchiveItemRecord& member = members[entry.index];
    member.checkOutMark = 1;
    m_archive.Browser().SetEntryCheckOutMark(position, 1);
    marked.push_back(position);
    CheckOutEntry queued;
    queued.memberName = RecordText(member.Name());
    queued.archivePath = m_archive.Path();
    queued.originalSize = member.uncompressedSize;
    queued.attributes = member.attributes;
    queued.encryptionClass = member.encryptionClass;
    queued.encryptionText = RecordText(member.EncryptionText());
    queued.memberIndex = entry.index;
    m_archive.CheckOutQueue().Add(std::move(queued));
  }
  return marked;
}

void CArchiveWindowController::OnCheckOut() {
  if (m_archive.CheckOutQueue().IsEmpty() || ExtractionBlocked() || !ArchiveStillListed(true)) return;
  const int result = Extract(ExtractRequestFor(archive_jobs::MemberSource::MarkedForCheckOut, true,
                                               m_archive.CheckOutQueue().FolderOf(m_archive.Path())));
  // The session password is the one the extraction opened the members with (it asks for another when the
  // kept one does not open them).
  if (result == 0)
    m_archive.CheckOutQueue().RecordCopies(m_archive.Path(),
                                           FrameOptions() ? FrameOptions()->SessionPassword() : std::string());
  ShowFolder(nullptr);
  if (!m_watch) {
    m_watch = std::make_unique<QTimer>();
    m_watch->setSingleShot(true);
    QObject::connect(m_watch.get(), &QTimer::timeout, [this] { RunCheckOutWatch(); });
  }
  m_watch->start(kWatchFirstInterval);
}

void CArchiveWindowController::RunCheckOutWatch() {
  if (m_watch) m_watch->stop();
  // Never inside a running operation: its progress window pumps events, so this pass would start an
  // add in the middle of it. The next pass tries again.
  // Nor into an archive that is gone (the commands say so), or before one replaced is listed again.
  // Nor into one on a read-only file system: a check-in could only be refused.
  const ArchiveFileState state = m_archive.FileState();
  if (!Bracket().Running() && !m_readOnly && !m_archive.CheckOutQueue().IsEmpty() && state != ArchiveFileState::Gone &&
      (state == ArchiveFileState::AsListed || ArchiveStillListed(false))) {
    const std::vector<std::size_t> modified = m_archive.CheckOutQueue().FindModified();
    if (!modified.empty()) archive_jobs::CCheckInJob(Services()).OfferCheckIn(CheckInRequestFor(), modified);
  }
  if (m_watch) m_watch->start(kWatchInterval);
}

archive_jobs::CheckInRequest CArchiveWindowController::CheckInRequestFor() {
  return {Target(), &m_archive.CheckOutQueue(), &m_archive.Browser().MutableMembers()};
}

int CArchiveWindowController::CheckInFile(std::size_t index) {
  if (RefusedAsReadOnly(m_archive.Path()) || !ArchiveStillListed(false)) return 1;
  return archive_jobs::CCheckInJob(Services()).CheckInFile(CheckInRequestFor(), index);
}

std::vector<int> CArchiveWindowController::RemoveSelectedFromQueue() {
  ArchiveItemVector& members = m_archive.Browser().MutableMembers();
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  std::vector<int> removed;
  for (int position : m_view.SelectedPositions()) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) continue;
    const FolderEntry& entry = entries[position];
    if (entry.checkOutMark != 1 || entry.index < 0 || static_cast<std::size_t>(entry.index) >= members.size()) continue;
    members[entry.index].checkOutMark = 0;
    m_archive.Browser().SetEntryCheckOutMark(position, 0);
    removed.push_back(position);
    m_archive.CheckOutQueue().BlankMember(m_archive.Path(), RecordText(members[entry.index].Name()));
  }
  return removed;
}

std::vector<int> CArchiveWindowController::ClearCheckOutQueue() {
  const std::vector<FolderEntry>& entries = m_archive.Browser().Entries();
  std::vector<int> unmarked;
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (entries[position].checkOutMark != 1) continue;
    m_archive.Browser().SetEntryCheckOutMark(position, 0);
    unmarked.push_back(static_cast<int>(position));
  }
  // Members of other folders leave the emptied queue too, so no later check-out takes them.
  for (ArchiveItemRecord& member : m_archive.Browser().MutableMembers())
    if (member.checkOutMark == 1) member.checkOutMark = 0;
  m_archive.CheckOutQueue().Clear();
  return unmarked;
}

void CArchiveWindowController::OnInstallFiles() {
  if (!m_archive.FindInstaller() || ExtractionBlocked() || !ArchiveStillListed(true)) return;
  archive_jobs::InstallRequest request;
  request.extract = ExtractRequestFor(
      archive_jobs::MemberSource::SelectedRows, true,
      DesktopDestination(m_archive.Path(), QString::fromStdString(safefs::UserDir("DESKTOP", "Desktop"))));
  request.installerName = m_archive.InstallerName();
  const archive_jobs::ExtractResult extracted = archive_jobs::CInstallJob(Services()).Run(request);
  if (!extracted.taken.IsEmpty()) m_operation = extracted.taken;
}

void CArchiveWindowController::OnMakeSfx() {
  if (DroppedForRunningOperation()) return;
  if (!MainFrame() || !ArchiveStillListed(false)) return;
  archive_jobs::CSfxJob(Services()).Run({Target(), m_services.skinsFolder});
}
