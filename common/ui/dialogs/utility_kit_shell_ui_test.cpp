#include "common/ui/dialogs/utility_kit_shell_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility_kit_shell.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using UtilityKitShellUi = parvel_ui_test::QtTest;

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
    EXPECT_EQ(CUtilityKit::GrayImage(image).pixel(0, 0), c.out) << std::hex << c.in;
  }
  EXPECT_TRUE(CUtilityKit::CreateGrayIcon(QIcon()).isNull());
}

TEST_F(UtilityKitShellUi, HelpButtonsOpenTheOnlinePagesWithoutAHelpFile) {
  shell::RecordingLauncher recorder;
  CUtilityKit::InstallHelpLauncher(parvel_test::ScratchDir() + "/missing.chm");
  EXPECT_TRUE(HasHelpTopicHandler());
  EXPECT_TRUE(ShowHelpTopic("add_files.html"));
  EXPECT_EQ(recorder.started, (std::vector<std::vector<std::string>>{{"xdg-open", kMakerOnlineHelpBase}}));
}

TEST_F(UtilityKitShellUi, ShellFailuresAppearAsErrorBoxesOnceInstalled) {
  shell::RecordingLauncher recorder;
  CUtilityKit::InstallShellMessageBoxes();
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_FALSE(CUtilityKit::OpenInShell((parvel_test::ScratchDir() + "/missing.txt").c_str(), false));
  CUtilityKit::SetShellMessageHandler(nullptr);
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "The specified file was not found.");
  EXPECT_EQ(icon, QMessageBox::Critical);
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
  for (const auto& c : cases) {
    QString caption, text;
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
