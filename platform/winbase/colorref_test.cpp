/*
 * Packs three unlike channel values, so that a swapped pair would show in the result.
 */
#include "platform/winbase/colorref.h"

#include <gtest/gtest.h>

TEST(ColorRef, KeepsTheStoredByteOrder) {
  constexpr COLORREF olive = RGB(0x12, 0x34, 0x56);
  static_assert(olive == 0x00563412);
  EXPECT_EQ(GetRValue(olive), 0x12);
  EXPECT_EQ(GetGValue(olive), 0x34);
  EXPECT_EQ(GetBValue(olive), 0x56);
}
