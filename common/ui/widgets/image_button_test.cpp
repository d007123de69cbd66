/*
 * Drives real CImageButton objects with Qt events and compares their state, or the pixels of a
 * grabbed image, with what each kind promises. Button() makes a parentless button of 120 by 28
 * pixels, and the coordinates in the split tests rely on that size. Links go to a UrlRecorder
 * registered as URL handler, which has to be removed again before the recorder leaves scope. Enter
 * and Leave stand in for a moving pointer.
 */
#include "common/ui/widgets/image_button.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QUrl>

#include <memory>

#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

// Receives the links the buttons open instead of the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // setUrlHandler finds this slot by the name "Open", so it has to remain a slot and keep its name
  // and QUrl parameter.
  void Open(const QUrl& url) { opened.append(url); }
};

namespace {

using ImageButtonTest = parvel_ui_test::QtTest;
using parvel_ui::GetSysColour;
using parvel_ui::SysColour;
using parvel_ui::ToColorRef;

std::unique_ptr<CImageButton> Button(int kind, const QString& text = "Button") {
  auto button = std::make_unique<CImageButton>(text, nullptr, kind);
  button->resize(120, 28);
  return button;
}

void Enter(QWidget& widget) {
  // Sent directly, so the handlers run without the window being shown or the real pointer moving.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&widget, &enter);
}

void Leave(QWidget& widget) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&widget, &leave);
}

// Two clicks tell the rules apart: toggles go to 1 and back to 0, a radio stays at 1, and kinds
// without a check state stay at 0.
TEST_F(ImageButtonTest, ClicksFollowEachKindsCheckRules) {
  const struct {
    int kind;
    int afterOne, afterTwo;
  } cases[] = {
      {kImageButtonToggle, 1, 0},     {kImageButtonHoverToggle, 1, 0}, {kImageButtonCheckBox, 1, 0},
      {kImageButtonRadio, 1, 1},      {kImageButtonPush, 0, 0},        {kImageButtonFlat, 0, 0},
      {kImageButtonHoverSplit, 0, 0}, {kImageButtonHyperlink, 0, 0},
  };
  UrlRecorder recorder;
  // The hyperlink case has no URL, so its click opens the caption; fromUserInput turns "Button"
  // into an http address, which the recorder catches.
  QDesktopServices::setUrlHandler("http", &recorder, "Open");
  for (const auto& c : cases) {
    auto button = Button(c.kind);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(button->GetCheck(), c.afterOne) << c.kind;
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(button->GetCheck(), c.afterTwo) << c.kind;
  }
  QDesktopServices::unsetUrlHandler("http");
}

TEST_F(ImageButtonTest, KindChangeKeepsTheCheckOnlyForToggles) {
  const struct {
    int newKind;
    int check;
  } cases[] = {{kImageButtonToggle, 1}, {kImageButtonHoverToggle, 1}, {kImageButtonCheckBox, 0},
               {kImageButtonRadio, 0},  {kImageButtonPush, 0},        {kImageButtonHyperlink, 0}};
  for (const auto& c : cases) {
    auto button = Button(kImageButtonToggle);
    button->SetCheck(1);
    button->SetButtonType(c.newKind);
    EXPECT_EQ(button->GetCheck(), c.check) << c.newKind;
    EXPECT_EQ(button->ButtonType(), c.newKind);
  }
  // A kind above 11 is refused: the kind stays, only the look flags are cleared.
  auto button = Button(kImageButtonCheckBox);
  button->SetCheck(1);
  // 12 is the first number past the hyperlink kind, so LookOfKind returns nothing and
  // SetButtonType leaves before it touches m_kind or m_checked.
  button->SetButtonType(12);
  EXPECT_EQ(button->ButtonType(), kImageButtonCheckBox);
  EXPECT_EQ(button->GetCheck(), 1);
  // SetCheck does nothing to kinds without a check state.
  auto push = Button(kImageButtonPush);
  push->SetCheck(1);
  EXPECT_EQ(push->GetCheck(), 0);
}

TEST_F(ImageButtonTest, TextModesAndRefusedMode) {
  auto button = Button(kImageButtonPush);
  button->SetTextMode(3);
  EXPECT_EQ(button->TextMode(), 3);
  button->SetTextMode(4);
  EXPECT_EQ(button->TextMode(), 3);  // not stored
  button->SetTextMode(0);
  EXPECT_EQ(button->TextMode(), 0);
}

