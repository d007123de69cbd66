/*
 * Answers questions about an opened archive by scanning the browser's member list, and clears that
 * list together with the installer name found in it.
 */
#include "desk/archive/open_archive.h"

#include <algorithm>

bool COpenArchive::HasEncryptedMembers() const {
  const ArchiveItemVector& members = m_browser.Members();
  return std::any_of(members.begin(), members.end(),
                     [](const ArchiveItemRecord& member) { return (member.attributes & kItemEncryptedBit) != 0; });
}

bool COpenArchive::FindInstaller() {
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

void COpenArchive::ForgetMembers() {
  m_browser.Clear();
  m_installerName.clear();
}
