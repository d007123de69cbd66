/*
 * Decides whether the held buttons and keys begin a window drag, and starts one through Qt.
 */
#include "common/ui/widgets/client_drag.h"

#include <QWidget>
#include <QWindow>

bool StartsClientDrag(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  return buttons == Qt::LeftButton && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
}

bool StartClientDrag(QWidget& target) {
  QWindow* window = target.window()->windowHandle();
  // The handle is null while the widget has no native window.
  return window && window->startSystemMove();
}
