#include "common/ui/widgets/bitmap_helpers.h"

#include <QImage>
#include <QPainter>

#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using BitmapHelpersTest = parvel_ui_test::QtTest;
using parvel_ui::ToColorRef;

constexpr COLORREF kKey = 0xFF00FF;

QPixmap Solid(int w, int h, const QColor& colour) {
  QPixmap pixmap(w, h);
  pixmap.fill(colour);
  return pixmap;
}

QImage DrawOnBlue(const QPixmap& bitmap) {
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(QColor(0, 0, 255));
  QPainter painter(&target);
  DrawTransparentBitmap(painter, bitmap, 2, 3, kKey);
  painter.end();
  return target;
}

TEST_F(BitmapHelpersTest, SizeIsThePixmapSize) {
  EXPECT_EQ(GetBitmapSize(Solid(7, 3, Qt::green)), QSize(7, 3));
  EXPECT_EQ(GetBitmapSize(QPixmap()), QSize(0, 0));
}

TEST_F(BitmapHelpersTest, OnlyKeyColouredPixelsLeaveTheDestination) {
  // No key pixel: the whole rectangle is covered.
  QImage image = DrawOnBlue(Solid(4, 4, Qt::green));
  for (int y = 3; y < 7; ++y)
    for (int x = 2; x < 6; ++x) EXPECT_EQ(ToColorRef(image.pixelColor(x, y)), RGB(0, 255, 0));
  EXPECT_EQ(ToColorRef(image.pixelColor(1, 3)), RGB(0, 0, 255));

  // Every pixel of the key colour: nothing changes.
  image = DrawOnBlue(Solid(4, 4, QColor(255, 0, 255)));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(ToColorRef(image.pixelColor(x, y)), RGB(0, 0, 255));

  // Mixed: the key pixel shows the destination, its neighbour the bitmap.
  QImage mixed(2, 1, QImage::Format_RGB32);
  mixed.setPixelColor(0, 0, QColor(255, 0, 255));
  mixed.setPixelColor(1, 0, QColor(255, 255, 0));
  image = DrawOnBlue(QPixmap::fromImage(mixed));
  EXPECT_EQ(ToColorRef(image.pixelColor(2, 3)), RGB(0, 0, 255));
  EXPECT_EQ(ToColorRef(image.pixelColor(3, 3)), RGB(255, 255, 0));
}

TEST_F(BitmapHelpersTest, EmbossedBitmapIgnoresTheKeyColour) {
  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixelColor(0, 0, QColor(255, 0, 255));    // key colour: still drawn
  source.setPixelColor(1, 0, QColor(255, 255, 255));  // white: left as face
  const QImage embossed =
      EmbossedBitmap(QPixmap::fromImage(source), RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)).toImage();
  EXPECT_EQ(ToColorRef(embossed.pixelColor(0, 0)), RGB(3, 3, 3));  // shadow in place
  EXPECT_EQ(ToColorRef(embossed.pixelColor(1, 1)), RGB(2, 2, 2));  // highlight one down and right
  EXPECT_EQ(ToColorRef(embossed.pixelColor(1, 0)), RGB(1, 1, 1));
}

}  // namespace
