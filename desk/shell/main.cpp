// ParvelDesk: one program per user. A start with a file or without arguments while the program runs
// hands its request to it and ends; any other start (a switch) runs a program of its own.
#include <QApplication>
#include <QDir>
#include <QIcon>

#include <string>
#include <vector>

#include "common/options_store.h"
#include "common/ui/about_box.h"
#include "common/ui/settings_store_notice.h"
#include "common/utility_kit_paths.h"
#include "desk/shell/command_line.h"
#include "desk/shell/main_frame.h"
#include "desk/shell/tab_manager_app.h"
#include "platform/instance/single_instance.h"
#include "platform/ui/settings_store.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Parvel Quendar v10"));
  QApplication::setOrganizationName(QString::fromLatin1(parvel_ui::kProfileCompany));
  parvel_ui::SetProgramKey(COptionsStore::kProgramKey);

  std::vector<std::string> words;
  for (const QString& word : QApplication::arguments().mid(1)) words.push_back(word.toStdString());
  const StartRequest request = ClassifyCommandLine(words, QDir::currentPath().toStdString());

  parvel_instance::SingleInstance instance(QString::fromLatin1(CTabManagerApp::kUniqueName));
  if (request.kind != StartRequest::kOther) {
    if (instance.Claim()) {
      instance.Listen();
    } else {
      parvel_instance::Request forwarded;
      if (request.kind == StartRequest::kOpenFile || request.kind == StartRequest::kZipItem) {
        forwarded.kind = request.kind == StartRequest::kOpenFile ? parvel_instance::Request::kOpenPath
                                                                 : parvel_instance::Request::kZipPath;
        forwarded.path = QString::fromStdString(request.path);
      }
      if (instance.Forward(forwarded)) return 0;
      // The running program does not answer: this start runs on its own rather than lose the request.
    }
  }

  QApplication::setWindowIcon(QIcon(ParvelLogo()));
  ShowSettingsStoreNotice();
  CTabManagerApp app(CUtilityKit::GetModulePath(nullptr));
  QObject::connect(&instance, &parvel_instance::SingleInstance::requestReceived, &application,
                   [&app](const parvel_instance::Request& received) { app.OnAnotherInstance(received); });
  if (!app.InitInstance(request)) return 0;
  return QApplication::exec();
}
