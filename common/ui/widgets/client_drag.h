// Moving a window by a free spot of its client area: only while the left button alone is held, with
// neither Shift nor Ctrl.
#pragma once

#include <Qt>

class QWidget;

bool StartsClientDrag(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Hands the move of target's window to the window system; false where the platform cannot move windows.
bool StartClientDrag(QWidget& target);
