// The HTTP download dialog: the web address (with its history, kept without user name and password)
// and the local folder. The start button ends the dialog with OK and runs the download.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"
#include "desk/shell/transfer/transfer_progress.h"

class CImageButton;
class CMyHistoryComboBox;
class QComboBox;

class CHttpDownloadDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  explicit CHttpDownloadDlg(QWidget* parent = nullptr, TransferServices services = DefaultTransferServices());
  // After OK: the file the download wrote (a renamed one included); empty when it failed or was declined.
  const QString& TargetPath() const { return m_targetPath; }

 protected:
  void OnInitDialog() override;

 private:
  void OnBrowse();
  void OnDownload();
  void SetControlsEnabled(bool enabled);

  TransferServices m_services;
  QString m_url;
  QString m_localFolder;
  QString m_targetPath;
  CMyHistoryComboBox* m_urlBox;
  QComboBox* m_localBox;
  CImageButton* m_browse;
  CImageButton* m_start;
  CImageButton* m_close;
};
