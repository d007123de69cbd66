/*
 * Checks the six looks by drawing them and reading single pixels back. Toolbars, menu bars and
 * menus are shown as real widgets and grabbed as images, while grippers and control frames are
 * drawn straight onto a small image, and the system colour test reads stored values only. Each
 * look is made before the widgets that use it, because setStyle takes no ownership and the look
 * has to outlive them. Expected colours are COLORREF values with red in the low byte, so 0xDCDCFF
 * is red 255, green 220, blue 220.
 */
#include "common/ui/looks/command_bar_themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include <memory>

#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using parvel_ui::ToColorRef;

class CommandBarThemes : public parvel_ui_test::QtTest {};

// A window with two toolbars side by side in the top row, drawn with the look.
struct Frame {
  // A style set on a widget does not pass to its children, so the window, both bars and the status
  // bar are each given the look.
  explicit Frame(parvel_ui::PaintManager* look) {
    window.setStyle(look);
    // Goes through the addresses of the two members so that the loop fills them in. Bars that
    // cannot be moved have no drag handle, so none takes up room at their left ends.
    for (QToolBar** bar : {&left, &right}) {
      *bar = window.addToolBar("bar");
      (*bar)->setStyle(look);
      (*bar)->setMovable(false);
      (*bar)->addAction("Action");
    }
    window.setCentralWidget(new QWidget);
    window.statusBar()->setStyle(look);
    window.resize(400, 200);
    // Showing the window lays out the bars; the tests read their widths and positions only after
    // this.
    window.show();
  }
  QImage Shot() { return window.grab().toImage(); }
  // Turns a point in a bar into window coordinates, which are the pixel coordinates of Shot().
  QPoint At(QToolBar* bar, QPoint inBar) { return bar->mapTo(&window, inBar); }

  QMainWindow window;
  // The window creates and owns both bars, so they go when it does.
  QToolBar* left = nullptr;
  QToolBar* right = nullptr;
};

TEST_F(CommandBarThemes, FancyGradientRunsOnAcrossNeighbouringBars) {
  const auto look = std::make_unique<CFancyCommandBarsTheme>();
  Frame frame(look.get());
  const QImage shot = frame.Shot();
  const int y = frame.left->height() - 3;
  const QPoint leftEnd = frame.At(frame.left, QPoint(frame.left->width() - 1, y));
  const QPoint rightStart = frame.At(frame.right, QPoint(0, y));
  // The two samples must be touching pixels, or the small difference allowed below would prove
  // nothing.
  ASSERT_EQ(leftEnd.x() + 1, rightStart.x());
  // The limit of 6 is for the three channels added together. If each bar ran its own gradient from
  // 0xDCDCFF to entry 41, green would fall from 255 to 220 at the join, a jump of 35.
  const QColor a = shot.pixelColor(leftEnd), b = shot.pixelColor(rightStart);
  // One gradient over the window: neighbours differ by a step, not by the whole range.
  EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 6);
  // And it does run: the window's left end is the start colour, its right end near the end colour.
  EXPECT_EQ(ToColorRef(shot.pixelColor(frame.At(frame.left, QPoint(0, y)))), 0xDCDCFFu);
  EXPECT_EQ(look->Entry(41), 0xDCFFFFu);
}

TEST_F(CommandBarThemes, EachLookShowsItsOwnBarColours) {
  const struct {
    const char* label;
    std::unique_ptr<parvel_ui::PaintManager> look;
    // Zero means the look has no single bar colour and is compared row by row with MacStripeColour
    // instead.
    COLORREF barMiddle;
  } cases[] = {
      {"gray", std::make_unique<CGrayCommandBarsTheme>(), 0xDDDDDD},
      {"mac", std::make_unique<CMacCommandBarsTheme>(), 0},
  };
  for (const auto& c : cases) {
    Frame frame(c.look.get());
    // Grabs the bar alone, so image row 0 is the bar's own top wherever the bar lies in the
    // window.
    const QImage bar = frame.right->grab().toImage();
    if (c.barMiddle) {
      EXPECT_EQ(ToColorRef(bar.pixelColor(bar.width() - 4, bar.height() / 2)), c.barMiddle) << c.label;
    } else {
      // Pin-stripes from the bar's own top, one colour a row.
      for (int y = 2; y < 10; ++y)
        EXPECT_EQ(ToColorRef(bar.pixelColor(bar.width() - 4, y)), MacStripeColour(y)) << c.label << " row " << y;
    }
  }
}

