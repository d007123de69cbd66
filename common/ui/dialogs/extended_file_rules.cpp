/*
 * Turns "name|pattern|" pairs into Qt name filters: "Images|*.png;*.jpg|" gives "Images (*.png
 * *.jpg)", and the empty part after the last bar has no partner and is not read.
 */
#include "common/ui/dialogs/extended_file_rules.h"

QStringList ConvertFilterText(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    if (name.isEmpty() || patterns.isEmpty()) continue;
    patterns.replace(';', ' ');
    result << name + " (" + patterns.simplified() + ")";
  }
  return result;
}
