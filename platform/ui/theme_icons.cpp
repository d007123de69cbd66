#include "platform/ui/theme_icons.h"

#include <QApplication>

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  static const bool themeChecked = [] {
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
      QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return true;
  }();
  (void)themeChecked;
  const QString themeName = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  return QApplication::style()->standardIcon(fallback);
}
