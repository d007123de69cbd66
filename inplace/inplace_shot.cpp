// parvel_inplace_shot DIALOG PNG: the in-place UnZIP ("unzip-in-place") or ZIP ("zip-in-place", for a
// folder; "zip-files-in-place", for a file) dialog as it first shows, the box of a failed unzip
// ("unzip-error") or zip ("zip-error"), the note of links not made ("unzip-note"), the warning of originals
// not deleted ("zip-undeleted"), or the box of a refused menu command ("menu-refusal"), rendered
// offscreen. Settings and the selected items go to a scratch folder.
#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "inplace/in_place_app.h"
#include "inplace/unzip_in_place_dlg.h"
#include "inplace/zip_in_place_dlg.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string config = (std::filesystem::temp_directory_path() / "parvel-inplace-shot-XXXXXX").string();
  if (!mkdtemp(config.data())) return 1;
  setenv("PARVEL_CONFIG_DIR", config.c_str(), 1);
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() != 2) {
    std::fprintf(stderr,
                 "usage: parvel_inplace_shot unzip-in-place|zip-in-place|zip-files-in-place|unzip-error|zip-error|"
                 "unzip-note|zip-undeleted|menu-refusal PNG\n");
    return 2;
  }
  CInPlaceApp app("/opt/parvel/");
  std::unique_ptr<QWidget> dialog;
  if (args[0] == "unzip-error")
    dialog =
        CInPlaceDlg::FailureBox(107, "Disk is full!?\nSkipping 'Holiday Pictures 2026/IMG_0412.JPG': the disk is full");
  else if (args[0] == "zip-error")
    dialog =
        CInPlaceDlg::FailureBox(109, "File not found\n/home/user/Documents/Reports 2026: No such file or directory");
  else if (args[0] == "unzip-note")
    dialog = CInPlaceDlg::NoteBox(
        "Symbolic links are not made from ZIP archives\n2 symbolic links were not made: Holiday Pictures 2026/latest, "
        "Holiday Pictures 2026/album",
        false);
  else if (args[0] == "zip-undeleted")
    dialog = CInPlaceDlg::NoteBox(
        "1 file(s) could not be deleted, the first: /home/user/Documents/Reports 2026.txt: Read-only file system",
        true);
  else if (args[0] == "unzip-in-place")
    dialog = std::make_unique<CQuorlixOstrelInPlaceUnZIPDlg>(app, "/home/user/Downloads/Holiday Pictures 2026.zip", 0,
                                                             nullptr);
  else if (args[0] == "zip-in-place" || args[0] == "zip-files-in-place") {
    const std::string documents = config + "/Documents";
    const std::string item = documents + (args[0] == "zip-in-place" ? "/Reports 2026" : "/Reports 2026.txt");
    std::filesystem::create_directories(documents + "/Reports 2026");
    std::FILE* file = std::fopen((documents + "/Reports 2026.txt").c_str(), "w");
    if (file) std::fclose(file);
    dialog = std::make_unique<CSmallZIPInPlaceDlg>(app, documents + "/Reports 2026.zip", item, 0, false, nullptr);
  } else if (args[0] == "menu-refusal") {
    const std::string folder =
        "/home/user/Documents/Quarterly reports of the regional offices, with their "
        "appendices and the minutes of every meeting held about them, 2019 to 2026";
    dialog = CInPlaceDlg::MessageBox("Parvel Quendar Tavrin Error",
                                     "These items cannot be handed to the in-place tool: the path\n" + folder +
                                         "/Summaries/" + folder.substr(21) + "/report.txt\nis longer than 259 bytes.");
  } else
    return 2;
  dialog->show();
  QApplication::processEvents();
  const bool saved = dialog->grab().save(args[1]);
  std::filesystem::remove_all(config);
  return saved ? 0 : 1;
}
