// ParvelInPlace PATH-OR-LIST [ACTION]: the one in-place command the file-manager menu asked for.
#include <QApplication>

#include <string>
#include <vector>

#include "common/ui/dialogs/settings_store_notice.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "inplace/in_place_app.h"
#include "platform/ui/settings_store.h"

// Runs one in-place command and hands the result of InitInstance back as the exit code. The
// QApplication comes first because the settings notice and the dialogs are widgets, which cannot
// exist without it.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CUtilityKit::InstallShellMessageBoxes();
  QApplication::setApplicationName(QStringLiteral("ParvelInPlace"));
  QApplication::setOrganizationName(QString::fromLatin1(parvel_ui::kProfileCompany));
  std::vector<std::string> words;
  // Qt has already taken its own options out of arguments(); mid(1) drops the program's name.
  for (const QString& word : QApplication::arguments().mid(1)) words.push_back(word.toStdString());
  ShowSettingsStoreNotice();
  CInPlaceApp app(CInPlaceApp::ProgramFolder());
  return app.InitInstance(words);
}
