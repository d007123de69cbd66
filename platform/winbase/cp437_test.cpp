/*
 * Takes names from code page 437 to UTF-8 and back, then offers a character that the page lacks.
 */
#include "platform/winbase/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, DecodesAndEncodesTheHighHalf) {
  const struct {
    const char* cp437;
    const char* utf8;
  } cases[] = {
      {"readme.txt", "readme.txt"},
      {"M\x81nchen", "M\xC3\xBCnchen"},  // 0x81 u with diaeresis
      {"\x80\x9E\xE1\xFF", "\xC3\x87\xE2\x82\xA7\xC3\x9F\xC2\xA0"},
      {"box\xC9\xCD\xBB", "box\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
    std::string back;
    ASSERT_TRUE(Utf8ToCp437(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.cp437);
  }
}

TEST(Cp437, RefusesCharactersOutsideTheCodePage) {
  std::string out;
  // Only the result is checked, since out may hold part of the name after a refusal.
  EXPECT_FALSE(Utf8ToCp437("\xE6\x97\xA5.txt", out));  // CJK
}
