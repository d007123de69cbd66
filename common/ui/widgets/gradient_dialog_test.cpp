/*
 * Tests the gradient dialogs and the pane from outside: it writes a theme to the profile, shows a
 * widget and compares grabbed pixels, sizes or stored text. The order inside a test matters,
 * because a dialog reads its theme and fixes its smallest size at the first show and writes its
 * placement when destroyed. The setting is therefore written and the size chosen before show(),
 * and stored placements are read after the dialog's scope has ended.
 */
#include "common/ui/widgets/gradient_dialog.h"

#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

#include "common/ui/widgets/client_drag.h"
#include "common/ui/widgets/resize_form_view_gradient.h"
#include "common/ui/widgets/resize_gradient_dialog.h"
#include "common/ui/widgets/window_placement.h"
#include "platform/ui/colour_scheme.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using GradientDialogTest = parvel_ui_test::QtTest;
using parvel_ui::GetSysColour;
using parvel_ui::SysColour;
using parvel_ui::ToColorRef;

// Compares channel by channel, so a small error in one byte cannot look like a large difference of
// the whole number.
void ExpectNear(COLORREF actual, COLORREF expected, int tolerance, const std::string& where) {
  EXPECT_LE(std::abs(GetRValue(actual) - GetRValue(expected)), tolerance) << where;
  EXPECT_LE(std::abs(GetGValue(actual) - GetGValue(expected)), tolerance) << where;
  EXPECT_LE(std::abs(GetBValue(actual) - GetBValue(expected)), tolerance) << where;
}

void ExpectGradient(QWidget& widget, COLORREF top, COLORREF bottom, const std::string& where) {
  // grab() renders the widget itself, so this also works for one that was never shown.
  const QImage shot = widget.grab().toImage();
  // The first and last rows lie near the ends of the gradient but need not hit the exact end
  // colours, hence the tolerance of 2.
  ExpectNear(ToColorRef(shot.pixelColor(shot.width() / 2, 0)), top, 2, where + " top");
  ExpectNear(ToColorRef(shot.pixelColor(shot.width() / 2, shot.height() - 1)), bottom, 2, where + " bottom");
}

TEST_F(GradientDialogTest, PaintsEveryThemesGradientTopToBottom) {
  const COLORREF face = GetSysColour(SysColour::BtnFace);
  const ThemeColours desktop = SchemeColours(parvel_ui::CurrentColourScheme());
  const ThemeColours blended = ComputeThemeColours(5, 0, face, GetSysColour(SysColour::Window));
  const struct {
    int theme;
    // A COLORREF keeps red in the lowest byte: 0xFEECDD is red 0xDD, green 0xEC and blue 0xFE.
    COLORREF top, bottom;
  } cases[] = {
      {0, desktop.start, desktop.end},  {1, 0xE7F2F3, 0x98C6BE}, {2, 0xFEECDD, 0xC97A4A},
      {3, 0xF4EEEE, 0xC3B0B1},          {4, face, face},         {5, blended.start, face},
      {77, desktop.start, desktop.end},  // damaged setting: theme 0
  };
  for (const auto& c : cases) {
    // Must come before the dialogs of this round are shown, as they read the theme then.
    ASSERT_TRUE(kThemeSetting.Write(parvel_ui::ProfileKey(), c.theme));
    CParvelOstrelGradientDlg dialog(100, nullptr);
    dialog.resize(240, 300);
    dialog.show();
    ExpectGradient(dialog, c.top, c.bottom, "theme " + std::to_string(c.theme));
    // The resizable class has to paint the same colours for the same setting.
    CParvelOstrelResizeGradientDlg resizable(101, nullptr);
    resizable.resize(240, 300);
    resizable.show();
    ExpectGradient(resizable, c.top, c.bottom, "resizable theme " + std::to_string(c.theme));
  }
}

