/*
 * Runs PromptFileName on a real Qt dialog and checks the title, the filter names, the chosen path
 * and the recent-file list. The show hook is a plain function pointer that cannot capture, so data
 * passes through globals: the test sets g_toChoose before each prompt, and ChooseFile records what
 * the dialog shows and queues its acceptance.
 */
#include "common/ui/dialogs/extended_file_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include "common/ui/widgets/string_table.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/testing/qt_test_app.h"
#include "platform/winbase/full_path.h"
#include "testing/test_env.h"

namespace {

class ExtendedFileDlgTest : public parvel_ui_test::QtTest {};

struct Program : IFileDialogApplication {
  QWidget* MainWindow() override { return nullptr; }
  parvel_ui::RecentFileList* RecentFiles() override { return &recent; }
  parvel_ui::RecentFileList recent{"HKEY_CURRENT_USER\\Software\\Parvel\\Test\\Recent File List", 4};
};

// What the dialog showed, and the file it is to choose.
QStringList g_shownFilters;
QString g_shownTitle;
QString g_toChoose;

void ChooseFile(QFileDialog& dialog) {
  g_shownFilters.clear();
  // Qt's own object name for the filter box. If it is not found, the list stays empty and the last
  // comparison fails.
  if (const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo"))
    for (int i = 0; i < types->count(); ++i) g_shownFilters << types->itemText(i);
  g_shownTitle = dialog.windowTitle();
  dialog.selectFile(g_toChoose);
  // The hook runs before exec, so accepting at once would come too early; the timer fires inside
  // the dialog's event loop.
  QTimer::singleShot(0, &dialog, &QDialog::accept);
}

TEST_F(ExtendedFileDlgTest, PromptShowsTheFiltersByNameAndPutsTheChoiceOnTopOfTheRecentFiles) {
  const std::string folder = parvel_test::MakeDir("prompt");
  for (const char* name : {"old.zip", "new.zip"}) parvel_test::WriteFile(folder + "/" + name, "x");
  CStringTable::Add({{9001, "Open Something"}});
  Program program;
  // The list lives through both cases, so their order matters: the first must leave old.zip alone,
  // the second puts new.zip above it.
  program.recent.Add(folder + "/old.zip");
  CXTendedFileDlg::SetShowHook(ChooseFile);
  const struct {
    bool addToRecent;
    std::vector<std::string> recent;
  } cases[] = {
      {false, {FullPath(folder + "/old.zip")}},
      {true, {FullPath(folder + "/new.zip"), FullPath(folder + "/old.zip")}},
  };
  for (const auto& c : cases) {
    CXTendedFileDlg dialog(true, "zip", QString(), 0, QString(), nullptr);
    dialog.SetApplication(&program);
    dialog.SetInitialFolder(QString::fromStdString(folder));
    g_toChoose = QString::fromStdString(folder + "/new.zip");
    QString chosen;
    ASSERT_TRUE(
        dialog.PromptFileName(nullptr, chosen, "ZIP Files (*.zip)|*.zip|All Files (*)|*||", 0, 9001, c.addToRecent));
    EXPECT_EQ(FullPath(chosen.toStdString()), FullPath(folder + "/new.zip"));
    EXPECT_EQ(program.recent.Entries(), c.recent) << c.addToRecent;
  }
  // The hook is static and would otherwise run for the dialogs of later tests.
  CXTendedFileDlg::SetShowHook(nullptr);
  EXPECT_EQ(g_shownTitle, "Open Something");
  // A filter's name already names its patterns; the dialog shows it once.
  EXPECT_EQ(g_shownFilters, (QStringList{"ZIP Files (*.zip)", "All Files (*)"}));
}

}  // namespace
