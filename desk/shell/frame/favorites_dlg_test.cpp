/*
 * Drives the favourites dialog through its modal loop and checks what it stores and what it asks
 * the main frame to open. Each test starts from one stored favourite and real files on disk, and
 * runs its steps inside DoModal. Afterwards it checks the rows or the fake frame's record of
 * opened paths.
 */
#include "desk/shell/frame/favorites_dlg.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "desk/archive/testing/fake_main_frame.h"
#include "desk/commands/desk_texts.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

class FavoritesDialog : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    desk_text::AddDeskShellTexts();
    // Favourites left by an earlier test would change the rows and counts expected below.
    registry::Store().DeleteKey(CFavoritesList::kKey, true);
    dir = parvel_test::MakeDir("favorites-dlg");
    // OnAdd takes only files that exist, so these are written out; a later test relies on there
    // being no file called missing.
    for (const char* name : {"stored.zip", "current.zip", "backup.jar"}) parvel_test::WriteFile(dir + "/" + name, "x");
    registry::Store().SetString(CFavoritesList::kKey, "Favorite0", dir + "/stored.zip");
  }
  // The zero timer is started before DoModal and fires once its event loop runs, so drive finds
  // the dialog already open. drive has to close the dialog, or DoModal does not return.
  static int RunDialog(CParvelArchiveFavoritesDlg& dialog, const std::function<void()>& drive) {
    QTimer::singleShot(0, &dialog, drive);
    return dialog.DoModal();
  }
  static QString Text(QWidget& dialog, const char* name) { return dialog.findChild<CTransparentStatic*>(name)->text(); }
  static void Click(QWidget& dialog, const char* name) {
    QTest::mouseClick(dialog.findChild<CImageButton*>(name), Qt::LeftButton);
  }
  // A new list loaded from the registry shows only what was saved, not what the dialog still holds
  // in memory.
  static std::vector<std::string> Stored() {
    CFavoritesList list;
    list.Load("");
    return list.Rows();
  }
  std::string dir;
  FakeMainFrame frame;
};

TEST_F(FavoritesDialog, TheCurrentArchiveIsOfferedOnTopAndSaveKeepsAndOpensIt) {
  const QString current = QString::fromStdString(dir + "/current.zip");
  CParvelArchiveFavoritesDlg dialog(current, &frame);
  const int answer = RunDialog(dialog, [&] {
    EXPECT_EQ(Text(dialog, "message"), "Press Save to add ZIP File 'current.zip' to your favorites list...");
    EXPECT_EQ(Text(dialog, "count"), "2 favorite items in list.");
    EXPECT_EQ(dialog.List()->currentIndex().row(), 0);
    Click(dialog, "save");
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Stored(), (std::vector<std::string>{dir + "/current.zip", dir + "/stored.zip"}));
  EXPECT_EQ(frame.openedPaths, QStringList{current});
}

// The archive the active window shows already is not opened (and so not reloaded) again.
TEST_F(FavoritesDialog, SaveAndOpenOfTheActiveWindowsArchiveOpensNothing) {
  const QString current = QString::fromStdString(dir + "/current.zip");
  // The same file spelled another way, so comparing the two texts would not be enough.
  frame.activeArchive = dir + "/./current.zip";
  CParvelArchiveFavoritesDlg dialog(current, &frame);
  EXPECT_EQ(RunDialog(dialog, [&] { Click(dialog, "save"); }), IDOK);
  EXPECT_TRUE(frame.openedPaths.isEmpty());
}

// The offered archive was put in the dialog's own list only, and Cancel does not save that list.
TEST_F(FavoritesDialog, CancelForgetsTheOfferedArchive) {
  CParvelArchiveFavoritesDlg dialog(QString::fromStdString(dir + "/current.zip"), &frame);
  EXPECT_EQ(RunDialog(dialog, [&] { Click(dialog, "cancel"); }), IDCANCEL);
  EXPECT_EQ(Stored(), (std::vector<std::string>{dir + "/stored.zip"}));
  EXPECT_TRUE(frame.openedPaths.isEmpty());
}

TEST_F(FavoritesDialog, AddAppendsTheFiltersExtensionAndSkipsMissingFiles) {
  CParvelArchiveFavoritesDlg dialog(QString(), &frame);
  // With filter 2 these become backup.jar, which exists and goes on top, and missing.jar, which
  // does not and is dropped: two rows in the end, counting stored.zip.
  QStringList offered = {QString::fromStdString(dir + "/backup"), QString::fromStdString(dir + "/missing")};
  dialog.SetFileChooser([&](QWidget*, int* filter) {
    *filter = 2;  // JAR
    return offered.takeFirst();
  });
  RunDialog(dialog, [&] {
    EXPECT_EQ(Text(dialog, "message"), "Select the ZIP File you would like to open and press the 'Save' button");
    Click(dialog, "add");
    Click(dialog, "add");
    EXPECT_EQ(Text(dialog, "count"), "2 favorite items in list.");
    dialog.reject();
  });
  EXPECT_EQ(dialog.Favorites().Rows(), (std::vector<std::string>{dir + "/backup.jar", dir + "/stored.zip"}));
}

TEST_F(FavoritesDialog, RemoveTakesTheSelectedRowsAndOnlyWarnsWithNone) {
  CParvelArchiveFavoritesDlg dialog(QString::fromStdString(dir + "/current.zip"), &frame);
  QString warned;
  bool hadNo = true;
  RunDialog(dialog, [&] {
    // Clearing the selection by code sends no click, so Remove stays enabled and its warning can
    // be reached.
    dialog.List()->selectionModel()->clearSelection();
    // The warning runs its own modal loop inside the click, so its answer must be set up
    // beforehand.
    parvel_ui_test::ModalScript script;
    script.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
      warned = box->findChild<CTransparentStatic*>("message")->text();
      hadNo = box->findChild<CImageButton*>("no")->isVisible();
      box->accept();
    });
    Click(dialog, "remove");
    dialog.List()->setCurrentIndex(dialog.List()->model()->index(1, 0));
    Click(dialog, "remove");
    EXPECT_EQ(Text(dialog, "count"), "1 favorite items in list.");
    Click(dialog, "save");  // nothing selected: the dialog stays
    EXPECT_TRUE(dialog.isVisible());
    // The removal reset the model and with it the selection, so a row has to be picked before Save
    // can close the dialog.
    dialog.List()->setCurrentIndex(dialog.List()->model()->index(0, 0));
    Click(dialog, "save");
  });
  EXPECT_EQ(warned, CStringTable::Load(desk_text::FavoritesNoneSelected));
  EXPECT_FALSE(hadNo);
  EXPECT_EQ(Stored(), (std::vector<std::string>{dir + "/current.zip"}));
}

}  // namespace
