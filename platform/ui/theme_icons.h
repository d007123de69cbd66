// Icons from the desktop's icon theme. When the current theme lacks a name (the offscreen platform
// has no theme at all), the Adwaita theme shipped by Debian is looked at, then the style's own icon.
#pragma once

#include <QIcon>
#include <QStyle>

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback);
