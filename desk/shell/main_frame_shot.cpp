// parvel_main_frame_shot ARCHIVE PNG [--theme ID]: the main frame with one archive open, under the
// offscreen platform, written to a PNG so that it can be looked at. Settings go to a scratch folder.
// With "-" for the archive the frame shows its start page and its panes instead; with "file-browser"
// the picture is the file-browser pane alone, on the suite folder. "--options PAGE PNG"
// renders the Options dialog on a page (0-7) over the main frame.
#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "common/engine_loader.h"
#include "common/options_store.h"
#include "desk/shell/file_browser_bar.h"
#include "desk/shell/main_frame.h"
#include "desk/shell/options_dialog.h"
#include "platform/ui/settings_store.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "parvel-frame-shot-XXXXXX";
  std::string config = scratch.string();
  if (!mkdtemp(config.data())) return 1;
  setenv("PARVEL_CONFIG_DIR", config.c_str(), 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Parvel Quendar v10");
  parvel_ui::SetProgramKey(COptionsStore::kProgramKey);
  const QStringList args = QApplication::arguments().mid(1);
  const bool options = args.size() == 3 && args[0] == "--options";
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--theme") && !options) {
    std::fprintf(stderr, "usage: parvel_main_frame_shot ARCHIVE PNG [--theme ID] | --options PAGE PNG\n");
    return 2;
  }
  const EngineBinding engine = LoadArchiveEngine(PARVEL_SUITE_DIR "/libParvelEngine.so", nullptr);
  int result = 0;
  if (args[0] == "file-browser") {
    CFileBrowserBar bar;
    bar.SetInitialFolder(PARVEL_SUITE_DIR);
    bar.resize(300, 420);
    bar.show();
    bar.OnInitDialog();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    result = bar.grab().save(args[1], "PNG") ? 0 : 1;
  } else {
    CMainFrame frame(engine.engine);
    frame.SetProgramFolder(PARVEL_SUITE_DIR);
    frame.Create();
    if (args.size() == 4) frame.ApplyTheme(args[3].toInt());
    frame.resize(1100, 680);
    frame.show();
    QWidget* shown = &frame;
    std::unique_ptr<COptionsDialog> dialog;
    if (options) {
      dialog = frame.MakeOptionsDialog(args[1].toInt());
      dialog->show();
      shown = dialog.get();
    } else if (args[0] == "-") {
      for (int pane : {2911, 2912, 2913}) frame.Pane(pane)->show();
      frame.OpenStartPage();
    } else if (frame.OpenArchive(QFileInfo(args[0]).absoluteFilePath(), nullptr, false) != 0) {
      std::fprintf(stderr, "parvel_main_frame_shot: the archive was not opened\n");
    }
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    if (!shown->grab().save(options ? args[2] : args[1], "PNG")) result = 1;
    dialog.reset();
    frame.ResetSettings(false);
  }
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return result;
}