TEST_F(ImageButtonTest, GroupIsExclusiveAcrossWindowsAndAClickedCheckedMemberStaysChecked) {
  QWidget first, second;
  // Declared after the windows, so the buttons are destroyed first; a parent that went first would
  // delete objects that live on the stack.
  CImageButton a("A", &first, kImageButtonCheckBox), b("B", &first, kImageButtonCheckBox);
  CImageButton c("C", &second, kImageButtonCheckBox);
  for (CImageButton* button : {&a, &b, &c}) {
    button->resize(80, 24);
    ASSERT_TRUE(button->SetGroup("ExclusiveGroup"));
  }
  QTest::mouseClick(&a, Qt::LeftButton);
  EXPECT_EQ(a.GetCheck(), 1);
  QTest::mouseClick(&c, Qt::LeftButton);
  EXPECT_EQ(a.GetCheck(), 0);
  EXPECT_EQ(c.GetCheck(), 1);
  // CheckStateAfterClick returns 1 for a grouped button, so a check box that would toggle when
  // alone stays checked.
  QTest::mouseClick(&c, Qt::LeftButton);
  EXPECT_EQ(c.GetCheck(), 1);
  b.SetCheck(1);
  EXPECT_EQ(c.GetCheck(), 0);
  // An ungrouped check box toggles again, and the group no longer reaches it.
  EXPECT_TRUE(b.LeaveGroup());
  EXPECT_FALSE(b.LeaveGroup());
  EXPECT_TRUE(b.GroupName().isEmpty());
  c.SetCheck(1);
  EXPECT_EQ(b.GetCheck(), 1);
  QTest::mouseClick(&b, Qt::LeftButton);
  EXPECT_EQ(b.GetCheck(), 0);
}

TEST_F(ImageButtonTest, GroupNamesAndDestroyedMembers) {
  auto lone = Button(kImageButtonRadio);
  EXPECT_FALSE(lone->SetGroup(""));
  EXPECT_FALSE(lone->LeaveGroup());

  auto survivor = Button(kImageButtonRadio);
  survivor->SetGroup("Moving");
  {
    auto gone = Button(kImageButtonRadio);
    gone->SetGroup("Moving");
    // The checked member dies with its scope, leaving a null QPointer in the list that LiveMembers
    // removes at the next lookup.
    gone->SetCheck(1);
  }
  // The destroyed member is skipped, not touched.
  survivor->SetCheck(1);
  EXPECT_EQ(survivor->GetCheck(), 1);

  // Joining another group leaves the first one.
  auto other = Button(kImageButtonRadio);
  other->SetGroup("Moving");
  // SetGroup calls LeaveGroup first, so checking this button now searches only the list of
  // "Elsewhere" and survivor keeps its check.
  other->SetGroup("Elsewhere");
  other->SetCheck(1);
  EXPECT_EQ(survivor->GetCheck(), 1);
  EXPECT_EQ(other->GroupName(), "Elsewhere");
}

TEST_F(ImageButtonTest, HyperlinkOpensOnlyWhenReleasedInside) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler("https", &recorder, "Open");
  QDesktopServices::setUrlHandler("http", &recorder, "Open");
  auto link = Button(kImageButtonHyperlink, "www.example.org");
  link->SetUrl("https://example.org/page");
  QTest::mouseClick(link.get(), Qt::LeftButton);
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened[0], QUrl("https://example.org/page"));

  // Pressed, dragged away and released: cancelled.
  QTest::mousePress(link.get(), Qt::LeftButton, {}, QPoint(5, 5));
  // QAbstractButton emits clicked() only for a release inside the widget; (500, 500) lies outside
  // 120 by 28.
  QTest::mouseRelease(link.get(), Qt::LeftButton, {}, QPoint(500, 500));
  EXPECT_EQ(recorder.opened.size(), 1);

  // Without a URL the caption is opened.
  link->SetUrl(QString());
  QTest::mouseClick(link.get(), Qt::LeftButton);
  ASSERT_EQ(recorder.opened.size(), 2);
  EXPECT_EQ(recorder.opened[1].host(), "www.example.org");
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("http");
}

// MouseOver changes the colour only for the hover push, while tracking follows the m_hover flag,
// so the table lists both separately.
TEST_F(ImageButtonTest, HoverKindsTrackTheMouseAndTheHoverPushTurnsGreen) {
  const COLORREF normal = GetSysColour(SysColour::BtnText);
  const struct {
    int kind;
    bool tracked;
    COLORREF colourOver;
  } cases[] = {{kImageButtonHoverPush, true, kHoverCaptionColour},
               {kImageButtonHoverToggle, true, normal},
               {kImageButtonHoverSplit, true, normal},
               {kImageButtonPush, false, normal},
               {kImageButtonCheckBox, false, normal}};
  for (const auto& c : cases) {
    auto button = Button(c.kind);
    Enter(*button);
    EXPECT_EQ(button->IsMouseTracked(), c.tracked) << c.kind;
    EXPECT_EQ(button->TextColor(), c.colourOver) << c.kind;
    Leave(*button);
    EXPECT_FALSE(button->IsMouseTracked());
    EXPECT_EQ(button->TextColor(), normal);
  }
}

