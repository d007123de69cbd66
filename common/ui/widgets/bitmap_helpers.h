// Drawing of the dialogs' pictures: size, and drawing with one colour left transparent.
#pragma once

#include <QPixmap>
#include <QSize>

#include "platform/winbase/colorref.h"

class QPainter;

QSize GetBitmapSize(const QPixmap& bitmap);

// Draws the bitmap at (x, y); its pixels of the transparent colour leave the destination as it was.
void DrawTransparentBitmap(QPainter& painter, const QPixmap& bitmap, int x, int y, COLORREF transparent);

// The bitmap as the disabled look draws it: every pixel that is not white becomes highlight one pixel
// down and right, then shadow in place, over the face colour.
QPixmap EmbossedBitmap(const QPixmap& bitmap, COLORREF face, COLORREF highlight, COLORREF shadow);
