/*
 * Checks the percent arithmetic by itself, then the window as a transfer uses it: create, set
 * title and range, report positions, cancel. The windows are real but get a pause that returns at
 * once, so a status line with pause set costs no time.
 */
#include "desk/shell/transfer/transfer_progress_dlg.h"

#include <QTest>

#include "common/ui/widgets/image_button.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

// The 10..50 row shows the minimum taken off both value and range: (30 - 10) * 100 / (50 - 10) =
// 50. The 0..0 row must give -1 before the division is reached.
TEST(TransferPercent, ExactlyHundredShowsAndBeyondStartsOver) {
  const struct {
    qint64 value, minimum, maximum;
    int percent;
  } cases[] = {
      {45, 0, 100, 45},
      {100, 0, 100, 100},
      {150, 0, 100, 50},
      {200, 0, 100, 0},
      {5, 0, 0, -1},
      {30, 10, 50, 50},
      {15000000, 0, 30000000, 50},          // past the 32-bit product
      {3000000000LL, 0, 6000000000LL, 50},  // past 2 GiB
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransferPercent(c.value, c.minimum, c.maximum), c.percent) << c.value << " of " << c.maximum;
}

class TransferProgressDlgTest : public parvel_ui_test::QtTest {};

TEST_F(TransferProgressDlgTest, CaptionCarriesPercentAndTitleOnlyWithARange) {
  bool cancel = false;
  CTransferProgressDlg window(TransferKind::FtpDownload, kAnimationFileTransfer, [](int, const bool*) {});
  ASSERT_TRUE(window.Create(nullptr, &cancel));
  EXPECT_EQ(window.windowTitle(), "Parvel FTP Downloading");
  EXPECT_TRUE(window.isModal());
  EXPECT_TRUE(window.AnimationPlaying());
  window.SetTitle("Receiving /pub/a.zip");
  // With a maximum of 0 the position must leave both the first caption and the bar alone.
  window.SetRange(0);
  window.SetPos(40);
  EXPECT_EQ(window.windowTitle(), "Parvel FTP Downloading");
  EXPECT_EQ(window.BarValue(), 0);
  window.SetRange(30000000);
  // 13500000 * 100 / 30000000 = 45, which has to reach bar and caption alike.
  window.SetPos(13500000);
  EXPECT_EQ(window.windowTitle(), "45% Receiving /pub/a.zip");
  EXPECT_EQ(window.BarValue(), 45);
  window.SetStatusLine("line one", true);
  window.SetDetailLine("line two");
  window.SetSpeedLine("Downloading at 3.0kb/sec");
  EXPECT_EQ(window.StatusLine(), "line one");
  EXPECT_EQ(window.DetailLine(), "line two");
  EXPECT_EQ(window.SpeedLine(), "Downloading at 3.0kb/sec");
}

// Each way gets a fresh window and flag, so one way cannot pass on the strength of another.
TEST_F(TransferProgressDlgTest, CancelEscapeAndClosingOnlyRaiseTheFlag) {
  const std::function<void(CTransferProgressDlg&)> ways[] = {
      [](CTransferProgressDlg& window) { QTest::mouseClick(window.findChild<CImageButton*>(), Qt::LeftButton); },
      [](CTransferProgressDlg& window) { QTest::keyClick(&window, Qt::Key_Escape); },
      [](CTransferProgressDlg& window) { window.close(); },
  };
  for (const auto& way : ways) {
    bool cancel = false;
    CTransferProgressDlg window(TransferKind::HttpDownload, kAnimationConnection, [](int, const bool*) {});
    ASSERT_TRUE(window.Create(nullptr, &cancel));
    way(window);
    EXPECT_TRUE(cancel);
    // The window must outlast the request, since the transfer may report again before it stops.
    EXPECT_TRUE(window.isVisible());
  }
}

}  // namespace
