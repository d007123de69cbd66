/*
 * Draws pixmaps with one colour masked out, and builds an embossed picture by stamping every
 * non-white pixel twice.
 */
#include "common/ui/widgets/bitmap_helpers.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

#include "platform/ui/system_colours.h"

using parvel_ui::ToQColor;

QSize GetBitmapSize(const QPixmap& bitmap) { return bitmap.size(); }

void DrawTransparentBitmap(QPainter& painter, const QPixmap& bitmap, int x, int y, COLORREF transparent) {
  if (bitmap.isNull()) return;
  QPixmap masked = bitmap;
  // The mask goes on a copy, so the caller's pixmap stays as it was; pixels that match the colour
  // become transparent.
  masked.setMask(bitmap.createMaskFromColor(ToQColor(transparent), Qt::MaskInColor));
  painter.drawPixmap(x, y, masked);
}

QPixmap EmbossedBitmap(const QPixmap& bitmap, COLORREF face, COLORREF highlight, COLORREF shadow) {
  const QImage source = bitmap.toImage().convertToFormat(QImage::Format_RGB32);
  // One extra row and column make room for the highlight's offset.
  QImage result(source.width() + 1, source.height() + 1, QImage::Format_RGB32);
  result.fill(ToQColor(face));
  const QRgb white = qRgb(255, 255, 255);
  const QRgb light = ToQColor(highlight).rgb();
  const QRgb dark = ToQColor(shadow).rgb();
  // The highlight goes first so that the shadow wins where they overlap: with (0, 0) and (1, 1)
  // both non-white, (1, 1) ends up dark.
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 1 : 0;
    const QRgb ink = pass == 0 ? light : dark;
    for (int row = 0; row < source.height(); ++row) {
      const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(row));
      QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(row + shift));
      for (int column = 0; column < source.width(); ++column) {
        if ((line[column] & 0xFFFFFF) != (white & 0xFFFFFF)) out[column + shift] = ink;
      }
    }
  }
  return QPixmap::fromImage(result);
}
