// A path shortened to a width the way a person looks for a file: the name stays whole and the folder
// gives way, "/home/me/…/report.zip"; only a name that alone is too wide is shortened in its middle.
#pragma once

#include <QString>

class QFontMetrics;

QString ElidePathKeepingName(const QString& path, const QFontMetrics& metrics, int width);
