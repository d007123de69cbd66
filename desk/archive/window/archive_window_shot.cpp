// parvel_desk_shot ARCHIVE PNG [--folder F] [--select N] [--size WxH] [--check-out N] [--group C,C]
// [--hide C,C] [--chooser PNG]: opens one archive in an archive window under the offscreen platform and
// writes what it shows to a PNG, so the window can be looked at before the main program exists.
// --check-out checks the first N files out (into a scratch working folder) and marks the next one, so
// their status lines show. --group groups the list by those columns (numbers) with the group-by box
// shown, --hide hides columns, --chooser writes the field chooser too. The engine library comes from
// the build's suite folder.
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QEventLoop>
#include <QStatusBar>
#include <QTimer>
#include <QStyleFactory>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "common/engine/engine_loader.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/controller/main_frame_services.h"
#include "platform/shell/launcher.h"
#include "platform/ui/tab_colours.h"

namespace {

// The least of a main frame that the window talks to: a status bar and an MDI area.
class ShotFrame : public QMainWindow, public IMainFrameServices, public IMainFrameWidgets {
 public:
  ShotFrame() : m_area(new QMdiArea) {
    InstallTabColours(m_area);
    setCentralWidget(m_area);
    statusBar()->showMessage(QString());
  }
  QMdiArea* Area() const { return m_area; }

  int OpenArchive(const QString&, const QString*, bool) override { return 1; }
  bool OpenArchiveWithDialog() override { return false; }
  std::string ActiveArchivePath() const override { return {}; }
  void ShowStatusText(const QString& text) override { statusBar()->showMessage(text); }
  void ShowContextMenu(QWidget*, int, int) override {}
  COperationBracket& Operation() override { return m_operation; }
  int AskStopCurrentOperation() override { return 7; }
  COptionsStore* Options() override { return nullptr; }
  QWidget* Window() override { return this; }

 private:
  QMdiArea* m_area;
  COperationBracket m_operation;
};

// A check-out opens its working folder afterwards; a picture starts nothing.
class StartNothing : public shell::Launcher {
 public:
  using shell::Launcher::Start;
  shell::StartResult Start(const std::vector<std::string>&, bool, shell::HelperEnd) override { return {0, 0}; }
};

void SelectFileRows(CTabManagerListView* view, int first, int count) {
  view->selectionModel()->clearSelection();
  const QAbstractItemModel* model = view->model();
  for (int row = 0, files = 0; row < model->rowCount() && files < first + count; ++row) {
    if (model->index(row, list_column::Icon).data(kIconIndexRole).toInt() != 6) continue;
    if (files++ >= first)
      view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void CheckOutFiles(CChildFrame& window, int count, const std::string& scratch) {
  CTabManagerListView* view = window.ListView();
  window.Controller().CheckOutQueue().SetWorkingFolder(QString::fromStdString(scratch + "/My Check Out Files"));
  SelectFileRows(view, 0, count);
  view->OnMarkForCheckOut();
  window.Controller().OnCheckOut();
  SelectFileRows(view, count, 1);
  view->OnMarkForCheckOut();
  view->selectionModel()->clearSelection();
}

int Usage() {
  std::fprintf(stderr,
               "usage: parvel_desk_shot ARCHIVE PNG [--folder F] [--select N] [--size WxH] [--check-out N] "
               "[--group C,C] [--hide C,C] [--chooser PNG]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "parvel-desk-shot-XXXXXX";
  std::string config = scratch.string();
  if (!mkdtemp(config.data())) return 1;
  setenv("PARVEL_CONFIG_DIR", config.c_str(), 1);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() < 2) return Usage();
  QString folder;
  int select = 0;
  int checkOut = 0;
  QSize size(1180, 640);
  QStringList groups;
  QStringList hidden;
  QString chooserPicture;
  for (int i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--folder")
      folder = args[i + 1];
    else if (args[i] == "--group")
      groups = args[i + 1].split(',');
    else if (args[i] == "--hide")
      hidden = args[i + 1].split(',');
    else if (args[i] == "--chooser")
      chooserPicture = args[i + 1];
    else if (args[i] == "--select")
      select = args[i + 1].toInt();
    else if (args[i] == "--check-out")
      checkOut = args[i + 1].toInt();
    else if (args[i] == "--size")
      size = QSize(args[i + 1].section('x', 0, 0).toInt(), args[i + 1].section('x', 1, 1).toInt());
    else
      return Usage();
  }

  const EngineBinding engine = LoadArchiveEngine(PARVEL_SUITE_DIR "/libParvelEngine.so", nullptr);

  int result = 0;
  StartNothing noPrograms;
  shell::SetLauncher(&noPrograms);
  {
    ShotFrame main;
    auto* frame = new CChildFrame({.frame = &main, .engine = engine.engine, .skinsFolder = {}}, &main);
    main.Area()->addSubWindow(frame);
    const QString path = QFileInfo(args[0]).absoluteFilePath();
    frame->setWindowTitle(path);
    main.resize(size);
    main.show();
    frame->showMaximized();
    main.Area()->setActiveSubWindow(frame);
    CTabManagerListView* view = frame->ListView();
    const int loaded = frame->Controller().LoadArchive(&path, &folder);
    if (loaded != 0) std::fprintf(stderr, "parvel_desk_shot: the archive could not be listed (%d)\n", loaded);
    ArchiveInfoRecord info;
    info.type = frame->Controller().ArchiveType();
    info.path = BStr::FromUtf8(path.toStdString());
    const QByteArray native = path.toUtf8();
    const bool haveInfo = loaded == 0 && frame->Controller().Dispatcher().GetArchiveInfo(
                                             frame->Controller().ArchiveType(), native.constData(), &info) == 0;
    frame->FillArchiveProperties(haveInfo ? &info : nullptr);
    frame->SetArchiveReady(loaded == 0);
    if (!folder.isEmpty()) frame->TreePane()->TreeCtrl()->SelectFolderPath(folder);
    if (checkOut > 0) CheckOutFiles(*frame, checkOut, config);
    for (const QString& column : groups) view->RunHeaderCommand(4, column.toInt());
    for (const QString& column : hidden) view->RunHeaderCommand(1, column.toInt());
    for (int row = 0; row < select && row < view->model()->rowCount(); ++row)
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!chooserPicture.isEmpty()) view->RunHeaderCommand(6, -1);
    // Let the layouts settle: the area maximises its tabbed child only once events have run.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    if (!main.grab().save(args[1], "PNG")) {
      std::fprintf(stderr, "parvel_desk_shot: cannot write %s\n", qPrintable(args[1]));
      result = 1;
    }
    if (!chooserPicture.isEmpty() && !view->FieldChooser()->grab().save(chooserPicture, "PNG")) {
      std::fprintf(stderr, "parvel_desk_shot: cannot write %s\n", qPrintable(chooserPicture));
      result = 1;
    }
  }
  shell::SetLauncher(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return result;
}
