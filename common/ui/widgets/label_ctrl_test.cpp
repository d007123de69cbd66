/*
 * Checks the two label controls through what can be read back: the font getter, the colours of
 * sampled pixels, and QLabel's wrap and alignment settings. The CLabelCtrl setters are called with
 * redraw off, because grab() paints the widget on demand. Pixels are sampled where no text can
 * interfere, so the colour tests do not depend on fonts.
 */
#include "common/ui/widgets/label_ctrl.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QPixmap>

#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using LabelCtrlTest = parvel_ui_test::QtTest;
using parvel_ui::ToColorRef;

TEST_F(LabelCtrlTest, FaceAndSizeGiveExactlyThatFontAndBoldRebuildsFromTheControlFont) {
  CLabelCtrl label("Label");
  QFont own = label.font();
  own.setFamily("DejaVu Sans");
  own.setPointSize(9);
  // This changes only the widget's font; the label's drawing font is still the copy taken at
  // construction, until a setter rebuilds it.
  label.setFont(own);

  label.SetFontNameAndSize("DejaVu Serif", 20, false);
  EXPECT_EQ(label.LabelFont().family(), "DejaVu Serif");
  EXPECT_EQ(label.LabelFont().pointSize(), 20);
  EXPECT_FALSE(label.LabelFont().bold());

  // The bold font comes from the control's own font: the face and size set before are gone.
  label.SetBold(true, false);
  EXPECT_EQ(label.LabelFont().family(), "DejaVu Sans");
  EXPECT_EQ(label.LabelFont().pointSize(), 9);
  EXPECT_TRUE(label.LabelFont().bold());

  // Without a face the control's font is resized; the bold flag still decides the weight.
  label.SetFontNameAndSize(QString(), 14, false);
  EXPECT_EQ(label.LabelFont().family(), "DejaVu Sans");
  EXPECT_EQ(label.LabelFont().pointSize(), 14);
  EXPECT_TRUE(label.LabelFont().bold());
}

TEST_F(LabelCtrlTest, PointSizesBecomeRoundedCharacterHeights) {
  // The expected heights scale with the screen's dpi, so the table holds for 96 only.
  if (QGuiApplication::primaryScreen()->logicalDotsPerInchY() != 96) GTEST_SKIP() << "the table is for 96 dpi";
  // For example, 10 points is 13.33 pixels and rounds to -13, while 72 points is exactly one inch,
  // -96.
  const struct { int points, height; } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {72, -96}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(PointSizeToHeight(c.points), c.height) << c.points;
}

TEST_F(LabelCtrlTest, PaintsItsBackgroundAndTheIconUntilTheIconIsCleared) {
  CLabelCtrl label;
  label.resize(80, 60);
  label.SetBackgroundColor(RGB(0, 0, 255), false);
  QPixmap red(64, 64);
  red.fill(Qt::red);
  label.SetIcon(QIcon(red), false);

  QImage shot = label.grab().toImage();
  // The first pixel lies in the middle of the 80 by 60 label, under the centred icon; the second
  // is in a corner the icon does not reach.
  EXPECT_EQ(ToColorRef(shot.pixelColor(40, 30)), RGB(255, 0, 0));
  EXPECT_EQ(ToColorRef(shot.pixelColor(2, 2)), RGB(0, 0, 255));

  label.SetIcon(QIcon(), false);
  shot = label.grab().toImage();
  // With the icon gone and the label's text empty, the middle shows the background fill.
  EXPECT_EQ(ToColorRef(shot.pixelColor(40, 30)), RGB(0, 0, 255));
}

TEST_F(LabelCtrlTest, TransparentStaticLeavesTheBackgroundToItsParent) {
  auto parent = parvel_ui_test::MakeBackdrop(QColor(0x20, 0xA0, 0x20), QSize(100, 40));
  // The empty text leaves no glyphs over the sampled pixel, so the parent's colour must come
  // through unchanged.
  CTransparentStatic label("", parent.get());
  label.setGeometry(0, 0, 100, 40);
  const QImage shot = parent->grab().toImage();
  EXPECT_EQ(ToColorRef(shot.pixelColor(50, 20)), RGB(0x20, 0xA0, 0x20));
}

TEST_F(LabelCtrlTest, TransparentStaticWrapsUnlessCentredOnOneLine) {
  // Style 0 has none of the bits that stop wrapping, so the flags include DT_WORDBREAK;
  // SS_CENTERIMAGE below turns it into a vertically centred single line.
  CTransparentStatic wrapping("one two three four five six seven eight nine ten");
  EXPECT_TRUE(wrapping.wordWrap());
  CTransparentStatic single("one line", nullptr, SS_CENTERIMAGE | SS_CENTER);
  EXPECT_FALSE(single.wordWrap());
  EXPECT_EQ(single.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

}  // namespace
