/*
 * Runs the add-files dialog modally on a real test folder and checks what Enter in its file list
 * does. Each case gets a fresh dialog, and a timer callback acts as the user from inside the modal
 * loop. What the callback saw and what DoModal returned are compared after the loop has ended.
 */
#include "common/ui/dialogs/add_files_dlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileSystemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using AddFilesDlg = parvel_ui_test::QtTest;

// Enter in the list adds the chosen rows when there are several, whichever row holds the cursor; a
// folder chosen alone is entered, as its double-click does.
TEST_F(AddFilesDlg, EnterAddsSeveralChosenRowsAndEntersAFolderChosenAlone) {
  const QString base = QString::fromStdString(parvel_test::MakeDir("add-enter"));
  parvel_test::WriteFile((base + "/a.txt").toStdString(), "a");
  parvel_test::WriteFile((base + "/docs/b.txt").toStdString(), "b");
  const struct {
    const char* name;
    QStringList chosen;
    bool added;
    QString folderAfter;
  } cases[] = {
      {"several, the cursor on a folder", {"docs", "a.txt"}, true, base},
      {"a folder alone", {"docs"}, false, base + "/docs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CXTAddFilesDialog dialog(QStringLiteral("Add"));
    dialog.SetInitialFolder(base, true);
    QString folderAfter;
    // Queued before DoModal, because that call blocks; the callback can run only once the dialog's
    // event loop is turning.
    QTimer::singleShot(0, &dialog, [&] {
      auto* list = dialog.findChild<QTreeView*>("files");
      auto* model = qobject_cast<QFileSystemModel*>(list->model());
      // The model reads the folder on its own thread.
      QTRY_VERIFY(model->index(base + "/docs").isValid() && model->index(base + "/a.txt").isValid());
      dialog.SelectNames(c.chosen);
      // NoUpdate moves the cursor without touching the selection, so the first case has the cursor
      // on "docs" while both rows stay chosen.
      list->selectionModel()->setCurrentIndex(model->index(base + "/docs"), QItemSelectionModel::NoUpdate);
      QTest::keyClick(list, Qt::Key_Return);
      folderAfter = dialog.CurrentFolder();
      // Entering a folder leaves the dialog open, and DoModal would not return unless it is closed
      // here.
      if (dialog.isVisible()) dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal() == IDOK, c.added);
    EXPECT_EQ(folderAfter, c.folderAfter);
    if (c.added) {
      EXPECT_TRUE(dialog.Selection().namesList.contains(base + "/a.txt")) << dialog.Selection().namesList.toStdString();
      EXPECT_TRUE(dialog.Selection().namesList.contains(base + "/docs/")) << dialog.Selection().namesList.toStdString();
    }
  }
}

}  // namespace
