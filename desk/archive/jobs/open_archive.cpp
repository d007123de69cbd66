/*
 * Answers questions about the listed members and tells whether the file at the path is still the
 * one listed. StampFile keeps what stat reports, and FileState later compares a fresh stamp with
 * it.
 */
#include "desk/archive/jobs/open_archive.h"

#include <sys/stat.h>

#include <algorithm>

bool COpenArchive::HasEncryptedMembers() const {
  const ArchiveItemVector& members = m_browser.Members();
  return std::any_of(members.begin(), members.end(),
                     [](const ArchiveItemRecord& member) { return (member.attributes & kItemEncryptedBit) != 0; });
}

bool COpenArchive::FindInstaller() {
  m_installerName.clear();
  // No early exit: of a/setup.exe and then b/install.exe the second stays, with its folder.
  for (const ArchiveItemRecord& member : m_browser.Members())
    if (IsInstallerName(member.Leaf())) m_installerName = RecordText(member.Name());
  return !m_installerName.isEmpty();
}

void COpenArchive::ForgetMembers() {
  m_browser.Clear();
  m_installerName.clear();
}

COpenArchive::FileStamp COpenArchive::StampOf(const QString& path) {
  FileStamp stamp;
  stamp.taken = true;
  struct stat info {};
  // Any stat failure, not only a missing file, leaves present false.
  if (::stat(path.toUtf8().constData(), &info) != 0) return stamp;
  stamp.present = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modifiedSeconds = info.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
  return stamp;
}

void COpenArchive::StampFile() {
  m_stamp = StampOf(m_path);
  m_new = false;
}

void COpenArchive::SetNew(bool isNew) {
  m_new = isNew;
  // Nothing was listed: the file at the path is no listing to compare with.
  if (isNew) m_stamp = {};
}

ArchiveFileState COpenArchive::FileState() const {
  // A stamp that found no file counts as none, so a file appearing later is not Changed.
  if (!m_stamp.taken || !m_stamp.present) return ArchiveFileState::AsListed;
  const FileStamp now = StampOf(m_path);
  if (!now.present) return ArchiveFileState::Gone;
  // A replacement of equal size and time still differs by inode.
  return now == m_stamp ? ArchiveFileState::AsListed : ArchiveFileState::Changed;
}
