// The 255-band gradient fill of the button faces.
#pragma once

#include <Qt>

#include "platform/winbase/colorref.h"

class QPainter;
class QRect;

void FillFaceGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end, Qt::Orientation direction);
