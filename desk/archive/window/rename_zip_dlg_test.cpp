/*
 * Drives the rename dialog through its real widgets, found by object name, and checks the answer,
 * the new path, the files on disk and the stored history. Each test writes its archive into a
 * folder it asks for by name, and RunDialog then plays the user's part inside the modal loop. The
 * cases cover a rename that succeeds, a target that is taken, and a run that only returns a path.
 */
#include "desk/archive/window/rename_zip_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "common/settings/history_values.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/registry/registry_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using RenameZipDialog = parvel_ui_test::QtTest;

// Reads the history straight from the registry store, past the dialog. "-" stands for any read
// that fails, so a missing entry differs from a stored empty text.
std::string StoredName(int index) {
  registry::Value value;
  const std::string key = "HKEY_CURRENT_USER\\" + ComboHistory::GroupKey("NewArcNameHistory");
  return registry::Store().GetValue(key, "History" + std::to_string(index), &value) == registry::kOk ? value.text : "-";
}

// Runs the dialog; `drive` acts on it once it shows.
int RunDialog(CRenameZipDlg& dialog, const std::function<void()>& drive) {
  // Must be queued before DoModal, which blocks until the dialog closes; the timer fires once the
  // event loop runs.
  QTimer::singleShot(0, &dialog, drive);
  return dialog.DoModal();
}

TEST_F(RenameZipDialog, OpensWithTheNameAndRenamesInPlace) {
  const std::string dir = parvel_test::MakeDir("rename-dlg");
  parvel_test::WriteFile(dir + "/old.zip", "archive");
  // Held by pointer so the test can destroy the dialog midway and read the history before and
  // after.
  auto owned = std::make_unique<CRenameZipDlg>(QString::fromStdString(dir + "/old.zip"), true);
  CRenameZipDlg& dialog = *owned;
  auto* name = dialog.findChild<QComboBox*>("name");
  auto* ok = dialog.findChild<CImageButton*>("ok");
  const int answer = RunDialog(dialog, [&] {
    EXPECT_EQ(name->currentText(), "old.zip");
    EXPECT_EQ(dialog.findChild<CTransparentStatic*>("information")->text(), "Rename 'old.zip' to");
    name->lineEdit()->selectAll();
    QTest::keyClick(name->lineEdit(), Qt::Key_Delete);
    EXPECT_FALSE(ok->isEnabled());
    // Typed without an extension: the path becomes "new.zip", while the history keeps "new" as
    // typed.
    QTest::keyClicks(name->lineEdit(), "new");
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.NewPath().toStdString(), dir + "/new.zip");
  EXPECT_EQ(parvel_test::ReadFile(dir + "/new.zip"), "archive");
  EXPECT_EQ(StoredName(0), "-");  // the history is written when the dialog goes away
  owned.reset();
  EXPECT_EQ(StoredName(0), "new");
}

TEST_F(RenameZipDialog, AnExistingTargetIsReportedAndTheDialogStays) {
  const std::string dir = parvel_test::MakeDir("rename-taken");
  parvel_test::WriteFile(dir + "/old.zip", "archive");
  parvel_test::WriteFile(dir + "/taken.zip", "other");
  CRenameZipDlg dialog(QString::fromStdString(dir + "/old.zip"), true);
  auto* name = dialog.findChild<QComboBox*>("name");
  bool reported = false;
  const int answer = RunDialog(dialog, [&] {
    name->setEditText("taken");
    // Queued before the click, because the report is a modal box that holds up the click until
    // something closes it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      reported = box != nullptr;
      if (box) box->accept();
      QTimer::singleShot(0, &dialog, &QDialog::reject);  // still open after the report
    });
    QTest::mouseClick(dialog.findChild<CImageButton*>("ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(reported);
  // Had the click closed the dialog, the answer would be IDOK; IDCANCEL comes from the queued
  // reject.
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(parvel_test::ReadFile(dir + "/old.zip"), "archive");
  EXPECT_EQ(parvel_test::ReadFile(dir + "/taken.zip"), "other");
}

TEST_F(RenameZipDialog, WithoutRenamingOnlyTheNewPathComesBack) {
  const std::string dir = parvel_test::MakeDir("rename-path-only");
  parvel_test::WriteFile(dir + "/old.zip", "archive");
  CRenameZipDlg dialog(QString::fromStdString(dir + "/old.zip"), false);
  const int answer = RunDialog(dialog, [&] {
    // The typed folder is dropped and the typed extension kept, so the result is "other.jar"
    // beside the archive.
    dialog.findChild<QComboBox*>("name")->setEditText("/elsewhere/other.jar");
    QTest::mouseClick(dialog.findChild<CImageButton*>("ok"), Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.NewPath().toStdString(), dir + "/other.jar");
  EXPECT_EQ(parvel_test::ReadFile(dir + "/old.zip"), "archive");
}

}  // namespace
