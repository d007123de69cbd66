#include "common/ui/widgets/string_table.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, TheToolkitsTextsComeFirstAndAProgramsOwnReplaceThem) {
  EXPECT_EQ(CStringTable::Load(IDS_WARNING_BOX_CAPTION), QStringLiteral("Parvel Ostrel - Alert!"));
  EXPECT_TRUE(CStringTable::Load(9201).isEmpty());

  // Texts arrive as UTF-8; the last one added for an id wins, in one call or over several.
  CStringTable::Add({{9201,
                      "Gr\xC3\xBC\xC3\x9F"
                      "e"},
                     {9202, "first"},
                     {9202, "second"}});
  CStringTable::Add({{IDS_WARNING_BOX_CAPTION, "Careful"}});
  EXPECT_EQ(CStringTable::Load(9201), QStringLiteral("Gr\u00FC\u00DFe"));
  EXPECT_EQ(CStringTable::Load(9202), QStringLiteral("second"));
  EXPECT_EQ(CStringTable::Load(IDS_WARNING_BOX_CAPTION), QStringLiteral("Careful"));
  EXPECT_TRUE(CStringTable::Load(9203).isEmpty());
}

}  // namespace