TEST_F(GradientDialogTest, ThemeChangeReachesAnOpenDialogWithTheNextPaletteChange) {
  ASSERT_TRUE(kThemeSetting.Write(parvel_ui::ProfileKey(), 2));
  CParvelOstrelGradientDlg dialog(100, nullptr);
  dialog.resize(200, 200);
  dialog.show();
  EXPECT_EQ(dialog.Background().Colours().start, 0xFEECDDu);
  ASSERT_TRUE(kThemeSetting.Write(parvel_ui::ProfileKey(), 3));
  // Writing the setting alone does not touch an open dialog.
  EXPECT_EQ(dialog.Background().Colours().start, 0xFEECDDu);
  // A new palette sends PaletteChange, which makes the dialog read the setting again.
  dialog.setPalette(QPalette(QColor(0x80, 0x80, 0x80)));
  EXPECT_EQ(dialog.Background().ThemeNumber(), 3);
  EXPECT_EQ(dialog.Background().Colours().start, 0xF4EEEEu);
}

TEST_F(GradientDialogTest, PanesIgnoreTheThemeSetting) {
  // Theme 4 would paint a flat face colour in a dialog, so the desktop pair in the pane shows that
  // the setting was not used.
  ASSERT_TRUE(kThemeSetting.Write(parvel_ui::ProfileKey(), 4));
  CQuorlixOstrelResizeFormViewGradient pane;
  pane.resize(150, 400);
  const ThemeColours desktop = SchemeColours(parvel_ui::CurrentColourScheme());
  ExpectGradient(pane, desktop.start, desktop.end, "pane");
  EXPECT_EQ(pane.TemplateId(), 3100);
}

TEST_F(GradientDialogTest, FirstSizeIsTheSmallest) {
  CParvelOstrelGradientDlg fixed(100, nullptr);
  fixed.resize(260, 180);
  fixed.show();
  EXPECT_EQ(fixed.minimumSize(), QSize(260, 180));
  // Equal minimum and maximum mean that the user cannot resize it.
  EXPECT_EQ(fixed.maximumSize(), QSize(260, 180));

  CParvelOstrelGradientDlg growing(100, nullptr);
  growing.SetResizable(true);
  growing.resize(260, 180);
  growing.show();
  EXPECT_EQ(growing.minimumSize(), QSize(260, 180));
  growing.resize(400, 300);
  EXPECT_EQ(growing.size(), QSize(400, 300));
  // Qt raises a size below the minimum to it, so the dialog returns to 260 by 180.
  growing.resize(100, 100);
  EXPECT_EQ(growing.size(), QSize(260, 180));

  CParvelOstrelResizeGradientDlg resizable(100, nullptr);
  resizable.resize(300, 200);
  resizable.show();
  EXPECT_EQ(resizable.minimumSize(), QSize(300, 200));
  EXPECT_TRUE(resizable.isSizeGripEnabled());
}

// Grows while it fills its controls; Qt centres it at its final size.
class GrowingDialog : public CParvelOstrelGradientDlg {
 public:
  explicit GrowingDialog(QWidget* parent) : CParvelOstrelGradientDlg(100, parent) {}

 protected:
  void OnInitDialog() override {
    // Resizes before the base call, which freezes the size. The other way round, the dialog would
    // stay at the 200 by 100 it was given before the show.
    resize(500, 300);
    CParvelOstrelGradientDlg::OnInitDialog();
  }
};

