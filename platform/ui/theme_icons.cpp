#include "platform/ui/theme_icons.h"

#include <QApplication>
#include <QHash>

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
  static const bool themeChecked = [] {
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
      QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return true;
  }();
  (void)themeChecked;
  // The windows ask for the same few icons many times over, and the style's own icons are read from
  // their image files when made: each is made once per look.
  static QHash<QString, QIcon> made;
  const QStyle* style = QApplication::style();
  const QString key = QString::fromLatin1(name) + u'|' + QString::number(fallback) + u'|' +
                      QString::fromLatin1(style->metaObject()->className()) + u'|' + style->name();
  auto found = made.constFind(key);
  if (found != made.cend()) return *found;
  const QString themeName = QString::fromLatin1(name);
  const QIcon icon = QIcon::hasThemeIcon(themeName) ? QIcon::fromTheme(themeName) : style->standardIcon(fallback);
  return *made.insert(key, icon);
}
