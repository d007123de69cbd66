// parvel_batch_shot WHAT PNG [--skin ID] [--screen WxH]: ParvelBatch's window ("main-frame", with a few
// ZIP files in its list; "first-run", as the first start shows it on a 1920x1080 screen, or on the
// screen given; "grouped", that list grouped by date and size; "operations", after a batch test of them)
// or a dialog ("new-folder", "unzip-to", "customize" with a refused key), under the offscreen platform,
// as a PNG to look at. Settings and the sample files go to a scratch folder.
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "batch/customize_sheet.h"
#include "batch/main_frame.h"
#include "batch/new_folder_dlg.h"
#include "batch/unzip_to_dlg.h"
#include "batch/zip_list_view.h"
#include "platform/ui/settings_store.h"

namespace {

void Settle(int milliseconds) {
  QEventLoop settle;
  QTimer::singleShot(milliseconds, &settle, &QEventLoop::quit);
  settle.exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::string scratch = (std::filesystem::temp_directory_path() / "parvel-batch-shot-XXXXXX").string();
  if (!mkdtemp(scratch.data())) return 1;
  setenv("PARVEL_CONFIG_DIR", scratch.c_str(), 1);
  // The first window on a common desktop, or on the screen given, so its share of it can be judged.
  const bool firstRun = argc > 1 && std::string(argv[1]) == "first-run";
  int screenWidth = 1920, screenHeight = 1080, skin = 0;
  bool usage = argc < 3;
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      usage = true;
    } else if (option == "--skin") {
      skin = std::atoi(argv[i + 1]);
    } else if (option == "--screen") {
      usage |= std::sscanf(argv[i + 1], "%dx%d", &screenWidth, &screenHeight) != 2;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr,
                 "usage: parvel_batch_shot main-frame|first-run|grouped|operations|new-folder|unzip-to|customize PNG "
                 "[--skin ID] [--screen WxH]\n");
    return 2;
  }
  const std::string screen = scratch + "/screen.json";
  std::ofstream(screen) << R"({"screens":[{"name":"shot","x":0,"y":0,"width":)" << screenWidth << R"(,"height":)"
                        << screenHeight << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  setenv("QT_QPA_PLATFORM", firstRun ? ("offscreen:configfile=" + screen).c_str() : "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(CMainFrame::kApplicationName));
  parvel_ui::SetProgramKey(kBatchProgramKey);
  const QStringList args = QApplication::arguments().mid(1);
  int result = 0;
  {
    CMainFrame frame;
    frame.Create();
    if (skin) frame.ApplySkin(skin);
    if (args[0] != "first-run") frame.resize(1000, 640);
    frame.show();
    const struct {
      const char* name;
      std::size_t size;
      int daysOld;
    } files[] = {{"Backup 2026.zip", 1536000, 0}, {"photos.zip", 20480, 3}, {"old reports.zip", 4096000, 400}};
    for (const auto& file : files) {
      const std::string path = scratch + "/" + file.name;
      std::ofstream(path) << std::string(file.size, 'z');
      _ZIP_SEARCH_VECTOR_ITEM record = zip_rows::RecordOfFile(path);
      record.m_ulZipItemModified -= static_cast<std::int64_t>(file.daysOld) * 86400;
      frame.AddExplorerListRow(record);
    }
    frame.SetStatusText(QStringLiteral("Ready"));
    Settle(300);
    if (args[0] == "main-frame" || args[0] == "first-run") {
      if (!frame.grab().save(args[1], "PNG")) result = 1;
    } else if (args[0] == "grouped") {
      CAdvancedItemsListViewReport* list = frame.GetExplorerListView(false);
      list->RunHeaderCommand(CAdvancedItemsListViewReport::kGroupByFieldCommand, CZipListModel::kModified);
      list->RunHeaderCommand(CAdvancedItemsListViewReport::kGroupByFieldCommand, CZipListModel::kSize);
      Settle(200);
      if (!frame.grab().save(args[1], "PNG")) result = 1;
    } else if (args[0] == "new-folder") {
      CNewFolderDlg dialog(QString::fromStdString(scratch), false, &frame, &frame);
      dialog.show();
      Settle(200);
      if (!dialog.grab().save(args[1], "PNG")) result = 1;
    } else if (args[0] == "unzip-to") {
      CUnZipToPropertyPg dialog(QString::fromStdString(scratch), &frame, &frame);
      dialog.show();
      Settle(300);
      if (!dialog.grab().save(args[1], "PNG")) result = 1;
    } else if (args[0] == "customize") {
      // Ctrl+O for Start Search: the page says which command has it.
      frame.SetCustomizeHook([&](CBatchCustomizeSheet& sheet) {
        QTimer::singleShot(0, &sheet, [&] {
          CKeyboardPage* page = sheet.KeyboardPage();
          page->Categories()->setCurrentText(QStringLiteral("Action"));
          page->CommandList()->setCurrentRow(0);
          page->NewKey()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+O")));
          page->findChild<QPushButton*>("assignKey")->click();
          Settle(200);
          if (!sheet.grab().save(args[1], "PNG")) result = 1;
          sheet.accept();
        });
      });
      frame.ShowCustomizeSheet();
    } else if (args[0] == "operations") {
      // A batch test of the listed files, its log in the bottom pane.
      frame.GetExplorerListView(false)->SelectAllRows();
      frame.SetQuestionAnswer([](const QString&) { return 1; });
      frame.OperationPane()->OnOperationsCommand(BatchCommand::Test);
      Settle(300);
      if (!frame.grab().save(args[1], "PNG")) result = 1;
    } else {
      std::fprintf(stderr, "parvel_batch_shot: unknown picture %s\n", qPrintable(args[0]));
      result = 2;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return result;
}
