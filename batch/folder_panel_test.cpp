/*
 * Tests the folder panel and the explorer list together, with a fake frame between them and a real
 * folder on disk. SetUp gives the frame its list first, because the panel looks for one in its
 * constructor. One test calls OnFolderSelected directly, the other goes through the tree's
 * selection and keys.
 */
#include "batch/folder_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

#include "batch/testing/fake_batch_frame.h"
#include "batch/zip_list_view.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using parvel_test::WriteFile;

class FolderPanelTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    parvel_ui_test::QtTest::SetUp();
    list_ = std::make_unique<CExplorerListViewReport>(&frame_);
    frame_.explorer = list_.get();
    root_ = parvel_test::MakeDir("tree");
    // Of these files the tests expect a.zip and b.ZIP: the match ignores case, the empty c.zip is
    // left out, .zipx is another ending, and e/f.zip lies in a subfolder that a plain selection
    // does not enter.
    WriteFile(root_ + "/a.zip", std::string(100, 'a'));
    WriteFile(root_ + "/b.ZIP", "b");
    WriteFile(root_ + "/c.zip", "");
    WriteFile(root_ + "/d.zipx", "d");
    std::filesystem::create_directories(root_ + "/e");
    WriteFile(root_ + "/e/f.zip", "f");
  }
  QStringList Names() {
    QStringList names;
    const CZipListModel* model = list_->Model();
    for (int row = 0; row < model->Count(); ++row)
      names << QString::fromStdString(model->Row(row).record.m_szZipItemFileName);
    // Sorted, so the checks do not depend on the order in which the folder is read.
    names.sort();
    return names;
  }

  // Declared before list_, which holds a pointer to it, so that the list is destroyed first.
  FakeBatchFrame frame_;
  std::unique_ptr<CExplorerListViewReport> list_;
  std::string root_;
};

TEST_F(FolderPanelTest, ASelectedFolderFillsTheExplorerList) {
  CExplorerListViewReport* list = list_.get();
  list->OnFolderSelected(QString::fromStdString(root_));
  EXPECT_EQ(Names(), (QStringList{"a.zip", "b.ZIP"}));
  EXPECT_EQ(frame_.tabs, std::vector<int>{0});
  EXPECT_EQ(list->Model()->Row(0).record.m_szZipItemDescription, ".ZIP Document");

  // An empty path only brings the tab forward.
  list->OnFolderSelected(QString());
  EXPECT_EQ(frame_.tabs, (std::vector<int>{0, 0}));
  EXPECT_EQ(Names(), (QStringList{"a.zip", "b.ZIP"}));

  // A folder that cannot be listed leaves the list empty; nothing counts before the start is complete.
  list->OnFolderSelected(QString::fromStdString(root_ + "/missing"));
  EXPECT_TRUE(Names().isEmpty());
  frame_.startupComplete = false;
  list->OnFolderSelected(QString::fromStdString(root_));
  EXPECT_TRUE(Names().isEmpty());
  // Three calls reached ShowListTab: root, empty and missing. The one made with startupComplete
  // false returned ahead of it.
  EXPECT_EQ(frame_.tabs.size(), 3u);
}

TEST_F(FolderPanelTest, TheTreeAnnouncesFoldersAndNeverCreatesOne) {
  CLeftTreeAndComboFilterPanel panel(&frame_);
  panel.resize(260, 500);
  panel.show();
  CShellFolderTree* tree = panel.FolderTree();
  QSignalSpy announced(tree, &CShellFolderTree::folderSelected);
  EXPECT_FALSE(tree->SelectPath(QString::fromStdString(root_ + "/new/sub")));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/new"));

  // Choosing a folder in the tree (as a click does) fills the explorer list and the combo shows it.
  const QModelIndex folder = static_cast<QFileSystemModel*>(tree->model())->index(QString::fromStdString(root_));
  tree->setCurrentIndex(folder);
  // One, not two: the failed SelectPath above announced nothing.
  ASSERT_EQ(announced.count(), 1);
  EXPECT_EQ(announced.at(0).at(0).toString().toStdString(), root_);
  EXPECT_EQ(Names(), (QStringList{"a.zip", "b.ZIP"}));
  EXPECT_EQ(panel.TreeCombo()->currentText().toStdString(), root_);

  // Held arrow keys move the selection silently; the release announces the folder reached, once.
  announced.clear();
  QTest::keyPress(tree, Qt::Key_Up);
  // QTest::keyPress sends a first press; the repeat flag of a held key has to be set by hand.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(tree, &repeat);
  EXPECT_EQ(announced.count(), 0);
  QTest::keyRelease(tree, Qt::Key_Up);
  EXPECT_EQ(announced.count(), 1);
}

}  // namespace
