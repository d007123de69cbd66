/*
 * Tests the start-up dialog alone, with options of its own, and then through the main frame. The
 * first tests queue a driver that clicks the buttons by object name and compare the result of
 * DoModal with what the options hold afterwards. The last one checks that a remembered choice to
 * open an archive reaches the file chooser.
 */
#include "desk/shell/frame/start_up_dialog.h"

#include <QTest>
#include <QTimer>

#include <functional>

#include "common/settings/options_store.h"
#include "common/ui/widgets/image_button.h"
#include "desk/shell/frame/main_frame.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using StartUpDialog = parvel_ui_test::QtTest;

// The driver is queued before DoModal blocks and runs from its event loop. The dialog is the
// timer's context, so destroying it drops a driver that has not run yet.
int RunDialog(CParvelOstrelStartUpDialog& dialog, const std::function<void()>& drive) {
  QTimer::singleShot(0, &dialog, drive);
  return dialog.DoModal();
}

CImageButton* Button(QWidget& dialog, const char* name) { return dialog.findChild<CImageButton*>(name); }

TEST_F(StartUpDialog, TheStartTakesTheRememberedChoiceWithoutShowingIt) {
  COptionsStore options;  // defaults: no action, always
  CParvelOstrelStartUpDialog dialog(0, options, nullptr);
  bool shown = false;
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        shown = true;
                        // Should the dialog open after all, this closes it, so the test fails
                        // instead of hanging.
                        dialog.reject();
                      }),
            IDOK);
  EXPECT_FALSE(shown);
  EXPECT_EQ(dialog.Action(), 21);
}

TEST_F(StartUpDialog, QuickStartShowsAStrangeStoredValueAsNoActionAndKeepsIt) {
  COptionsStore options;
  options.StartUpMode = 17;
  CParvelOstrelStartUpDialog dialog(1, options, nullptr);
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        EXPECT_EQ(Button(dialog, "noAction")->GetCheck(), 1);
                        EXPECT_EQ(Button(dialog, "newArchive")->GetCheck(), 0);
                        EXPECT_EQ(Button(dialog, "always")->GetCheck(), 1);
                        QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
                      }),
            IDOK);
  // The row shown was No Action, whose number is 21, yet OK without a new choice keeps the raw 17.
  EXPECT_EQ(options.StartUpMode, 17);
}

TEST_F(StartUpDialog, OkStoresTheChoiceAndCancelNothing) {
  COptionsStore options;
  // With the flag cleared, even mode 0 shows the dialog, so the driver gets to run.
  options.StartUpCheckShowDlg = 0;
  {
    CParvelOstrelStartUpDialog dialog(0, options, nullptr);
    EXPECT_EQ(RunDialog(dialog,
                        [&] {
                          QTest::mouseClick(Button(dialog, "openFavorite"), Qt::LeftButton);
                          QTest::mouseClick(Button(dialog, "cancel"), Qt::LeftButton);
                        }),
              IDCANCEL);
    // The click changed only the dialog's own copy, so after Cancel the default 21 is still
    // stored.
    EXPECT_EQ(options.StartUpMode, 21);
  }
  CParvelOstrelStartUpDialog dialog(0, options, nullptr);
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        QTest::mouseClick(Button(dialog, "openArchive"), Qt::LeftButton);
                        // Choosing one radio button clears the one that was selected at the
                        // opening.
                        EXPECT_EQ(Button(dialog, "noAction")->GetCheck(), 0);
                        QTest::mouseClick(Button(dialog, "always"), Qt::LeftButton);
                        QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
                      }),
            IDOK);
  EXPECT_EQ(options.StartUpMode, 18);
  EXPECT_EQ(options.StartUpCheckShowDlg, 1);
}

TEST_F(StartUpDialog, ARememberedOpenChoiceShowsTheOpenDialogAtTheStart) {
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.Options()->StartUpMode = 18;
  frame.Options()->StartUpCheckShowDlg = 1;
  int chooserRuns = 0;
  // This chooser replaces the real file dialog. It counts its runs and returns an empty path.
  frame.SetFileChooser([&](const QString&) {
    ++chooserRuns;
    return QString();
  });
  EXPECT_EQ(frame.RunStartUpDialog(0), 1);
  EXPECT_EQ(chooserRuns, 1);
  frame.ResetSettings(false);
}

}  // namespace
