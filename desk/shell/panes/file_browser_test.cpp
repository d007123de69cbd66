/*
 * Drives a real file browser pane over a small scratch folder holding one subfolder and one file.
 * The fixture catches files sent to the desktop in a list, so no program starts. MakeBar brings
 * the pane to its loaded start state, and the tests then act through commands and item
 * double-clicks, checking the folder, the history and the stored style.
 */
#include "desk/shell/panes/file_browser_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "common/settings/options_store.h"
#include "desk/shell/panes/file_browser_rules.h"
#include "platform/ui/html_view.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

class FileBrowserTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    parvel_ui::SetProgramKey(COptionsStore::kProgramKey);
    parvel_ui::SetDesktopOpener([this](const QUrl& url) { opened << url.toLocalFile(); });
    root = QString::fromStdString(parvel_test::MakeDir("browse"));
    QDir(root).mkpath("sub/deeper");
    parvel_test::WriteFile(root.toStdString() + "/readme.txt", "hello");
  }
  // The opener set in SetUp writes into this fixture, so it must be gone before the fixture is.
  void TearDown() override { parvel_ui::SetDesktopOpener(nullptr); }

  std::unique_ptr<CFileBrowserBar> MakeBar() {
    auto bar = std::make_unique<CFileBrowserBar>();
    bar->SetInitialFolder(root);
    bar->resize(320, 400);
    bar->show();
    // The spy has to exist before OnInitDialog, or a load reported during that call would be
    // missed and the wait below would time out.
    QSignalSpy loaded(bar->Model(), &QFileSystemModel::directoryLoaded);
    bar->OnInitDialog();
    // The model reads folders on a thread of its own.
    if (loaded.isEmpty()) {
      EXPECT_TRUE(loaded.wait(5000));
    }
    return bar;
  }
  QModelIndex Item(CFileBrowserBar& bar, const QString& name) {
    const QModelIndex index = bar.Model()->index(root + "/" + name);
    EXPECT_TRUE(index.isValid()) << name.toStdString();
    return index;
  }

  QString root;
  QStringList opened;
};

TEST_F(FileBrowserTest, BackFollowsTheFoldersOpenedWithHistory) {
  auto bar = MakeBar();
  EXPECT_EQ(bar->CurrentFolder(), root);
  // The start's folders are no history.
  EXPECT_FALSE(bar->Action(CFileBrowserBar::kBack)->isEnabled());

  // Wait until both entries, sub and readme.txt, are in the model before opening them by index.
  QTRY_VERIFY(bar->Model()->rowCount(bar->Model()->index(root)) == 2);
  bar->OpenItem(Item(*bar, "sub"));
  EXPECT_EQ(bar->CurrentFolder(), root + "/sub");
  EXPECT_TRUE(bar->Action(CFileBrowserBar::kBack)->isEnabled());
  EXPECT_EQ(bar->FolderBox()->currentData().toString(), root + "/sub");
  EXPECT_TRUE(bar->FolderBox()->currentText().endsWith("sub"));

  bar->BrowseTo(root + "/sub", true);  // the same folder again: no entry
  EXPECT_EQ(bar->History().Entries(), QStringList{root});
  // Up counts as a move with history: the entries are now root and root/sub, which the two Back
  // commands take off from the end. Back adds nothing itself, so the history ends empty.
  bar->OnCommand(CFileBrowserBar::kUp);
  EXPECT_EQ(bar->CurrentFolder(), root);
  bar->OnCommand(CFileBrowserBar::kBack);
  EXPECT_EQ(bar->CurrentFolder(), root + "/sub");
  bar->OnCommand(CFileBrowserBar::kBack);
  EXPECT_EQ(bar->CurrentFolder(), root);
  EXPECT_FALSE(bar->Action(CFileBrowserBar::kBack)->isEnabled());

  EXPECT_FALSE(bar->BrowseTo(root + "/readme.txt", true));
  EXPECT_EQ(bar->CurrentFolder(), root);
  // A file opens with the desktop's program, and the folder stays.
  bar->OpenItem(Item(*bar, "readme.txt"));
  EXPECT_EQ(opened, QStringList{root + "/readme.txt"});
  EXPECT_EQ(bar->CurrentFolder(), root);

  // The second command finds "New Folder" taken by the first and moves on to number 2.
  bar->OnCommand(CFileBrowserBar::kNewFolder);
  bar->OnCommand(CFileBrowserBar::kNewFolder);
  EXPECT_TRUE(QFileInfo(root + "/New Folder").isDir());
  EXPECT_TRUE(QFileInfo(root + "/New Folder (2)").isDir());
}

TEST_F(FileBrowserTest, TheViewStyleIsStoredAndAStrangeStoredValueStaysAsItWas) {
  // Stored before the pane is made, because the style is read at its start.
  parvel_ui::WriteProfileInt("Settings", "LocalBrowserStyle", 4012);
  auto bar = MakeBar();
  EXPECT_EQ(bar->ViewStyle(), BrowserViewStyle::kIcons);
  bar->SetViewStyle(4013);
  EXPECT_EQ(bar->ViewStyle(), BrowserViewStyle::kList);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings", "LocalBrowserStyle", 0), 4013);
  bar->OnCommand(4014);
  EXPECT_NE(qobject_cast<QTreeView*>(bar->CurrentView()), nullptr);
  EXPECT_EQ(bar->CurrentFolder(), root);

  // 5 is no style command: the pane falls back to details, yet starting it must not overwrite the
  // stored number.
  parvel_ui::WriteProfileInt("Settings", "LocalBrowserStyle", 5);
  auto other = MakeBar();
  EXPECT_EQ(other->ViewStyle(), BrowserViewStyle::kDetails);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings", "LocalBrowserStyle", 0), 5);
}

}  // namespace
