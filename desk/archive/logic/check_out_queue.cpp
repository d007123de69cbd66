/*
 * Keeps the queue of checked-out members and compares their working copies on disk with what was
 * noted after extraction. An entry comes in through Add, gets its size, time and password from
 * RecordCopies, and is then tested by each FindModified. Paths are worked out anew from archive
 * and member name each time. Entries are blanked in place, not erased, so indexes already handed
 * out stay valid until Clear.
 */
#include "desk/archive/logic/check_out_queue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/safefs/safe_destination.h"

QString CCheckOutQueue::WorkingFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/My Check Out Files/");
}

QString CCheckOutQueue::ArchiveFolder(const QString& workingFolder, const QString& archivePath) {
  const QString absolute = QFileInfo(archivePath).absoluteFilePath();
  // The tag comes from the absolute path, so /a/x.zip and /b/x.zip get separate folders, while a
  // relative and an absolute spelling of one path share theirs.
  const QByteArray tag = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
  QString folder = workingFolder;
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + QFileInfo(archivePath).fileName() + u'-' + QString::fromLatin1(tag) + u'/';
}

QString CCheckOutQueue::WorkingCopy(const QString& archiveFolder, const QString& memberName) {
  std::vector<std::string> parts;
  if (safefs::SplitStoredName(memberName.toStdString(), safefs::Backslash::Separator, parts) !=
      safefs::StoredName::Placed)
    return {};
  return archiveFolder + QString::fromStdString(safefs::JoinComponents(parts, parts.size()));
}

bool CCheckOutQueue::Add(CheckOutEntry entry) {
  // Blanked entries are passed over, so a member can be queued again after its entry was blanked.
  for (const CheckOutEntry& queued : entries_)
    if (!queued.IsBlank() && queued.archivePath == entry.archivePath && queued.memberName == entry.memberName)
      return false;
  entries_.push_back(std::move(entry));
  return true;
}

void CCheckOutQueue::RecordCopies(const QString& archivePath, const std::string& password) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].IsBlank() || entries_[i].archivePath != archivePath) continue;
    AcceptCurrentCopy(i);
    entries_[i].password = password;
  }
}

void CCheckOutQueue::AcceptCurrentCopy(std::size_t index) {
  if (index >= entries_.size() || entries_[index].IsBlank()) return;
  CheckOutEntry& entry = entries_[index];
  const QFileInfo copy(WorkingCopy(FolderOf(entry.archivePath), entry.memberName));
  // The -1 makes FindModified skip the entry until a copy is recorded.
  entry.copySize = copy.exists() ? copy.size() : -1;
  entry.copyTime = copy.lastModified();
  entry.modified = 0;
}

std::vector<std::size_t> CCheckOutQueue::FindModified() {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    CheckOutEntry& entry = entries_[i];
    if (entry.IsBlank() || entry.copySize < 0) continue;
    const QString path = WorkingCopy(FolderOf(entry.archivePath), entry.memberName);
    if (path.isEmpty()) continue;
    const QFileInfo copy(path);
    if (!copy.exists() || copy.size() == 0) continue;
    // Any other time counts, an earlier one too. The noted size and time stay as they are, so the
    // entry is found again on every pass until its copy is accepted or it is blanked.
    if (copy.size() != entry.copySize || copy.lastModified() != entry.copyTime) {
      entry.modified = 1;
      found.push_back(i);
    }
  }
  return found;
}

void CCheckOutQueue::Blank(std::size_t index) {
  if (index >= entries_.size()) return;
  CheckOutEntry blank;
  // This value alone is what IsBlank tests.
  blank.modified = -1;
  blank.originalSize = static_cast<std::uint64_t>(-1);
  blank.attributes = static_cast<std::uint32_t>(-1);
  blank.memberIndex = -1;
  entries_[index] = blank;
}

void CCheckOutQueue::BlankMember(const QString& archivePath, const QString& memberName) {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].archivePath == archivePath && entries_[i].memberName == memberName) Blank(i);
}
