/*
 * Tries three forms in turn: the path as it is, the folder cut at its right end before the whole
 * name, and the name alone cut in its middle.
 */
#include "common/ui/widgets/path_elision.h"

#include <QFontMetrics>

QString ElidePathKeepingName(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype slash = path.lastIndexOf(u'/');
  // Without a slash the index is -1, so mid(0) takes the whole path as the name.
  const QString name = path.mid(slash + 1);
  const QString marker = QStringLiteral("\u2026/");
  if (slash < 0 || metrics.horizontalAdvance(marker + name) > width)
    return metrics.elidedText(name, Qt::ElideMiddle, width);
  const QString folder = path.left(slash);
  const QString tail = u'/' + name;
  // The folder gets what the slash and name leave over.
  const QString shortened = metrics.elidedText(folder, Qt::ElideRight, width - metrics.horizontalAdvance(tail));
  // A folder that shortens to nothing but the ellipsis is the marker itself.
  return (shortened.isEmpty() ? QStringLiteral("\u2026") : shortened) + tail;
}