TEST_F(GradientDialogTest, OpensCentredOnItsParent) {
  QWidget parent;
  parent.setGeometry(100, 120, 700, 500);
  parent.show();
  GrowingDialog dialog(&parent);
  dialog.resize(200, 100);
  dialog.show();
  const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
  // Centring at the old size and growing afterwards would put the centre about 150 and 100 pixels
  // off, far beyond this limit.
  EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST_F(GradientDialogTest, PlacementIsLeftUnderTheTemplatesSectionWhenTheDialogGoes) {
  // The section is the template id in hexadecimal: 4471 is 0x1177.
  EXPECT_EQ(PlacementSection(4471), "1177");
  EXPECT_EQ(PlacementSection(0), "0");
  // The number in the value name is decimal, padded to four digits.
  EXPECT_EQ(PlacementValueName(96), "WP0096");
  EXPECT_EQ(PlacementValueName(120), "WP0120");
  WindowPlacementRecord record;
  record.top = 10;
  record.left = 20;
  record.bottom = 110;
  record.right = 220;
  // The last four numbers are top, left, bottom and right, in that order; the fields not set above
  // show their defaults.
  EXPECT_EQ(PlacementText(record), "44;0;1;-1;-1;-1;-1;10;20;110;220");

  {
    auto dialog = std::make_unique<CParvelOstrelGradientDlg>(4471, nullptr);
    dialog->resize(200, 100);
    dialog->show();
    dialog->move(30, 40);
    // Hiding does not cancel the saving; having been shown once is enough.
    dialog->hide();
  }
  const std::string text = parvel_ui::GetProfileString("1177", "WP0096");
  EXPECT_FALSE(text.empty());
  // Ten separators make eleven numbers, as in the record above.
  EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 10) << text;
  EXPECT_EQ(text.substr(0, 7), "44;0;1;") << text;

  // A dialog that never opened has no placement to keep, and resizable dialogs keep none.
  { CParvelOstrelGradientDlg never(0x1234, nullptr); }
  // Getting the fallback back shows that nothing was stored under 0x1234.
  EXPECT_EQ(parvel_ui::GetProfileString("1234", "WP0096", "none"), "none");
  {
    CParvelOstrelResizeGradientDlg resizable(0x1235, nullptr);
    resizable.show();
  }
  EXPECT_EQ(parvel_ui::GetProfileString("1235", "WP0096", "none"), "none");
}

// Shift, Control or a second mouse button prevents the drag, while Alt does not.
TEST_F(GradientDialogTest, OnlyTheLeftButtonAloneDrags) {
  const struct {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    bool drags;
  } cases[] = {
      {Qt::LeftButton, Qt::NoModifier, true},
      {Qt::LeftButton, Qt::AltModifier, true},
      {Qt::LeftButton, Qt::ShiftModifier, false},
      {Qt::LeftButton, Qt::ControlModifier, false},
      {Qt::LeftButton | Qt::RightButton, Qt::NoModifier, false},
      {Qt::RightButton, Qt::NoModifier, false},
      {Qt::NoButton, Qt::NoModifier, false},
  };
  for (const auto& c : cases) EXPECT_EQ(StartsClientDrag(c.buttons, c.modifiers), c.drags);
}

TEST_F(GradientDialogTest, FooterIsEngravedLeftOfTheOkButton) {
  // Theme 4 is a flat face colour, so the pixel behind the footer has a known value.
  ASSERT_TRUE(kThemeSetting.Write(parvel_ui::ProfileKey(), 4));
  CParvelOstrelGradientDlg dialog(100, nullptr);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addStretch();
  auto* ok = new QPushButton("OK");
  layout->addWidget(ok, 0, Qt::AlignRight);
  dialog.SetFooterAnchor(ok);
  dialog.CreateDialogFont("DejaVu Sans", 23, 700, true, false);
  EXPECT_TRUE(dialog.DialogFont().bold());
  EXPECT_TRUE(dialog.DialogFont().italic());
  EXPECT_EQ(dialog.DialogFont().pixelSize(), 23);
  dialog.resize(400, 120);
  dialog.show();

  // Taken before the text is set, as the reference for pixels that must not change.
  const QImage plain = dialog.grab().toImage();
  dialog.m_footerText = QString(40, QChar(0x2588));  // full blocks: the text covers its rectangle
  dialog.update();
  const QImage footer = dialog.grab().toImage();
  const QRect okRect(ok->mapTo(&dialog, QPoint(0, 0)), ok->size());
  // The footer starts at x 20, so x 40 in the row of the button lies well inside it.
  const QPoint inside(40, okRect.center().y());
  EXPECT_EQ(ToColorRef(plain.pixelColor(inside)), GetSysColour(SysColour::BtnFace));
  // The shadow colour is drawn last and covers the highlight copy inside the blocks.
  EXPECT_EQ(ToColorRef(footer.pixelColor(inside)), GetSysColour(SysColour::BtnShadow));
  // Nothing is drawn over the OK button or above its row.
  EXPECT_EQ(footer.pixelColor(okRect.center()), plain.pixelColor(okRect.center()));
  EXPECT_EQ(footer.pixelColor(40, 10), plain.pixelColor(40, 10));
}

}  // namespace
