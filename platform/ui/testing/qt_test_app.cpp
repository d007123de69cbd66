#include "platform/ui/testing/qt_test_app.h"

#include <QStyle>
#include <QStyleFactory>

#include <cstdlib>

namespace parvel_ui_test {

QApplication& EnsureApplication() {
  static int argc = 1;
  static char name[] = "parvel-ui-test";
  static char* argv[] = {name, nullptr};
  // Made once and never destroyed: tearing it down among the exit handlers runs after Qt's own
  // global objects are gone.
  static QApplication* app = nullptr;
  if (!app) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
  }
  return *app;
}

std::unique_ptr<QWidget> MakeBackdrop(const QColor& colour, const QSize& size) {
  auto backdrop = std::make_unique<QWidget>();
  backdrop->resize(size);
  QPalette palette = backdrop->palette();
  palette.setColor(QPalette::Window, colour);
  backdrop->setPalette(palette);
  backdrop->setAutoFillBackground(true);
  return backdrop;
}

}  // namespace parvel_ui_test
