/*
 * Pins the contrast scale at its ends and near the readable limit, then checks that a colour is
 * moved only when it has to be and no further than needed.
 */
#include "platform/ui/readable_colour.h"

#include <gtest/gtest.h>

namespace {

using parvel_ui::ContrastRatio;
using parvel_ui::ReadableOn;

TEST(ReadableColour, ContrastRunsFromOneToTwentyOne) {
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 0.01);
  // Just under the 4.5 limit, so this grey does not count as readable on white.
  EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.02);
  EXPECT_DOUBLE_EQ(ContrastRatio(Qt::red, Qt::red), 1.0);
}

TEST(ReadableColour, APaleColourIsDarkenedOnlyAsFarAsItMustBe) {
  const struct {
    QColor background, wanted;
    bool kept;
  } cases[] = {
      {Qt::white, QColor(0xBE, 0xBE, 0xBE), false},                 // the usual disabled grey on white
      {QColor(0xC8, 0xDC, 0xF0), QColor(0xA0, 0xA0, 0xA0), false},  // pale grey on light blue
      {Qt::white, QColor(0x30, 0x30, 0x30), true},
  };
  // For 0xBE (190) on white, step 6 gives 118.75 and a contrast of about 4.49, just short; step 7
  // gives 106.9 and about 5.3, and is returned.
  for (const auto& c : cases) {
    const QColor shown = ReadableOn(c.background, c.wanted, Qt::black);
    EXPECT_GE(ContrastRatio(shown, c.background), parvel_ui::kReadableContrast) << c.wanted.name().toStdString();
    EXPECT_EQ(shown == c.wanted, c.kept) << c.wanted.name().toStdString();
    if (!c.kept) {
      EXPECT_NE(shown, QColor(Qt::black)) << "still lighter than the text it stands beside";
    }
  }
  // A background no mix reads on gives the text colour itself.
  EXPECT_EQ(ReadableOn(Qt::black, Qt::black, Qt::black), QColor(Qt::black));
}

}  // namespace
