/*
 * Shows the real About box and checks it from outside: texts and links through the widgets' object
 * names, the logo through a grabbed picture of the dialog.
 */
#include "common/ui/dialogs/about_box.h"

#include <gtest/gtest.h>

#include "common/ui/widgets/image_button.h"
#include "common/utility/maker_links.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

class AboutBox : public parvel_ui_test::QtTest {};

TEST_F(AboutBox, FamilyLineByFlagLinksToTheProductPage) {
  for (const bool family : {true, false}) {
    CAboutBoxGenericModule box("Parvel Quendar v10", "help.chm", nullptr, family);
    // The texts and links are set while the dialog initialises, not in its constructor, so it has
    // to be shown before they are checked.
    box.show();
    EXPECT_EQ(box.FamilyLineShown(), family);
    EXPECT_EQ(box.findChild<CTransparentStatic*>("productTitle")->text(), "Parvel Quendar v10");
    EXPECT_EQ(box.findChild<CTransparentStatic*>("familyLine")->text(),
              "Part of Parvel Quendar Family of Products, Ver.10");
    for (const char* link : {"pageLink", "visitLink"}) {
      auto* button = box.findChild<CImageButton*>(link);
      EXPECT_EQ(button->ButtonType(), kImageButtonHyperlink) << link;
      EXPECT_EQ(button->Url(), QLatin1String(kMakerWebPage)) << link;
    }
    EXPECT_EQ(box.findChild<CImageButton*>("visitLink")->text(), "Click to visit product page");
  }
}

TEST_F(AboutBox, LogoLeavesItsWhiteToTheBackground) {
  CAboutBoxGenericModule box("Parvel Quendar v10", "", nullptr, true);
  box.show();
  const QImage shot = box.grab().toImage();
  const QWidget* spot = box.findChild<CTransparentStatic*>("productTitle");
  ASSERT_NE(spot, nullptr);
  // The logo's white corner shows the gradient under it, which is not pure white.
  const QImage logo = ParvelLogo().toImage();
  // The pixmap itself is opaque white here; the white is left out only when the dialog paints it.
  EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::white));
  bool sawNonWhite = false;
  // Looks at 400 pixels of the grabbed dialog, from (12, 12) to (31, 31); a single one that is not
  // pure white is enough.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) sawNonWhite |= shot.pixelColor(12 + x, 12 + y) != QColor(Qt::white);
  EXPECT_TRUE(sawNonWhite);
}

}  // namespace
