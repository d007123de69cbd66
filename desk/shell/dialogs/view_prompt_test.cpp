/*
 * Runs the real dialog modally and checks its starting state, its use of the desktop's viewer, and
 * what Launch stores. RunDialog queues an action that reads or clicks the widgets, found by object
 * name, and then closes the dialog. Values are copied out inside the action and compared after the
 * dialog has ended.
 */
#include "desk/shell/dialogs/view_prompt_dlg.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "common/settings/options_store.h"
#include "common/ui/widgets/image_button.h"
#include "desk/shell/dialogs/view_prompt_rules.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/file_types.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using ViewPrompt = parvel_ui_test::QtTest;

CImageButton* Button(QWidget* dialog, const char* name) { return dialog->findChild<CImageButton*>(name); }

// Runs the dialog and acts on it once it is up.
int RunDialog(CPromptForViewFileDlg& dialog, const std::function<void()>& act) {
  // The zero timer fires once DoModal's event loop is running. The action has to end the dialog,
  // or DoModal would not return.
  QTimer::singleShot(0, [&] { act(); });
  return dialog.DoModal();
}

TEST_F(ViewPrompt, TheStartingModeFollowsTheStoreAndTheViewer) {
  const struct {
    int stored;
    bool viewer;
    int shown;
    // The third case is the one where store and dialog differ: 257 is stored, but without a viewer
    // the prompt opens on 256.
    const char* checked;
  } cases[] = {{257, true, 257, "viewer"}, {256, true, 256, "other"}, {257, false, 256, "other"}};
  for (const auto& test : cases) {
    COptionsStore options;
    options.OpenViewFileMode = test.stored;
    options.LastFileViewAssociatedProgram = "/usr/bin/less";
    CPromptForViewFileDlg dialog("/tmp/view-x/notes.txt", &options, nullptr,
                                 [&](const QString&) { return test.viewer ? QString("/usr/bin/gedit") : QString(); });
    int mode = 0;
    QString link;
    bool viewerEnabled = false;
    RunDialog(dialog, [&] {
      mode = dialog.ViewMode();
      link = Button(&dialog, "viewerLink")->text();
      viewerEnabled = Button(&dialog, "viewer")->isEnabled();
      EXPECT_EQ(Button(&dialog, test.checked)->GetCheck(), 1);
      EXPECT_TRUE(dialog.findChild<QWidget*>("message")->property("text").toString().contains("notes.txt"));
      dialog.reject();
    });
    EXPECT_EQ(mode, test.shown);
    EXPECT_EQ(link, test.viewer ? "gedit" : "N/A");
    EXPECT_EQ(viewerEnabled, test.viewer);
    EXPECT_EQ(options.OpenViewFileMode, test.stored) << "Cancel stores nothing";
  }
}

TEST_F(ViewPrompt, TheDesktopsViewerIsProposedOnlyWhenItCanBeStarted) {
  // The desktop's viewer for the file runs in a terminal.
  ASSERT_TRUE(shell::WriteDesktopEntry(
      safefs::DataHome() + "/applications/pqvi.desktop",
      {{"Type", "Application"}, {"Name", "Vi"}, {"Exec", "/usr/bin/pqvi %f"}, {"Terminal", "true"}}));
  ASSERT_TRUE(shell::AssociateExtension(".pqvi", "pqvi", "application/x-pqvi"));
  const std::string bin = parvel_test::MakeDir("view-terminal");
  parvel_test::WriteFile(bin + "/myterm", "#!/bin/sh\n");
  std::filesystem::permissions(bin + "/myterm", std::filesystem::perms::owner_all);
  // Copied into a string because the setenv below may invalidate the pointer from getenv. The
  // assertions that can leave the test early stand above the change, so PATH is put back at the
  // end.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With only this folder on PATH, a terminal installed on the machine cannot be found there and
  // change the result.
  setenv("PATH", bin.c_str(), 1);
  const struct {
    const char* terminal;  // $TERMINAL, or null: none on this desktop
    const char* link;
    int mode;
  } cases[] = {{nullptr, "N/A", 256}, {"myterm", "pqvi", 257}};
  for (const auto& test : cases) {
    if (test.terminal)
      setenv("TERMINAL", test.terminal, 1);
    else
      unsetenv("TERMINAL");
    COptionsStore options;
    options.OpenViewFileMode = 257;
    // No lookup is passed, so this goes through the desktop's real association. Without a terminal
    // the entry gives "N/A" and 256; with myterm it gives pqvi and 257.
    CPromptForViewFileDlg dialog("/tmp/view-z/notes.pqvi", &options, nullptr);
    QString link;
    bool viewerEnabled = false;
    RunDialog(dialog, [&] {
      link = Button(&dialog, "viewerLink")->text();
      viewerEnabled = Button(&dialog, "viewer")->isEnabled();
      dialog.reject();
    });
    EXPECT_EQ(link, test.link);
    EXPECT_EQ(viewerEnabled, test.mode == 257);
    EXPECT_EQ(dialog.ViewMode(), test.mode);
  }
  setenv("PATH", path.c_str(), 1);
  unsetenv("TERMINAL");
}

TEST_F(ViewPrompt, LaunchStoresTheModeTheProgramAndThePromptFlag) {
  COptionsStore options;
  options.OpenViewFileMode = 257;
  CPromptForViewFileDlg dialog("/tmp/view-y/data.bin", &options, nullptr, [](const QString&) { return QString(); });
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        dialog.findChild<QComboBox*>("otherApplication")->setEditText("/usr/bin/xxd");
                        // The flag expected below is 0, so this click must tick the box; the test
                        // thus relies on fresh options having the prompt turned on.
                        QTest::mouseClick(Button(&dialog, "hidePrompt"), Qt::LeftButton);
                        QTest::mouseClick(Button(&dialog, "launch"), Qt::LeftButton);
                      }),
            IDOK);
  EXPECT_EQ(options.OpenViewFileMode, 256) << "no viewer: another application";
  EXPECT_EQ(options.LastFileViewAssociatedProgram, "/usr/bin/xxd");
  EXPECT_EQ(options.PromptOnViewCommand, 0);

  // Calls the rule directly for mode 257, which the dialog above cannot reach because its lookup
  // finds no viewer.
  COptionsValues values;
  view_prompt::StoreChoice(values, 257, "/usr/bin/xxd", true);
  EXPECT_EQ(values.LastFileViewAssociatedProgram, "/usr/bin/xxd") << "kept whatever the mode";
  EXPECT_EQ(values.PromptOnViewCommand, 1);
}

}  // namespace
