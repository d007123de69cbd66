/*
 * Checks the colour arithmetic against hand-worked channels, then the colour table against an
 * application palette, and last the pixels of a toolbar drawn in three base looks. The arithmetic
 * is plain functions; the other tests build paint managers on the Qt fixture.
 */
#include "platform/ui/paint_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>

#include <memory>

#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using namespace parvel_ui;

TEST(PaintManagerColours, DarkerAndLighterRoundAsTheKitDoes) {
  // Last row, darker: 1, 2 and 3 times 195 / 255 give 0.76, 1.53 and 2.29, so 1, 2, 2; lighter:
  // 60.76, 61.53 and 62.29, so 61, 62, 62.
  const struct {
    int k;
    COLORREF colour, darker, lighter;
  } cases[] = {
      {0, 0x808080, 0x808080, 0x808080},
      {255, 0x808080, 0x000000, 0xFFFFFF},
      // 200 * 225 / 255 = 176.47 -> 176; 200 + 55 * 30 / 255 = 206.47 -> 206; 10 * 225 / 255 = 8.8 -> 9.
      {30, RGB(200, 10, 255), RGB(176, 9, 225), RGB(206, 39, 255)},
      {60, RGB(1, 2, 3), RGB(1, 2, 2), RGB(61, 62, 62)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Darker(c.k, c.colour), c.darker) << c.k;
    EXPECT_EQ(Lighter(c.k, c.colour), c.lighter) << c.k;
  }
  // Halves are cut, not rounded: 255 and 0 meet at 127.5, which is expected as 127.
  EXPECT_EQ(Mix(RGB(0, 100, 255), RGB(10, 50, 0)), RGB(5, 75, 127));
}

class PaintManagerTest : public parvel_ui_test::QtTest {};

TEST_F(PaintManagerTest, TableFollowsThePaletteAndOverridesGoWithARefresh) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Button, QColor(0x40, 0x80, 0xC0));
  palette.setColor(QPalette::Highlight, QColor(0x10, 0x20, 0x30));
  // Set before the look is built, because the entries are read below without a Refresh.
  QApplication::setPalette(palette);
  PaintManager look(kLookFlat);
  EXPECT_EQ(look.Entry(kEntryFace), RGB(0x40, 0x80, 0xC0));
  EXPECT_EQ(look.Entry(kEntryHighlight), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(look.Entry(kEntryBlack), 0u);
  // The own entries are made from the system ones.
  EXPECT_EQ(look.Entry(51), look.Entry(kEntryFace));
  look.SetOverride(51, 0x123456);
  EXPECT_EQ(look.Entry(51), 0x123456u);
  look.Refresh();
  EXPECT_EQ(look.Entry(51), look.Entry(kEntryFace));
}

TEST_F(PaintManagerTest, EachBaseLookFillsItsBars) {
  for (const KitLook kind : {kLookFlat, kLookRaised, kLookGradient}) {
    // A widget does not own its style, so the look is declared before the window and outlives it.
    const auto look = std::make_unique<PaintManager>(kind);
    QMainWindow window;
    window.setStyle(look.get());
    QToolBar* bar = window.addToolBar("bar");
    // A style set on the window does not pass to its children, so the bar needs its own call.
    bar->setStyle(look.get());
    bar->addAction("One");
    window.resize(300, 120);
    window.show();
    const QImage shot = bar->grab().toImage();
    const QColor middle = shot.pixelColor(shot.width() - 4, shot.height() / 2);
    switch (kind) {
      case kLookFlat:
        EXPECT_EQ(middle, look->EntryColour(28));
        break;
      case kLookRaised:
        EXPECT_EQ(middle, look->EntryColour(kEntryFace));
        break;
      default: {
        // Top lighter than bottom: the gradient runs down the bar.
        EXPECT_GT(shot.pixelColor(shot.width() - 4, 1).lightness(),
                  shot.pixelColor(shot.width() - 4, shot.height() - 2).lightness());
      }
    }
  }
}

}  // namespace
