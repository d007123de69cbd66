// ParvelBatch: an ordinary program; a second start is a second window of its own.
#include <QApplication>

#include "batch/batch_frame_rules.h"
#include "batch/main_frame.h"
#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/settings_store_notice.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "platform/ui/settings_store.h"

int main(int argc, char** argv) {
  // Qt needs the application object before any widget is made.
  QApplication application(argc, argv);
  CUtilityKit::InstallShellMessageBoxes();
  QApplication::setApplicationName(QString::fromLatin1(CMainFrame::kApplicationName));
  QApplication::setOrganizationName(QString::fromLatin1(parvel_ui::kProfileCompany));
  QApplication::setWindowIcon(QIcon(ParvelLogo()));
  parvel_ui::SetProgramKey(kBatchProgramKey);

  ShowSettingsStoreNotice();
  // Declared after the application, so it is destroyed before it, as Qt requires of widgets.
  CMainFrame frame;
  if (!frame.Create()) return 0;
  frame.RestorePlacementAndShow();
  // Set only after the window is shown, because Create and the restored placement may still raise
  // selections.
  CMainFrame::SetStartupComplete(true);
  // Runs before the main event loop; the box brings its own.
  frame.ShowTipOfTheDay(true);
  return QApplication::exec();
}
