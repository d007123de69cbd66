/*
 * Checks the GUI side of the shell functions: grey pixels, help, failure boxes and boxes from the
 * text table. Modal boxes block their caller, so each test starts a timer first, and the timer
 * reads and clicks the box from inside the box's own event loop. Handlers and PATH are state of
 * the whole process, so the tests that install message boxes clear the handler again. A recording
 * launcher stands in for real commands, except in the late-failure test, which runs a script of
 * its own.
 */
#include "common/ui/dialogs/utility_kit_shell_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/string_table.h"
#include "common/shell/utility_kit_shell.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using UtilityKitShellUi = parvel_ui_test::QtTest;

// Covers both ends of the scale, each colour alone and a mixed pixel; pure green at alpha 128 also
// shows that transparency survives.
TEST_F(UtilityKitShellUi, GreyPixelsByTheWeightedFormula) {
  const struct {
    QRgb in;
    QRgb out;
  } cases[] = {{qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)},      {qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255)},
               {qRgba(255, 0, 0, 255), qRgba(76, 76, 76, 255)}, {qRgba(0, 255, 0, 128), qRgba(149, 149, 149, 128)},
               {qRgba(0, 0, 255, 255), qRgba(29, 29, 29, 255)}, {qRgba(10, 20, 30, 255), qRgba(18, 18, 18, 255)}};
  for (const auto& c : cases) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, c.in);
    // For pure red, 0.299 * 255 = 76.245 is cut to 76.
    EXPECT_EQ(CUtilityKit::GrayImage(image).pixel(0, 0), c.out) << std::hex << c.in;
  }
  EXPECT_TRUE(CUtilityKit::CreateGrayIcon(QIcon()).isNull());
}

TEST_F(UtilityKitShellUi, HelpButtonsOpenTheOnlinePagesWithoutAHelpFile) {
  // It must exist before the help call, so that the command is recorded and can be compared below.
  shell::RecordingLauncher recorder;
  CUtilityKit::InstallHelpLauncher(parvel_test::ScratchDir() + "/missing.chm");
  EXPECT_TRUE(HasHelpTopicHandler());
  EXPECT_TRUE(ShowHelpTopic("add_files.html"));
  // The recorded command holds the base address alone, without the topic that was asked for.
  EXPECT_EQ(recorder.started, (std::vector<std::vector<std::string>>{{"xdg-open", kMakerOnlineHelpBase}}));
}

TEST_F(UtilityKitShellUi, ShellFailuresAppearAsErrorBoxesOnceInstalled) {
  shell::RecordingLauncher recorder;
  CUtilityKit::InstallShellMessageBoxes();
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Queued before the blocking call, it fires once the box's loop runs; without the click,
  // OpenInShell would not return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_FALSE(CUtilityKit::OpenInShell((parvel_test::ScratchDir() + "/missing.txt").c_str(), false));
  // The handler would otherwise stay installed for the tests that follow in this process.
  CUtilityKit::SetShellMessageHandler(nullptr);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "The specified file was not found.");
  EXPECT_EQ(icon, QMessageBox::Critical);
}

// An opener that fails only after the wait (xdg-open taking its time) still brings its box, over the
// window, on the program's thread; the program's timers ran while it was waited for.
TEST_F(UtilityKitShellUi, AnOpenerThatFailsAfterTheWaitStillBringsItsBox) {
  const std::string bin = parvel_test::MakeDir("bin");
  const std::string release = bin + "/release";
  // The script stands for a slow opener: it loops until the release file exists, then ends with
  // status 3, so the test decides when the failure comes.
  parvel_test::WriteFile(bin + "/xdg-open", "#!/bin/sh\nwhile [ ! -e " + release + " ]; do sleep 0.02; done\nexit 3\n");
  // Without the execute permission the script could not be run as a command.
  chmod((bin + "/xdg-open").c_str(), 0755);
  // Copied into a string because the pointer from getenv may no longer be valid after setenv
  // changes the variable.
  const std::string path = std::getenv("PATH");
  // The script's folder goes first, so its xdg-open is found before the system's.
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  const std::string doc = parvel_test::MakeDir("docs") + "/notes.txt";
  // The document has to exist, or the call would fail at once with the message about a file not
  // found.
  parvel_test::WriteFile(doc, "x");
  QWidget window;
  window.show();
  // The handler takes the active window as the box's parent, which is compared at the end.
  QApplication::setActiveWindow(&window);
  CUtilityKit::InstallShellMessageBoxes();
  bool timerRan = false;
  QTimer::singleShot(100, [&] { timerRan = true; });
  // The release file is not there yet, so the opener is still running and true means only that no
  // failure is known so far.
  EXPECT_TRUE(CUtilityKit::OpenInShell(doc.c_str(), false));
  EXPECT_TRUE(timerRan) << "the window's events ran while the opener was waited for";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing is told before the opener ends";
  // From here on the script can leave its loop and fail.
  parvel_test::WriteFile(release, "");
  QMessageBox* box = nullptr;
  QString text;
  QWidget* parent = nullptr;
  // The box runs its own loop once it comes; a timer looks at it from inside that loop.
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if ((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))) {
      look.stop();
      // Text and parent are copied while the box is alive; after the click its pointer is only
      // compared with null.
      text = box->text();
      parent = box->parentWidget();
      box->button(QMessageBox::Ok)->click();
    }
  });
  look.start(10);
  // Waits at least 10 ms a round, so a box that never comes ends the loop after some 20 seconds
  // instead of hanging the test.
  for (int i = 0; i < 2000 && !box; ++i) {
    QApplication::processEvents();
    usleep(10000);
  }
  EXPECT_NE(box, nullptr) << "the late failure brought no box";
  EXPECT_EQ(text, "There is no application associated with the given file name extension.");
  EXPECT_EQ(parent, &window);
  CUtilityKit::SetShellMessageHandler(nullptr);
  // Puts the old search path back, so later tests do not find the script.
  setenv("PATH", path.c_str(), 1);
}

TEST_F(UtilityKitShellUi, MessageBoxFromStringsShowsTheTableTextsAndAnswersTheButton) {
  CStringTable::Add({{60120, "Parvel Ostrel v10 Warning!"}, {60121, "Close ZIP Panel?"}});
  const struct {
    int type;
    QMessageBox::StandardButton press;
    int result;
  } cases[] = {{CUtilityKit::MessageBoxKind::YesNo | CUtilityKit::MessageBoxKind::IconQuestion, QMessageBox::Yes,
                CUtilityKit::MessageBoxResult::Yes},
               {CUtilityKit::MessageBoxKind::YesNo, QMessageBox::No, CUtilityKit::MessageBoxResult::No},
               {CUtilityKit::MessageBoxKind::Ok | CUtilityKit::MessageBoxKind::IconError, QMessageBox::Ok,
                CUtilityKit::MessageBoxResult::Ok},
               {CUtilityKit::MessageBoxKind::OkCancel, QMessageBox::Cancel, CUtilityKit::MessageBoxResult::Cancel}};
  // Each case presses one button and expects its result constant; the icon bits vary but are not
  // checked.
  for (const auto& c : cases) {
    QString caption, text;
    // Capturing the case by reference works because the box is answered before this round of the
    // loop ends.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      box->button(c.press)->click();
    });
    EXPECT_EQ(CUtilityKit::MessageBoxFromStrings(nullptr, 60120, 60121, c.type), c.result) << c.type;
    EXPECT_EQ(caption, "Parvel Ostrel v10 Warning!");
    EXPECT_EQ(text, "Close ZIP Panel?");
  }
}

}  // namespace
