/*
 * Checks the theme at two levels: the dot and question-mark positions as plain point lists, and
 * the painted result in small images held in memory. The painting tests make a theme from a
 * PaintManager and an information button id of their own. They end the painter before they read
 * single pixels back.
 */
#include "common/ui/looks/skin_docking_theme.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

TEST(SkinDockingTheme, SplitterDotsAndTheQuestionMark) {
  const std::vector<QPoint> dots = CSkinDockingTheme::SplitterDots(12);
  EXPECT_EQ(dots, (std::vector<QPoint>{{2, 3}, {6, 3}, {10, 3}}));
  // A length of 2 covers x = 0 and 1, so the first corner at x = 2 has no room.
  EXPECT_TRUE(CSkinDockingTheme::SplitterDots(2).empty());
  const std::vector<QPoint> mark = CSkinDockingTheme::QuestionMarkPoints(10, 10);
  EXPECT_EQ(mark.front(), QPoint(9, 8));
  EXPECT_EQ(mark.back(), QPoint(11, 13));
}

class SkinDockingLooks : public parvel_ui_test::QtTest {};

TEST_F(SkinDockingLooks, SplitterAndInfoButtonAreDrawnInEveryState) {
  parvel_ui::PaintManager colours;
  CSkinDockingTheme theme(colours, 160);
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  theme.DrawSplitter(painter, QRect(0, 0, 16, 6), true);
  painter.end();
  EXPECT_EQ(parvel_ui::ToColorRef(image.pixelColor(0, 0)), colours.Entry(51));
  // The first light corner is (2, 3), so (3, 4) lies in its square, and (1, 2) is the dark corner
  // one up and to the left.
  EXPECT_EQ(parvel_ui::ToColorRef(image.pixelColor(3, 4)), colours.Entry(parvel_ui::kEntryHighlightWhite));
  EXPECT_EQ(parvel_ui::ToColorRef(image.pixelColor(1, 2)), colours.Entry(38));

  for (const auto& [pressed, hot] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    QImage button(16, 16, QImage::Format_RGB32);
    button.fill(Qt::white);
    QPainter p(&button);
    QColor glyph;
    theme.DrawCaptionButton(p, button.rect(), 160, pressed, hot, &glyph);
    p.end();
    // The dot under the question mark: centre (7, 7), x = centre - 1, dot at (x + 1, centre + 3).
    EXPECT_EQ(button.pixelColor(7, 10), QColor(Qt::black)) << pressed << hot;
  }
}

TEST_F(SkinDockingLooks, OnlyTheInformationButtonCarriesTheMark) {
  parvel_ui::PaintManager colours;
  // With 160 as the information button, the default id 4217 counts as an ordinary one and pixel
  // (7, 10) must stay white.
  CSkinDockingTheme theme(colours, 160);
  QImage button(16, 16, QImage::Format_RGB32);
  button.fill(Qt::white);
  QPainter p(&button);
  QColor glyph;
  theme.DrawCaptionButton(p, button.rect(), CSkinDockingTheme::kInfoButtonId, false, false, &glyph);
  p.end();
  EXPECT_EQ(button.pixelColor(7, 10), QColor(Qt::white));
}

}  // namespace
