/*
 * Runs the new-folder dialog against real folders, once to success and once through each refusal.
 * The tests set the text of the name box, call accept() directly and then compare the dialog's
 * state with the disk. Refusals are caught by an error sink, because a modal box would stop the
 * test.
 */
#include "batch/new_folder_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <filesystem>

#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

class NewFolderDlgTest : public parvel_ui_test::QtTest {};

TEST_F(NewFolderDlgTest, MakesTheFolderAndReturnsItsPath) {
  const std::string root = parvel_test::MakeDir("data");
  CNewFolderDlg dialog(QString::fromStdString(root), true, nullptr);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.Location().toStdString(), root + "/");
  EXPECT_EQ(dialog.NameBox()->currentText(), "NewFolder");
  dialog.NameBox()->setEditText("");
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.NameBox()->setEditText("reports");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.ResultPath().toStdString(), root + "/reports/");
  EXPECT_TRUE(std::filesystem::is_directory(root + "/reports"));
}

TEST_F(NewFolderDlgTest, RefusalsKeepTheDialogOpen) {
  const std::string root = parvel_test::MakeDir("refuse");
  // A plain file used as a location: no folder can be made below it, which brings about the
  // creation failure.
  parvel_test::WriteFile(root + "/file", "x");
  // A null error marks the case whose message holds the temporary path, so its text is put
  // together in the loop.
  const struct {
    std::string location, name;
    const char* error;
  } cases[] = {
      {"", "x", "Please select the folder in which the new folder is to be created!"},
      {root, "../escape", "The folder name '../escape' cannot be used! A name may not be empty, hold '/' or be '..'."},
      {root + "/file", "sub", nullptr},
  };
  for (const auto& c : cases) {
    CNewFolderDlg dialog(QString::fromStdString(c.location), true, nullptr);
    QStringList errors;
    dialog.SetErrorSink([&](const QString& text) { errors << text; });
    dialog.show();
    QApplication::processEvents();
    dialog.NameBox()->setEditText(QString::fromStdString(c.name));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    // Exactly one message per refusal; the assertion also guards errors[0] below.
    ASSERT_EQ(errors.size(), 1) << c.name;
    if (c.error)
      EXPECT_EQ(errors[0], c.error);
    else
      EXPECT_EQ(errors[0].toStdString(), "The folder '" + root + "/file/sub/' could not be created!");
    EXPECT_TRUE(dialog.ResultPath().isEmpty());
  }
  // The refused "../escape" must not have been made beside root either.
  EXPECT_FALSE(std::filesystem::exists(root + "/../escape"));
}

}  // namespace
