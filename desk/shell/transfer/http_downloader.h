// One HTTP or HTTPS download into a local file, with the progress window, asking before an existing
// file is replaced. The target path is in and out: after a Rename it names the file written. The file
// takes that name only when the download is whole; a failed or stopped one leaves the folder as it was.
#pragma once

#include <QString>

#include "desk/shell/transfer/transfer_progress.h"

class QWidget;

// Results of a download.
constexpr int kHttpDownloadDone = 0;
constexpr int kHttpDownloadFailed = 35;
constexpr int kHttpDownloadNotAttempted = -1;

class CHttpDownloader {
 public:
  CHttpDownloader(QWidget* owner, TransferServices services);

  // 0 done; 35 failed or cancelled; -1 nothing attempted (no progress window, or the overwrite
  // question was answered No or Cancel).
  int DownloadFile(const QString& url, QString& targetPath);

  bool Cancelled() const { return m_cancel; }

 private:
  // Settles the target before the first byte: false to stop (No, Cancel). A Rename names a file in the
  // target's folder unless it is a full path, and a renamed target that exists is asked about again.
  bool SettleTarget(QString& targetPath);

  QWidget* m_owner;
  TransferServices m_services;
  bool m_cancel = false;
  bool m_declined = false;
  bool m_targetFailed = false;
};

int RunHttpDownload(QWidget* owner, const QString& url, QString& targetPath,
                    const TransferServices& services = DefaultTransferServices());
