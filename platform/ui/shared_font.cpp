/*
 * Both functions copy the application's font when called, so callers ask again after it changes.
 */
#include "platform/ui/shared_font.h"

#include <QApplication>

namespace parvel_ui {

QFont BoldSharedFont() {
  QFont font = QApplication::font();
  font.setBold(true);
  return font;
}

QFont PlainSharedFont() {
  QFont font = QApplication::font();
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace parvel_ui