TEST_F(ImageButtonTest, OnlyTheSplitsRightPartPressesTheArrow) {
  auto split = Button(kImageButtonSplit);
  // The hit zone starts at 120 - 18 = 102, so 115 falls in it and 20 does not.
  QTest::mousePress(split.get(), Qt::LeftButton, {}, QPoint(115, 10));
  EXPECT_TRUE(split->IsArrowPartPressed());
  QTest::mouseRelease(split.get(), Qt::LeftButton, {}, QPoint(115, 10));
  EXPECT_FALSE(split->IsArrowPartPressed());
  QTest::mousePress(split.get(), Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_FALSE(split->IsArrowPartPressed());
  QTest::mouseRelease(split.get(), Qt::LeftButton, {}, QPoint(20, 10));

  auto push = Button(kImageButtonDropDown);
  QTest::mousePress(push.get(), Qt::LeftButton, {}, QPoint(115, 10));
  EXPECT_FALSE(push->IsArrowPartPressed());
  QTest::mouseRelease(push.get(), Qt::LeftButton, {}, QPoint(115, 10));
}

TEST_F(ImageButtonTest, PressedSplitKeepsItsFaceAndShowsOnlyTheArrowPartPressed) {
  const auto shot = [](CImageButton& button) { return button.grab().toImage(); };
  auto push = Button(kImageButtonPush, "");
  const QImage pushUp = shot(*push);
  // setDown presses the button without a mouse event, so m_arrowPressed stays false. The gradient
  // is the same up or down; the difference comes from the panel's edge.
  push->setDown(true);
  EXPECT_NE(shot(*push), pushUp);

  auto split = Button(kImageButtonSplit, "");
  const QImage splitUp = shot(*split);
  // The body counts as pressed, yet PaintFace keeps a split raised; the arrow moves by a pixel,
  // right of the compared 90 columns.
  split->setDown(true);
  const QImage splitDown = shot(*split);
  // Left of the arrow part nothing changes.
  EXPECT_EQ(splitDown.copy(0, 0, 90, 28), splitUp.copy(0, 0, 90, 28));
  QTest::mousePress(split.get(), Qt::LeftButton, {}, QPoint(115, 10));
  const QImage arrowDown = shot(*split);
  EXPECT_EQ(arrowDown.copy(0, 0, 90, 28), splitUp.copy(0, 0, 90, 28));
  EXPECT_NE(arrowDown.copy(106, 0, 14, 28), splitUp.copy(106, 0, 14, 28));
  QTest::mouseRelease(split.get(), Qt::LeftButton, {}, QPoint(115, 10));
}

TEST_F(ImageButtonTest, FaceIsTheBandedGradient) {
  EXPECT_EQ(FaceBandSpan(255, 7), std::make_pair(7, 8));
  EXPECT_EQ(FaceBandSpan(100, 254), std::make_pair(99, 100));
  EXPECT_EQ(FaceBandSpan(100, 1), std::make_pair(0, 0));
  EXPECT_EQ(FaceBandColour(kFaceGradientStart, kFaceGradientEnd, 0), kFaceGradientStart);
  // The last band stops one step short of the end colour.
  EXPECT_EQ(FaceBandColour(kFaceGradientStart, kFaceGradientEnd, 254), RGB(201, 201, 217));

  auto button = Button(kImageButtonPush, "");
  // 257 rows leave 254 for the gradient, y 1 to 254, so y 2 is near the start and y 253 near the
  // end; truncation brings both to the colours of the first and last band.
  button->resize(100, 257);
  const QImage face = button->grab().toImage();
  EXPECT_EQ(ToColorRef(face.pixelColor(50, 2)), kFaceGradientStart);
  EXPECT_EQ(ToColorRef(face.pixelColor(50, 253)), RGB(201, 201, 217));

  // A flat button draws no face at all.
  auto host = parvel_ui_test::MakeBackdrop(QColor(10, 20, 30), QSize(120, 28));
  CImageButton flat("", host.get(), kImageButtonFlat);
  flat.resize(120, 28);
  EXPECT_EQ(ToColorRef(host->grab().toImage().pixelColor(60, 14)), RGB(10, 20, 30));
}

TEST_F(ImageButtonTest, BitmapIsKeyedWhenEnabledAndEmbossedWhenDisabled) {
  QPixmap bitmap(16, 16);
  bitmap.fill(QColor(255, 0, 255));
  auto host = parvel_ui_test::MakeBackdrop(QColor(10, 20, 30), QSize(120, 28));
  CImageButton button("", host.get(), kImageButtonFlat);
  button.resize(120, 28);
  // Mode 0 hides the caption, so the bitmap is centred: it covers x 52 to 67 and y 6 to 21, with
  // the probed pixel (60, 14) inside.
  button.SetTextMode(0);
  button.SetBitmap(bitmap, 0xFF00FF);
  EXPECT_EQ(ToColorRef(host->grab().toImage().pixelColor(60, 14)), RGB(10, 20, 30));
  button.setEnabled(false);
  // The disabled path goes through EmbossedBitmap, which is not given the key, so the pixels that
  // were transparent before show up, here in the shadow colour.
  EXPECT_EQ(ToColorRef(host->grab().toImage().pixelColor(60, 14)), GetSysColour(SysColour::BtnShadow));
}

}  // namespace

#include "image_button_test.moc"