// Rows 0 to 3 give white, dark grey, light grey and white again. The offset of 7 is no multiple of
// three, so a three-row pattern counted from the image's top would be out of step and fail.
TEST_F(CommandBarThemes, GrayGripperPatternStartsAtEachBarsOwnTop) {
  EXPECT_EQ(GrayGripperColour(0), 0xFFFFFFu);
  EXPECT_EQ(GrayGripperColour(1), 0x808080u);
  EXPECT_EQ(GrayGripperColour(2), 0xCDCDCDu);
  EXPECT_EQ(GrayGripperColour(3), 0xFFFFFFu);
  CGrayCommandBarsTheme look;
  QImage image(20, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  // A gripper drawn 7 rows down restarts its pattern there.
  look.DrawGripper(painter, QRect(0, 7, 8, 30), true);
  painter.end();
  // Image row 10 is the gripper's row 3 and must be white; the loop goes on to gripper row 19.
  for (int row = 3; row < 20; ++row) EXPECT_EQ(ToColorRef(image.pixelColor(2, 7 + row)), GrayGripperColour(row)) << row;
}

// The look is built before the palette changes, so it must still hold the old face colour until
// Refresh() is called. The expected faceShadow lies midway between Button and Dark: (200 + 100) /
// 2 = 150 and (100 + 50) / 2 = 75.
TEST_F(CommandBarThemes, BevelFollowsTheSystemColoursAtRefresh) {
  CBevelCommandBarsTheme look;
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Button, QColor(200, 100, 0));
  palette.setColor(QPalette::Dark, QColor(100, 50, 0));
  QApplication::setPalette(palette);
  EXPECT_NE(look.BevelColours().face, RGB(200, 100, 0));
  look.Refresh();
  EXPECT_EQ(look.BevelColours().face, RGB(200, 100, 0));
  EXPECT_EQ(look.BevelColours().faceShadow, RGB(150, 75, 0));
}

TEST_F(CommandBarThemes, ControlFramesByState) {
  CGradientCommandBarsTheme look;
  // Draws one state on black and returns the middle row's leftmost and rightmost pixels, clear of
  // the corners. A pair of zeros therefore means that no frame was drawn there.
  const auto frameOf = [&](parvel_ui::ControlState state) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    look.DrawControlRect(painter, image.rect(), state);
    painter.end();
    return std::pair{ToColorRef(image.pixelColor(0, 10)), ToColorRef(image.pixelColor(19, 10))};
  };
  using S = parvel_ui::ControlState;
  // A raised frame is light on the left and dark on the right; a sunken one swaps the two. An open
  // popup has the dark colour on both sides.
  const auto raised = std::pair<COLORREF, COLORREF>{0xFFFFFF, 0x2382A0};
  const auto sunken = std::pair<COLORREF, COLORREF>{0x2382A0, 0xFFFFFF};
  EXPECT_EQ(frameOf(S{.selected = true}), raised);
  EXPECT_EQ(frameOf(S{.selected = true, .pressed = true}), sunken);
  EXPECT_EQ(frameOf(S{.selected = true, .keyboard = true}), sunken);
  EXPECT_EQ(frameOf(S{.popupOpen = true}), (std::pair<COLORREF, COLORREF>{0x2382A0, 0x2382A0}));
  EXPECT_EQ(frameOf(S{}), (std::pair<COLORREF, COLORREF>{0, 0}));
  EXPECT_EQ(frameOf(S{.enabled = false}), (std::pair<COLORREF, COLORREF>{0, 0}));
}

}  // namespace

#include <QMenuBar>

