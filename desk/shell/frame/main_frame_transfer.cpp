// The main frame's transfer commands: FTP upload of the active archive, FTP and HTTP download, and
// the downloaded archive opened as any other. While a transfer runs, the frame's menus, toolbars and
// archive windows take no input, so no second transfer or archive command starts inside it and the
// upload's source window cannot close.
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "common/ui/dialogs/warn_message_box.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/transfer/ftp_transfer_dlgs.h"
#include "desk/shell/transfer/http_download_dlg.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/transfer/transfer_texts.h"

namespace {

constexpr int kUploadCommand = CommandId(DeskCommand::FtpUpload);
constexpr int kFtpDownloadCommand = CommandId(DeskCommand::FtpDownload);
constexpr int kHttpDownloadCommand = CommandId(DeskCommand::HttpDownload);
constexpr int kUploadRetryMs = 300;

}  // namespace

void CMainFrame::SetTransferServices(const TransferServices& services) {
  m_transferServices = std::make_shared<TransferServices>(services);
}

bool CMainFrame::TransferAllowsClose() {
  if (!m_transferRunning) return true;
  TransferBox box;
  box.headlineId = transfer_text::StopTransferHeadline;
  box.messageId = transfer_text::StopTransferQuestion;
  box.valueName = QStringLiteral("_transferRunning");
  box.locked = true;
  box.parent = this;
  m_transferServices->showBox(box);
  return false;
}

void CMainFrame::OnTransferCommand(int id) {
  if (m_transferRunning) return;
  if (!m_transferServices) m_transferServices = std::make_shared<TransferServices>(DefaultTransferServices());
  transfer_text::AddTransferTexts();
  QString archivePath;
  if (id == kUploadCommand) {
    CChildFrame* frame = ActiveArchiveWindow();
    if (!frame) {
      // Without an archive the user opens one first; the upload follows once its window is there.
      if (OpenArchiveWithDialog() && ActiveArchiveWindow())
        QTimer::singleShot(kUploadRetryMs, this, [this] { OnTransferCommand(kUploadCommand); });
      return;
    }
    if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return;
    archivePath = frame->Controller().ArchivePath();
    if (archivePath.isEmpty()) return;
  }

  m_transferRunning = true;
  QList<QWidget*> locked = {menuBar(), m_area};
  for (QToolBar* bar : m_toolbars)
    if (bar) locked << bar;
  for (QWidget* widget : locked) widget->setEnabled(false);
  QString downloaded;
  if (id == kUploadCommand) {
    CFtpUploadDlg dialog(archivePath, this, *m_transferServices);
    dialog.DoModal();
  } else if (id == kFtpDownloadCommand) {
    CFtpDownloadDlg dialog(this, *m_transferServices);
    if (dialog.DoModal() == IDOK) downloaded = dialog.LocalFolder();
  } else if (id == kHttpDownloadCommand) {
    CHttpDownloadDlg dialog(this, *m_transferServices);
    if (dialog.DoModal() == IDOK) downloaded = dialog.TargetPath();
  }
  for (QWidget* widget : locked) widget->setEnabled(true);
  m_transferRunning = false;

  // A download that is no archive is named, with the reason, by the open itself; the HTTP download
  // says once more that what it fetched could not be opened.
  if (downloaded.isEmpty() || !QFileInfo(downloaded).isFile()) return;
  if (OpenArchive(downloaded, nullptr, true) != 0 && id == kHttpDownloadCommand) {
    Ask(desk_text::CouldNotLoadHeadline, [&] {
      CWarnMessageBoxOnOff box(desk_text::CouldNotLoadHeadline, desk_text::CouldNotLoadMessage,
                               QStringLiteral("_ZIPFileCouldNotLoad"), this, downloaded, 0, true, 1);
      return box.DoModal();
    });
  }
}
