// How big a program's main window starts while nothing about it is stored, and where: most of the
// screen's free area, centred, so its lists and panes have room from the first run on.
#pragma once

#include <QSize>

class QWidget;

// Nine tenths of the available area each way, at least the minimum, never more than the area.
QSize FirstWindowSizeFor(QSize available, QSize minimum);
// The same for the screen the window is on (the primary one before it is shown); the fallback without
// any screen.
QSize FirstWindowSize(const QWidget& window, QSize minimum, QSize fallback);
void CentreOnScreen(QWidget& window);
