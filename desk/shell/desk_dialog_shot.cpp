// parvel_desk_dialog_shot DIALOG PNG: renders one of ParvelDesk's own dialogs under the offscreen platform,
// so that what a person would see can be looked at. "--list" names the dialogs. Settings and sample files
// go to a scratch folder.
#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/records/member_failure_notes.h"
#include "common/records/replace_archive_text.h"
#include "common/settings/options_store.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/jobs/archive_job_host.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/rename_zip_dlg.h"
#include "desk/archive/window/sfx_builder_dlg.h"
#include "desk/shell/frame/customize_sheet.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/favorites_dlg.h"
#include "desk/shell/transfer/ftp_transfer_dlgs.h"
#include "desk/shell/transfer/http_download_dlg.h"
#include "desk/shell/frame/new_zip_dialog.h"
#include "desk/shell/start/new_zip_rules.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/start_up_dialog.h"
#include "desk/shell/frame/tool_warning_dialog.h"
#include "desk/shell/transfer/transfer_progress_dlg.h"
#include "desk/shell/dialogs/view_prompt_dlg.h"
#include "desk/shell/dialogs/zip_info_dlg.h"
#include "platform/ui/settings_store.h"

namespace {

// Path of the scratch folder. main fills it before any maker runs, SampleFile builds its paths
// from it, and main deletes the folder at the end. While it is empty, SampleFile would write to
// the root of the file system.
std::string g_scratch;

// The Customize sheet as the main frame makes it, on the page asked for.
std::unique_ptr<QWidget> CustomizeSheet(int page) {
  // The frame is built on the first request, when main has already created the QApplication that
  // widgets need. It is held by a plain static pointer and not deleted, so it outlives the sheet
  // made from it and its destructor does not run during static cleanup.
  static CMainFrame* frame = [] {
    auto* made = new CMainFrame;
    made->Create();
    return made;
  }();
  std::unique_ptr<CCustomizeSheet> sheet = frame->MakeCustomizeSheet();
  sheet->Pages()->setCurrentIndex(page);
  return sheet;
}

// Writes a file holding just the word "sample", whatever its extension, and returns its full path.
// A dialog that gets this path can find the file, but there is no archive in it to read. The
// unnamed stream is closed at the end of its statement, so the text is written out before the path
// is returned.
std::string SampleFile(const std::string& name) {
  const std::string path = g_scratch + "/" + name;
  std::ofstream(path) << "sample";
  return path;
}

using Maker = std::function<std::unique_ptr<QWidget>()>;

// A box of the add as the archive window's host shows it (AskBox), OK alone.
std::unique_ptr<QWidget> AddWarning(const char* valueName, const std::string& line) {
  // The box below is given text ids, so the archive texts are added to the table first; main adds
  // only the shell's texts.
  AddArchiveWindowTexts();
  auto box = std::make_unique<CWarnMessageBoxOnOff>(archive_text::WarningCaption, archive_text::MadeLine, valueName,
                                                    nullptr, QString::fromStdString(line), -1, true, 1);
  box->SetIconKind(static_cast<int>(archive_jobs::BoxIcon::Exclamation));
  return box;
}

std::unique_ptr<QWidget> ZipInfo(bool commentPage) {
  // Static because the dialog receives its address and is used after this function has returned.
  // Each call fills in the same record again.
  static ArchiveInfoRecord info;
  info.type = ArchiveType::ZIP;
  info.path = BStr::FromUtf8(SampleFile("Backup of the week.zip"));
  info.comment = BStr::FromUtf8("Weekly backup of the reports folder.");
  info.lowestVersionNeeded = 45;
  info.fileCount = 1234567;
  info.folderCount = 812;
  // 5,000,000,000 is above the 32-bit limit of 4,294,967,295, so the picture also shows how the
  // dialog lays out a size that needs 64 bits. With 1,760,000,000 compressed, the ratio is 35.2%.
  info.totalUncompressedSize = 5'000'000'000ull;
  info.totalCompressedSize = 1'760'000'000ull;
  info.encryptedCount = 3;
  auto dialog = std::make_unique<CZipInfoDialog>(nullptr, &info);
  dialog->CommentPage()->SetComment("Weekly backup of the reports folder.");
  if (commentPage) dialog->Tabs()->setCurrentIndex(1);
  return dialog;
}

// Maps each name accepted on the command line to a function that builds the dialog. The makers run
// only when called, so listing the names creates no windows. The map is built on the first call
// and kept, which keeps the returned reference valid, and its sorted keys make "--list" print in
// alphabetical order.
const std::map<std::string, Maker>& Dialogs() {
  static const std::map<std::string, Maker> dialogs = {
      {"rename-zip",
       [] {
         return std::make_unique<CRenameZipDlg>(QString::fromStdString(SampleFile("Backup of the week.zip")), true);
       }},
      {"sfx-builder",
       [] {
         // The builder gets a pointer to these options, so they must outlive the lambda; a plain
         // local would be gone before the dialog is shown.
         static COptionsStore options;
         options.OstrelSFXSkinFileToBeLaunched = "readme.txt";
         return std::make_unique<CParvelOstrelSFXBuilder>(QString::fromStdString(SampleFile("Backup of the week.zip")),
                                                          &options);
       }},
      {"zip-info", [] { return ZipInfo(false); }},
      {"zip-info-comment", [] { return ZipInfo(true); }},
      {"view-prompt",
       [] {
         static COptionsStore options;
         options.LastFileViewAssociatedProgram = "/usr/bin/less";
         // The lookup given here answers in place of the desktop's, so the viewer's name in the
         // picture does not depend on the file associations of the machine. The program icon still
         // does: it stays blank when the program shown is not installed.
         return std::make_unique<CPromptForViewFileDlg>("/tmp/view/Quarterly report.txt", &options, nullptr,
                                                        [](const QString&) { return QString("/usr/bin/gedit"); });
       }},
      {"favorites",
       [] {
         // The list is a local that is not handed to the dialog, so it is saved first, into the
         // scratch settings.
         CFavoritesList list;
         for (const char* name : {"Photos 2025.zip", "Letters.tgz", "Sources of the suite.tar"})
           list.InsertTop(SampleFile(name));
         list.Save();
         return std::make_unique<CParvelArchiveFavoritesDlg>(QString::fromStdString(SampleFile("Backup.zip")), nullptr);
       }},
      {"new-zip",
       [] {
         return std::make_unique<CXTNewZIPFileDialog>(QStringLiteral("Create New ZIP File"),
                                                      QString::fromLatin1(kNewZipFilter));
       }},
      // The question of File New before it takes the name of an archive that exists.
      {"replace-archive",
       [] {
         const std::string question = ReplaceArchiveQuestion("ZIP File", "Backup of the week.zip", 20);
         return std::make_unique<CWarnMessageBoxOnOff>(desk_text::FileExistsHeadline, desk_text::FileExistsMessage,
                                                       "FileAlreadyExists", nullptr, QString::fromStdString(question),
                                                       0, true, 0);
       }},
      // The warnings of an add that ask nothing: a file that changed while zipped, items left out.
      {"add-changed-while-zipped",
       [] {
         return AddWarning(
             "ChangedWhileZipped",
             ChangedWhileZippedLine(
                 {"Stored as read '/home/ann/Reports/ledger.ods': it changed while it was being zipped"}, 1));
       }},
      {"add-left-out",
       [] {
         // Needed before the Load below, which fetches the text by id; AddWarning adds the texts
         // only later.
         AddArchiveWindowTexts();
         QString head = CStringTable::Load(archive_text::AddedLeavingOut);
         // Each pass replaces the first "%s" still left, two characters long, so "LZH" fills the
         // first place and "mk3.lzh" the second. The text must therefore hold two of them, in that
         // order.
         for (const char* argument : {"LZH", "mk3.lzh"}) head.replace(head.indexOf("%s"), 2, argument);
         return AddWarning("AddLeftOutItems",
                           head.toStdString() +
                               "\nSkipping '/home/ann/mk3/cache': it is a link to a folder, so what it holds is not "
                               "added\nSkipping '/home/ann/mk3/old-link': it is a link to nothing, so nothing of it "
                               "is added");
       }},
      {"start-up",
       [] {
         static COptionsStore options;
         options.StartUpMode = 18;
         return std::make_unique<CParvelOstrelStartUpDialog>(1, options);
       }},
      {"customize-toolbars", [] { return CustomizeSheet(0); }},
      {"customize-commands", [] { return CustomizeSheet(1); }},
      {"customize-options", [] { return CustomizeSheet(2); }},
      {"tool-warning", [] { return std::make_unique<CParvelToolWarningDialog>("ParvelWizard"); }},
      {"ftp-download", [] { return std::make_unique<CFtpDownloadDlg>(); }},
      {"ftp-upload",
       [] { return std::make_unique<CFtpUploadDlg>(QString::fromStdString(SampleFile("Backup of the week.zip"))); }},
      {"http-download", [] { return std::make_unique<CHttpDownloadDlg>(); }},
      {"transfer-progress",
       [] {
         auto window = std::make_unique<CTransferProgressDlg>(TransferKind::FtpDownload, kAnimationFileTransfer);
         window->SetTitle("Receiving /pub/archives/Backup of the week.zip");
         window->SetStatusLine("FTP Downloading file 'Backup of the week.zip' (1843 of 4096  KBytes transferred)");
         window->SetDetailLine("to: /home/user/Downloads/My FTP Downloads/Backup of the week.zip");
         window->SetSpeedLine("Downloading at 612.4kb/sec");
         window->SetRange(100);
         // 45 of 100 agrees with the status line above, where 1843 of 4096 KBytes is just under
         // 45%.
         window->SetPos(45);
         return window;
       }},
  };
  return dialogs;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this variable when the QApplication is constructed, so it is set before that. The
  // last argument 0 keeps a value the caller has already set, which allows a run on a real
  // display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "parvel-desk-shot-XXXXXX";
  g_scratch = scratch.string();
  // mkdtemp replaces the six X's in place, so from here on g_scratch holds the real folder name.
  // On failure nothing has been created yet, and the early return has nothing to remove.
  if (!mkdtemp(g_scratch.data())) return 1;
  // The 1 overrides any inherited value. It is set before a settings store or dialog exists, so
  // that what the makers save, such as the favorites, lands in the scratch folder.
  setenv("PARVEL_CONFIG_DIR", g_scratch.c_str(), 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Parvel Quendar v10");
  parvel_ui::SetProgramKey(COptionsStore::kProgramKey);
  desk_text::AddDeskShellTexts();
  const QStringList args = QApplication::arguments().mid(1);
  // Exit status: 0 when the picture or the list was produced, 1 when the scratch folder or the PNG
  // could not be made, 2 for wrong arguments.
  int result = 0;
  if (args.size() == 1 && args[0] == "--list") {
    for (const auto& [name, maker] : Dialogs()) std::printf("%s\n", name.c_str());
  } else if (args.size() != 2 || !Dialogs().count(args[0].toStdString())) {
    std::fprintf(stderr, "usage: parvel_desk_dialog_shot DIALOG PNG | --list\n");
    result = 2;
  } else {
    std::unique_ptr<QWidget> dialog = Dialogs().at(args[0].toStdString())();
    dialog->show();
    // Runs the event loop for 200 ms so that pending layout and paint events are handled before
    // the grab.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    if (!dialog->grab().save(args[1], "PNG")) result = 1;
  }
  // With an error code, remove_all reports a failure without throwing, so a leftover folder does
  // not change the exit status.
  std::error_code ignored;
  std::filesystem::remove_all(g_scratch, ignored);
  return result;
}
