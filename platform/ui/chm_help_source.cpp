/*
 * Takes "its:" addresses apart and builds them, turns topics into URLs for the view, and reads the
 * entry such a URL names from the open container. SetFile has to succeed before Read can return
 * anything. The file name and the container are set and cleared together, so a failed SetFile also
 * drops the help file that was open before.
 */
#include "platform/ui/chm_help_source.h"

#include <QStringList>

#include <vector>

#include "platform/chmkit/chm_container.h"

namespace parvel_ui {

bool ParseHelpAddress(const QString& text, HelpAddress* address) {
  if (!text.startsWith(QLatin1String("its:"), Qt::CaseInsensitive)) return false;
  const QString rest = text.mid(4);
  const int split = rest.indexOf(QLatin1String("::"));
  address->file = split < 0 ? rest : rest.left(split);
  // For "its:/s/h.chm::/b.html" the split is at 8 within the rest, so the file is "/s/h.chm" and
  // the topic "/b.html", which the loop below turns into "b.html".
  address->topic = split < 0 ? QString() : rest.mid(split + 2);
  while (address->topic.startsWith(QLatin1Char('/'))) address->topic.remove(0, 1);
  return !address->file.isEmpty();
}

QString MakeHelpAddress(const QString& file, const QString& topic) {
  return topic.isEmpty() ? QStringLiteral("its:%1").arg(file) : QStringLiteral("its:%1::%2").arg(file, topic);
}

QUrl HelpTopicUrl(const QString& topic) {
  QString path = topic.isEmpty() ? QStringLiteral("index.html") : topic;
  QString fragment;
  // The fragment is cut off first, since a '#' left in the path would be encoded as part of the
  // entry's name.
  if (const int hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
    fragment = path.mid(hash + 1);
    path = path.left(hash);
  }
  QUrl url;
  url.setScheme(QString::fromLatin1(kHelpScheme));
  url.setPath(QLatin1Char('/') + path, QUrl::DecodedMode);
  if (!fragment.isEmpty()) url.setFragment(fragment, QUrl::DecodedMode);
  return url;
}

ChmHelpSource::ChmHelpSource() = default;
ChmHelpSource::~ChmHelpSource() = default;

bool ChmHelpSource::SetFile(const QString& path) {
  // Asking again for the open file keeps its container and does not read the file anew.
  if (m_container && path == m_file) return true;
  auto container = std::make_unique<CChmContainer>();
  if (container->Open(path.toStdString()) != ChmOpen::kOk) {
    m_container.reset();
    m_file.clear();
    return false;
  }
  m_container = std::move(container);
  m_file = path;
  return true;
}

bool ChmHelpSource::Read(const QUrl& url, QByteArray* bytes) const {
  if (!m_container || url.scheme().compare(QLatin1String(kHelpScheme), Qt::CaseInsensitive) != 0) return false;
  // The path is decoded before it is split, so "%2e%2e" meets the test for ".." and "%5C" the one
  // for a backslash.
  const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QStringList kept;
  for (const QString& part : parts) {
    if (part == QLatin1String("..") || part.contains(QLatin1Char('\\'))) return false;
    if (part != QLatin1String(".")) kept.append(part);
  }
  if (kept.isEmpty()) return false;
  const std::string name = "/" + kept.join(QLatin1Char('/')).toStdString();
  std::vector<std::uint8_t> data;
  // The exact name is tried first; the scan over the entries runs only on a miss and takes the
  // first name that differs in case alone.
  int result = m_container->ReadEntry(name, data);
  if (result != 0) {
    // Links written in another case than the stored name still find their page.
    const QString wanted = QString::fromStdString(name);
    for (const ChmDirectoryEntry& entry : m_container->Entries()) {
      if (QString::fromStdString(entry.name).compare(wanted, Qt::CaseInsensitive) != 0) continue;
      result = m_container->ReadEntry(entry, data);
      break;
    }
  }
  if (result != 0) return false;
  *bytes = QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  return true;
}

}  // namespace parvel_ui
