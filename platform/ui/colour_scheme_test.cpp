/*
 * Checks which scheme each of several selection colours is mapped to.
 */
#include "platform/ui/colour_scheme.h"

#include <gtest/gtest.h>

namespace parvel_ui {
namespace {

// The olive sample has a saturation and a hue of about 76 each, so it passes the grey limit of 48
// and falls between 50 and 180; the purple's hue of about 287 lies beyond blue's end at 260.
TEST(ColourSchemeTest, SelectionColourDecidesTheScheme) {
  const struct {
    QColor highlight;
    ColourScheme expected;
  } cases[] = {
      {QColor(0x30, 0x8C, 0xC6), kSchemeBlue},  // Fusion's selection colour
      {QColor(0x31, 0x6A, 0xC5), kSchemeBlue},    {QColor(0x93, 0xA0, 0x70), kSchemeOlive},
      {QColor(0x80, 0x80, 0x80), kSchemeSilver},                                               // grey
      {QColor(0xB2, 0xB4, 0xBF), kSchemeSilver},  {QColor(0xE0, 0x20, 0x20), kSchemeUnknown},  // red
      {QColor(0xA0, 0x30, 0xC0), kSchemeUnknown},                                              // purple
  };
  for (const auto& c : cases) EXPECT_EQ(ColourSchemeOf(c.highlight), c.expected) << c.highlight.name().toStdString();
}

}  // namespace
}  // namespace parvel_ui
