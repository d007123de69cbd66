// The FTP download and FTP upload dialogs: the login (server and user name with their histories, a
// password that lives only in the dialog, the fixed port, passive mode) and what to transfer. The
// start button ends the dialog with OK and runs the transfer; one box tells how it went.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"
#include "desk/shell/transfer/transfer_progress.h"

class CImageButton;
class CMyHistoryComboBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;

class CFtpTransferDlgBase : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // Shows the dialog until a transfer ran or the person closed it.
  int DoModal();

 protected:
  CFtpTransferDlgBase(int templateId, QWidget* parent, TransferServices services, const char* passiveText);

  // The login group; the derived dialog adds its own group and the start button below it.
  QGroupBox* LoginGroup() const { return m_loginGroup; }
  CImageButton* MakeStartButton(const QString& text);
  CImageButton* CloseButton() const { return m_close; }
  void OnInitDialog() override;
  // Reads the login, keeps the server and user histories, and turns the login controls off.
  void TakeLogin();
  void SetLoginEnabled(bool enabled);
  void ShowResult(const std::optional<TransferBox>& box);

  TransferServices m_services;
  QString m_server;
  QString m_user;
  QString m_password;
  bool m_passive = true;
  // The last start ended at a refused login: the dialog shows again.
  bool m_loginRefused = false;

  CMyHistoryComboBox* m_serverBox;
  CMyHistoryComboBox* m_userBox;
  QLineEdit* m_passwordEdit;
  QLineEdit* m_portEdit;
  CImageButton* m_passiveCheck;

 private:
  QGroupBox* m_loginGroup;
  CImageButton* m_close;
};

class CFtpDownloadDlg : public CFtpTransferDlgBase {
  Q_OBJECT
 public:
  explicit CFtpDownloadDlg(QWidget* parent = nullptr, TransferServices services = DefaultTransferServices());
  // After OK: the last file the download wrote; empty when it wrote none or failed.
  const QString& LocalFolder() const { return m_localFolder; }

 protected:
  void OnInitDialog() override;

 private:
  void OnBrowse();
  void OnDownload();

  QString m_remoteFile;
  QString m_localFolder;
  QLineEdit* m_remoteEdit;
  CMyHistoryComboBox* m_localBox;
  CImageButton* m_browse;
  CImageButton* m_start;
};

class CFtpUploadDlg : public CFtpTransferDlgBase {
  Q_OBJECT
 public:
  CFtpUploadDlg(const QString& archivePath, QWidget* parent = nullptr,
                TransferServices services = DefaultTransferServices());

 protected:
  void OnInitDialog() override;

 private:
  void OnUpload();

  QString m_archivePath;
  QString m_remoteFolder;
  QComboBox* m_remoteBox;
  QLineEdit* m_archiveEdit;
  CImageButton* m_start;
};
