#include "desk/archive/jobs/open_archive.h"

#include <algorithm>

bool COpenArchive::HasEncryptedMembers() const {
  const ArchiveItemVector& members = m_browser.Members();
  return std::any_of(members.begin(), members.end(),
                     [](const ArchiveItemRecord& member) { return (member.attributes & kItemEncryptedBit) != 0; });
}

bool COpenArchive::FindInstaller() {
  m_installerName.clear();
  for (const ArchiveItemRecord& member : m_browser.Members())
    if (IsInstallerName(member.Name())) m_installerName = RecordText(member.Name());
  return !m_installerName.isEmpty();
}

void COpenArchive::ForgetMembers() {
  m_browser.Clear();
  m_installerName.clear();
}
