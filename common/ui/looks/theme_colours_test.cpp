/*
 * Runs ComputeThemeColours over a table of theme and scheme numbers, in range and out of it, and
 * checks SchemeColours by itself; the face and window colours differ in each channel, so a
 * mixed-up channel or argument changes the expected blend.
 */
#include "common/ui/looks/theme_colours.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kFace = RGB(16, 128, 240);
constexpr COLORREF kWindow = RGB(255, 0, 64);
constexpr COLORREF kEarlierThird = 0x123456;

TEST(ThemeColoursTest, EachThemeGivesItsPair) {
  const struct {
    int theme;
    int scheme;
    COLORREF start, end, third;
  } cases[] = {
      {0, 1, 0xFEECDD, 0xC97A4A, kEarlierThird},  // follows a blue desktop
      {0, 3, 0xF4EEEE, 0xC3B0B1, kEarlierThird},  // silver
      {0, 2, 0xE7F2F3, 0x98C6BE, kEarlierThird},  // olive
      {0, 0, 0xE7F2F3, 0x98C6BE, kEarlierThird},  // any other answer is olive
      {1, 1, 0xE7F2F3, 0x98C6BE, kEarlierThird},
      {2, 3, 0xFEECDD, 0xC97A4A, kEarlierThird},
      {3, 1, 0xF4EEEE, 0xC3B0B1, kEarlierThird},
      {4, 1, kFace, kFace, kFace},
      {5, 1, RGB(136, 64, 152), kFace, RGB(206, 26, 100)},
      // A damaged setting paints theme 0, never leftover colours.
      {6, 1, 0xFEECDD, 0xC97A4A, kEarlierThird},
      {-1, 2, 0xE7F2F3, 0x98C6BE, kEarlierThird},
      {1000, 3, 0xF4EEEE, 0xC3B0B1, kEarlierThird},
  };
  for (const auto& c : cases) {
    // The earlier start and end, 1 and 2, match no expected colour, so a theme that failed to
    // replace them would show; only the third may survive.
    const ThemeColours colours = ComputeThemeColours(c.theme, c.scheme, kFace, kWindow, {1, 2, kEarlierThird});
    EXPECT_EQ(colours.start, c.start) << c.theme << "/" << c.scheme;
    EXPECT_EQ(colours.end, c.end) << c.theme << "/" << c.scheme;
    EXPECT_EQ(colours.third, c.third) << c.theme << "/" << c.scheme;
  }
}

TEST(ThemeColoursTest, PanesFollowTheDesktopSchemeOnly) {
  EXPECT_EQ(SchemeColours(1).start, 0xFEECDDu);
  EXPECT_EQ(SchemeColours(3).end, 0xC3B0B1u);
  // 7 has no case, so it gets olive just as 2 does.
  EXPECT_EQ(SchemeColours(7).start, 0xE7F2F3u);
}

}  // namespace