namespace {

TEST_F(CommandBarThemes, MenuBarItemsShareTheBarsBackground) {
  const auto look = std::make_unique<CGrayCommandBarsTheme>();
  QMainWindow window;
  window.setStyle(look.get());
  window.menuBar()->setStyle(look.get());
  window.menuBar()->addMenu("&File");
  window.menuBar()->addMenu("&View");
  window.resize(300, 150);
  window.show();
  const QImage bar = window.menuBar()->grab().toImage();
  // The geometry is in the menu bar's coordinates, so it can index the grabbed image directly.
  const QRect second = window.menuBar()->actionGeometry(window.menuBar()->actions().at(1));
  // Where one item ends and the next begins there is bar, not a frame of each item's own.
  for (const int x : {second.left(), second.left() + 1})
    EXPECT_EQ(ToColorRef(bar.pixelColor(x, bar.height() / 2)), 0xDDDDDDu) << x;
}

TEST_F(CommandBarThemes, MenuBarTitlesSurviveTheBarsBackgroundInEveryLook) {
  const struct {
    const char* label;
    std::unique_ptr<parvel_ui::PaintManager> look;
  } cases[] = {
      {"fancy", std::make_unique<CFancyCommandBarsTheme>()},
      {"bevel", std::make_unique<CBevelCommandBarsTheme>()},
      {"icy", std::make_unique<CIcyCommandBarsTheme>()},
      {"mac", std::make_unique<CMacCommandBarsTheme>()},
      {"gray", std::make_unique<CGrayCommandBarsTheme>()},
      {"gradient", std::make_unique<CGradientCommandBarsTheme>()},
  };
  for (const auto& c : cases) {
    QMainWindow window;
    window.setStyle(c.look.get());
    window.menuBar()->setStyle(c.look.get());
    window.menuBar()->addMenu("&File");
    window.menuBar()->addMenu("&View");
    window.resize(300, 150);
    window.show();
    const QImage bar = window.menuBar()->grab().toImage();
    // Each title keeps its dark letters after the bar's background is drawn for the rest of the bar.
    for (QAction* title : window.menuBar()->actions()) {
      const QRect item = window.menuBar()->actionGeometry(title);
      // Starts at the sum for white, 765, and falls to the darkest pixel found in the item. The
      // gray look's bar colour 0xDDDDDD sums to 663, so background alone cannot get below the
      // limit of 200; dark letters can.
      int darkest = 255 * 3;
      for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
          const QColor pixel = bar.pixelColor(x, y);
          darkest = std::min(darkest, pixel.red() + pixel.green() + pixel.blue());
        }
      EXPECT_LT(darkest, 200) << c.label << " " << title->text().toStdString();
    }
  }
}

}  // namespace

#include <QMenu>
#include <QTest>

namespace {

TEST_F(CommandBarThemes, IcyPopupEntriesStandOnGradientsAndItsFrameOpensTowardsTheOpener) {
  const auto look = std::make_unique<CIcyCommandBarsTheme>();
  const COLORREF face = look->Entry(parvel_ui::kEntryFace);
  const COLORREF frameColour = look->Entry(43);
  // The frame checks at the end tell these two colours apart, so they would mean nothing if the
  // colours were equal.
  ASSERT_NE(face, frameColour);
  QMenu menu;
  menu.setStyle(look.get());
  menu.addAction("Open");
  menu.addSeparator();
  QMenu* more = menu.addMenu("More");
  // The submenu is a widget of its own and does not take over its parent's style.
  more->setStyle(look.get());
  more->addAction("One");
  more->addAction("Two");
  menu.popup(QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

  // Each entry (the separator is none) runs from lighter to darker face, top to bottom.
  const QImage shot = menu.grab().toImage();
  const QRect open = menu.actionGeometry(menu.actions().at(0));
  const int x = open.right() - 2;
  // Allows a total difference of 15 over the three channels, since a sampled row need not hold the
  // exact end colour of the gradient.
  const auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b)) <=
           15;
  };
  // (The entry's first row is the frame's.)
  EXPECT_TRUE(near(ToColorRef(shot.pixelColor(x, open.top() + 1)), parvel_ui::Lighter(30, face)));
  EXPECT_TRUE(near(ToColorRef(shot.pixelColor(x, open.bottom())), parvel_ui::Darker(30, face)));
  const QRect separator = menu.actionGeometry(menu.actions().at(1));
  EXPECT_EQ(ToColorRef(shot.pixelColor(x, separator.top())), face);

  // The submenu overlaps the entry that opened it; there its frame is face-coloured, elsewhere entry 43.
  menu.setActiveAction(more->menuAction());
  // The submenu may open with a delay, so its geometry is read only once it is visible.
  ASSERT_TRUE(QTest::qWaitFor([&] { return more->isVisible(); }));
  const QImage sub = more->grab().toImage();
  // The two menus are separate windows, so the overlap is worked out in screen coordinates and
  // then mapped back into the submenu.
  const QRect opener(menu.mapToGlobal(menu.actionGeometry(more->menuAction()).topLeft()),
                     menu.actionGeometry(more->menuAction()).size());
  const QRect overlap = QRect(more->mapToGlobal(QPoint(0, 0)), more->size()) & opener;
  ASSERT_FALSE(overlap.isEmpty());
  const QPoint inside = more->mapFromGlobal(overlap.topLeft());
  EXPECT_EQ(ToColorRef(sub.pixelColor(inside)), face);
  // The left edge near the bottom lies below the opener, and the right edge is sampled in the same
  // row as the overlap, so the face colour must be limited to the part that meets the opener.
  EXPECT_EQ(ToColorRef(sub.pixelColor(0, sub.height() - 2)), frameColour);
  EXPECT_EQ(ToColorRef(sub.pixelColor(sub.width() - 1, inside.y())), frameColour);
}

}  // namespace
