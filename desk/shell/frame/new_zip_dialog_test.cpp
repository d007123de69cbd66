/*
 * Runs the New ZIP file dialog modally, collapses it, clears the add-files choice and picks a
 * file. It then checks the result, the two stored settings and a second dialog that reads them
 * back.
 */
#include "desk/shell/frame/new_zip_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "common/ui/widgets/image_button.h"
#include "desk/shell/start/new_zip_rules.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using NewZipDialog = parvel_ui_test::QtTest;

TEST_F(NewZipDialog, ItsCollapsedStateAndTheAddFilesChoiceComeBack) {
  const std::string dir = parvel_test::MakeDir("new-zip-dlg");
  {
    CXTNewZIPFileDialog dialog("Create New ZIP File", kNewZipFilter);
    // The zero timer fires once DoModal runs an event loop, so these steps act on the open dialog.
    QTimer::singleShot(0, &dialog, [&] {
      EXPECT_TRUE(dialog.IsExpanded());
      QTest::mouseClick(dialog.findChild<CImageButton*>("toggle"), Qt::LeftButton);
      EXPECT_EQ(dialog.findChild<CImageButton*>("toggle")->text(), "Advanced >>");
      dialog.findChild<QCheckBox*>("addFiles")->setChecked(false);
      QFileDialog* files = dialog.FileDialog();
      files->setDirectory(QString::fromStdString(dir));
      files->selectNameFilter("TGZ Files (*.tgz)");
      files->selectFile("backup");
      // QFileDialog declares accept as protected, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(files, "accept");
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.ChosenPath().toStdString(), dir + "/backup");
    EXPECT_EQ(dialog.ChosenFilter(), 7);
    EXPECT_FALSE(dialog.ContinueWithAddFiles());
  }
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings", "bSimplDlgButExp", -1), 0);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings", "ContinueWithAddFilesDialog", -1), 0);
  // This dialog is not run: its constructor alone has to pick up both stored values.
  CXTNewZIPFileDialog again("Create New ZIP File", kNewZipFilter);
  EXPECT_FALSE(again.IsExpanded());
  EXPECT_FALSE(again.ContinueWithAddFiles());
}

}  // namespace
