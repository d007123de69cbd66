/*
 * Pins both mapping steps with tables: style bits to drawing flags, then drawing flags to Qt flags
 * and elide mode. Neither test draws anything, so the results do not depend on fonts. Flags are
 * compared for equality, so an extra bit fails a case just as a missing one does.
 */
#include "common/ui/widgets/static_styles.h"

#include <gtest/gtest.h>

namespace {

TEST(StaticStylesTest, StyleBitsMapToDrawingFlags) {
  // The three ellipsis styles all carry DT_WORD_ELLIPSIS, and the end and path styles add their
  // own flag to it. None of them wraps.
  const struct {
    std::uint32_t style;
    std::uint32_t flags;
  } cases[] = {
      {SS_LEFT, DT_WORDBREAK},
      {SS_RIGHT, DT_RIGHT | DT_WORDBREAK},
      {SS_CENTER, DT_CENTER | DT_WORDBREAK},
      {SS_CENTERIMAGE, DT_VCENTER | DT_SINGLELINE},
      {SS_NOPREFIX | SS_CENTER, DT_NOPREFIX | DT_CENTER | DT_WORDBREAK},
      {SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
      {SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
      {SS_WORDELLIPSIS, DT_WORD_ELLIPSIS},
      {0x000C, 0},  // a no-wrap static type keeps its lines
      {SS_RIGHT | SS_CENTERIMAGE | SS_ENDELLIPSIS,
       DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
  };
  // The failing style is printed in hex, to match the constants.
  for (const auto& c : cases) EXPECT_EQ(StaticStyleToDrawFlags(c.style), c.flags) << std::hex << c.style;
}

TEST(StaticStylesTest, DrawingFlagsMapToQtLayout) {
  // TextShowMnemonic is expected wherever DT_NOPREFIX is absent. The path ellipsis cuts in the
  // middle, even though its case carries the word ellipsis too.
  const struct {
    std::uint32_t flags;
    int qtFlags;
    Qt::TextElideMode elide;
  } cases[] = {
      {DT_WORDBREAK, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, Qt::ElideNone},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE,
       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, Qt::ElideNone},
      {DT_RIGHT | DT_NOPREFIX | DT_SINGLELINE, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, Qt::ElideNone},
      {DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignTop, Qt::ElideRight},
      {DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignTop, Qt::ElideMiddle},
      {DT_WORD_ELLIPSIS | DT_NOPREFIX, Qt::AlignLeft | Qt::AlignTop, Qt::ElideRight},
  };
  for (const auto& c : cases) {
    const QtTextLayout layout = DrawFlagsToQt(c.flags);
    EXPECT_EQ(layout.flags, c.qtFlags) << std::hex << c.flags;
    EXPECT_EQ(layout.elide, c.elide) << std::hex << c.flags;
  }
}

}  // namespace
