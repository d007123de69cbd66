#include "platform/winbase/guid.h"

#include <gtest/gtest.h>

TEST(Guid, ParsesAndPrintsTheBracedForm) {
  const auto id = Guid::Parse("{AFC67950-5873-4220-8590-7684A139B2AF}");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->data1, 0xAFC67950u);
  EXPECT_EQ(id->data2, 0x5873);
  EXPECT_EQ(id->data3, 0x4220);
  EXPECT_EQ(id->data4[0], 0x85);
  EXPECT_EQ(id->data4[7], 0xAF);
  EXPECT_EQ(id->ToString(), "{AFC67950-5873-4220-8590-7684A139B2AF}");
  // Lower case is accepted and printed upper case.
  EXPECT_EQ(Guid::Parse("{4051541b-241f-454c-8ace-434d7a21d031}")->ToString(),
            "{4051541B-241F-454C-8ACE-434D7A21D031}");
  EXPECT_EQ(IID_IUnknown.ToString(), "{00000000-0000-0000-C000-000000000046}");
}

TEST(Guid, RefusesMalformedText) {
  for (const char* text : {"", "AFC67950-5873-4220-8590-7684A139B2AF", "{AFC67950-5873-4220-8590-7684A139B2A}",
                           "{AFC67950_5873-4220-8590-7684A139B2AF}", "{AFC6795G-5873-4220-8590-7684A139B2AF}"})
    EXPECT_FALSE(Guid::Parse(text)) << text;
}
