/*
 * Picks the gradient colours of a dialog theme: fixed pairs come from SchemeColours, themes 4 and
 * 5 are worked out from the system colours, and any other number follows the desktop scheme.
 */
#include "common/ui/looks/theme_colours.h"

#include <cstdint>

namespace {

// Channel by channel in integer arithmetic: (a * weightA + b * weightB + round) / total.
COLORREF Blend(COLORREF a, COLORREF b, int weightA, int weightB, int round, int total) {
  auto channel = [&](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>((x * weightA + y * weightB + round) / total);
  };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

}  // namespace

ThemeColours SchemeColours(int scheme) {
  switch (scheme) {
    case 1:
      return {0xFEECDD, 0xC97A4A, 0};  // blue
    case 3:
      return {0xF4EEEE, 0xC3B0B1, 0};  // silver
    default:
      return {0xE7F2F3, 0x98C6BE, 0};  // olive
  }
}

ThemeColours ComputeThemeColours(int theme, int scheme, COLORREF face, COLORREF window, const ThemeColours& previous) {
  // Starting from previous lets pair() replace start and end while the third colour passes
  // through.
  ThemeColours colours = previous;
  auto pair = [&](const ThemeColours& from) {
    colours.start = from.start;
    colours.end = from.end;
  };
  switch (theme) {
    case 1:
      // Scheme 2 has no case of its own and falls to olive.
      pair(SchemeColours(2));
      break;
    case 2:
      pair(SchemeColours(1));
      break;
    case 3:
      pair(SchemeColours(3));
      break;
    case 4:
      colours = {face, face, face};
      break;
    case 5:
      colours.start = Blend(face, window, 50, 50, 50, 100);
      colours.end = face;
      // Adding 500 before dividing by 1000 rounds to nearest: red 16 and 255 give (3280 + 202725 +
      // 500) / 1000 = 206.
      colours.third = Blend(face, window, 205, 795, 500, 1000);
      break;
    default:
      pair(SchemeColours(scheme));
      break;
  }
  return colours;
}
