#include "common/ui/dialogs/folder_picker_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "common/ui/dialogs/browse_folder_dlg.h"
#include "common/ui/dialogs/extract_to_dlg.h"
#include "common/ui/dialogs/profile_history_combo_box.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using parvel_ui_test::ModalScript;
using FolderPicker = parvel_ui_test::QtTest;

// A typed folder that is not there: the browse dialog offers to make it and makes it only on Yes; the
// extract-to dialog leaves it to the extraction, which makes and takes back its own destination; a
// folder below a file is refused with the level that stops it.
TEST_F(FolderPicker, AFolderThatIsNotThereIsOfferedOrLeftToTheOperation) {
  const QString base = QString::fromStdString(parvel_test::MakeDir("picker"));
  parvel_test::WriteFile((base + "/file").toStdString(), "x");
  const struct {
    const char* name;
    bool extractTo;
    QString typed;
    QMessageBox::StandardButton answer;  // NoButton: no question
    const char* said;                    // the start of the box's text; null: no box
    bool accepted;
    bool made;
  } cases[] = {
      {"browse, yes", false, base + "/new/deeper", QMessageBox::Yes, "The folder '", true, true},
      {"browse, no", false, base + "/refused", QMessageBox::No, "The folder '", false, false},
      {"extract to", true, base + "/later/docs", QMessageBox::NoButton, nullptr, true, false},
      {"below a file", false, base + "/file/sub", QMessageBox::Ok, "The folder '", false, false},
      {"extract below a file", true, base + "/file/sub", QMessageBox::Ok, "The folder '", false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::unique_ptr<CFolderPickerDlg> dialog;
    if (test.extractTo) {
      dialog = std::make_unique<CXTendedUnZipToDlg>(base, nullptr);
    } else {
      dialog = std::make_unique<CXTendedBrowseForFolderDialog>(base);
    }
    QString said;
    ModalScript script;
    if (test.said) {
      script.Then<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        box->button(test.answer)->click();
      });
    }
    QTimer::singleShot(0, dialog.get(), [&] {
      dialog->FolderBox()->setEditText(test.typed);
      dialog->accept();
      if (dialog->isVisible()) dialog->reject();
    });
    const int result = dialog->exec();
    EXPECT_TRUE(script.Done());
    if (test.said) {
      EXPECT_TRUE(said.startsWith(test.said)) << said.toStdString();
    }
    EXPECT_EQ(result == QDialog::Accepted, test.accepted);
    if (test.accepted) {
      EXPECT_EQ(dialog->ChosenFolder(), QDir::cleanPath(test.typed));
    }
    EXPECT_EQ(QFileInfo(test.typed).isDir(), test.made);
  }
}

}  // namespace
