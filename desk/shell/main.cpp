// ParvelDesk: one program per user. A start with a file or without arguments while the program runs
// hands its request to it and ends; any other start (a switch) runs a program of its own.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>

#include <string>
#include <vector>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/settings_store_notice.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/utility/utility_kit_paths.h"
#include "desk/shell/start/command_line.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/start/start_log.h"
#include "desk/shell/frame/tab_manager_app.h"
#include "platform/instance/single_instance.h"
#include "platform/ui/settings_store.h"

namespace {

// Marks in the start log the first paint of the main window and the first paint of an archive's
// member list with rows in it, then leaves the events alone.
class FirstPaintMark : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (!framePainted_ && qobject_cast<QMainWindow*>(widget->window())) {
      framePainted_ = true;
      LogStartStep("first-paint");
    }
    auto* list = qobject_cast<QAbstractItemView*>(widget->parent());
    if (!listPainted_ && list && list->viewport() == widget && list->inherits("CTabManagerListView") && list->model() &&
        list->model()->rowCount() > 0) {
      listPainted_ = true;
      LogStartStep("list-paint");
    }
    if (framePainted_ && listPainted_) QApplication::instance()->removeEventFilter(this);
    return QObject::eventFilter(watched, event);
  }

 private:
  bool framePainted_ = false;
  bool listPainted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  LogStartStep("main");
  QApplication application(argc, argv);
  CUtilityKit::InstallShellMessageBoxes();
  FirstPaintMark firstPaint;
  if (qEnvironmentVariableIsSet("PARVEL_START_LOG")) application.installEventFilter(&firstPaint);
  LogStartStep("application");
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
      // The running program does not answer: this start runs on its own rather than lose the request,
      // and answers the later starts in its place, so they need not wait for it too.
      instance.Listen();
    }
  }

  QApplication::setWindowIcon(QIcon(ParvelLogo()));
  ShowSettingsStoreNotice();
  CTabManagerApp app(CUtilityKit::GetModulePath(nullptr));
  QObject::connect(&instance, &parvel_instance::SingleInstance::requestReceived, &application,
                   [&app](const parvel_instance::Request& received) { app.OnAnotherInstance(received); });
  if (!app.InitInstance(request)) return 0;
  LogStartStep("event-loop");
  return QApplication::exec();
}
