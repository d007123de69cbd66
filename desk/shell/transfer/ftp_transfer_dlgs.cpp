/*
 * Shows the FTP download and upload dialogs and runs the transfer from their start buttons. The
 * base class builds the login fields and the Close button, and the derived constructors place them
 * beside their own group. A start handler copies the fields, disables them, accepts the dialog and
 * then runs the transfer, after which it shows the result and enables the fields again. It leaves
 * m_loginRefused behind, and DoModal reads this to decide whether the dialog opens once more.
 */
#include "desk/shell/transfer/ftp_transfer_dlgs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "desk/shell/transfer/ftp_client.h"
#include "desk/shell/transfer/transfer_dialog_rules.h"
#include "desk/shell/transfer/transfer_dialog_parts.h"
#include "desk/shell/transfer/transfer_texts.h"

namespace {

constexpr int kFtpUploadTemplate = 3416;
constexpr int kFtpDownloadTemplate = 3417;

}  // namespace

// Creates the shared widgets but does not lay out the dialog; the derived constructor does so once
// its own widgets exist. passiveText differs between the two dialogs.
CFtpTransferDlgBase::CFtpTransferDlgBase(int templateId, QWidget* parent, TransferServices services,
                                         const char* passiveText)
    : CParvelOstrelGradientDlg(templateId, parent), m_services(std::move(services)) {
  transfer_text::AddTransferTexts();
  m_serverBox = transfer_dialog::HistoryBox(transfer_dialog::kServerHistory, "server");
  m_userBox = transfer_dialog::HistoryBox(transfer_dialog::kUserHistory, "user");
  m_passwordEdit = new QLineEdit;
  m_passwordEdit->setObjectName("password");
  m_passwordEdit->setEchoMode(QLineEdit::Password);
  m_portEdit = new QLineEdit;
  m_portEdit->setObjectName("port");
  // For display: TakeLogin does not read this field, and no port is passed to the transfer.
  m_portEdit->setReadOnly(true);
  m_portEdit->setMaximumWidth(80);
  m_passiveCheck = new CImageButton(QString::fromLatin1(passiveText), nullptr, kImageButtonCheckBox);
  m_passiveCheck->setObjectName("passive");
  m_passiveCheck->SetCheck(1);
  QGridLayout* fields = nullptr;
  m_loginGroup =
      transfer_dialog::IconGroup(QStringLiteral("Login Information"),
                                 transfer_dialog::GroupIcon("network-server", QStyle::SP_DriveNetIcon), fields);
  transfer_dialog::AddRow(fields, 0, "FTP Server:", m_serverBox);
  transfer_dialog::AddRow(fields, 1, "User Name:", m_userBox);
  transfer_dialog::AddRow(fields, 2, "Password:", m_passwordEdit);
  fields->addWidget(new CTransparentStatic(QStringLiteral("Port Number:")), 3, 0);
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(m_portEdit);
  portRow->addSpacing(12);
  portRow->addWidget(m_passiveCheck);
  portRow->addStretch();
  fields->addLayout(portRow, 3, 1, 1, 2);
  fields->setColumnStretch(1, 1);
  m_close = transfer_dialog::PushButton(QStringLiteral("&Close"), "close");
  connect(m_close, &QAbstractButton::clicked, this, &CFtpTransferDlgBase::reject);
}

// Makes the button the default twice over, in its own look and for the dialog.
CImageButton* CFtpTransferDlgBase::MakeStartButton(const QString& text) {
  CImageButton* start = transfer_dialog::PushButton(text, "start");
  transfer_dialog::SetBold(start);
  start->SetDefaultButton(true);
  SetDefaultButton(start);
  return start;
}

// The start handler accepts the dialog whatever the transfer brings, so IDOK alone does not mean
// success. Close rejects it and ends the loop.
int CFtpTransferDlgBase::DoModal() {
  // A refused login brings the dialog back as it was typed, but for the password, to be tried again.
  int answer = IDCANCEL;
  do {
    // Cleared for each round, so that an earlier refusal cannot reopen the dialog.
    m_loginRefused = false;
    answer = CParvelOstrelGradientDlg::DoModal();
  } while (answer == IDOK && m_loginRefused);
  return answer;
}

// The derived versions fill their own fields first and then call this one.
void CFtpTransferDlgBase::OnInitDialog() {
  m_serverBox->LoadHistory();
  m_userBox->LoadHistory();
  m_portEdit->setText(QString::number(kFtpPort));
  CParvelOstrelGradientDlg::OnInitDialog();
}

// Copies the fields into members for the transfer. The server name is trimmed, but user and
// password are taken exactly as typed, since blanks may belong to them. User and server enter the
// history before the outcome is known; the password is not added to it. The fields stay disabled
// until the handler calls SetLoginEnabled(true).
void CFtpTransferDlgBase::TakeLogin() {
  m_password = m_passwordEdit->text();
  m_user = m_userBox->currentText();
  m_server = m_serverBox->currentText().trimmed();
  m_passive = m_passiveCheck->GetCheck() != 0;
  if (!m_user.isEmpty()) m_userBox->AddToHistory(m_user, true);
  if (!m_server.isEmpty()) m_serverBox->AddToHistory(m_server, true);
  SetLoginEnabled(false);
}

void CFtpTransferDlgBase::SetLoginEnabled(bool enabled) {
  // The list type is spelled out because the widgets have different classes, from which no common
  // type could be deduced.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_passwordEdit, m_passiveCheck, m_portEdit, m_userBox, m_serverBox, m_close})
    widget->setEnabled(enabled);
}

// Ends a transfer for both dialogs. The password is cleared ahead of the early return, so this
// happens with or without a box to show.
void CFtpTransferDlgBase::ShowResult(const std::optional<TransferBox>& box) {
  // The password is needed no longer than the transfer.
  m_password.fill(QChar(0));
  m_password.clear();
  m_passwordEdit->clear();
  if (!box) return;
  // A copy, as the box passed in is const and needs this dialog as its parent.
  TransferBox shown = *box;
  shown.parent = this;
  m_services.showBox(shown);
}

// Download.

CFtpDownloadDlg::CFtpDownloadDlg(QWidget* parent, TransferServices services)
    : CFtpTransferDlgBase(kFtpDownloadTemplate, parent, std::move(services), "Use FTP Passive Mode") {
  setWindowTitle(QStringLiteral("Parvel Quendar - FTP Download ZIP"));
  m_remoteEdit = new QLineEdit;
  m_remoteEdit->setObjectName("remoteFile");
  m_localBox = transfer_dialog::HistoryBox(transfer_dialog::kLocalFolderHistory, "localFolder");
  m_browse = transfer_dialog::PushButton(QStringLiteral("..."), "browse");
  m_browse->setMinimumWidth(32);
  transfer_dialog::SetBold(m_browse);
  m_start = MakeStartButton(QStringLiteral("FTP Download ZIP"));
  QGridLayout* fields = nullptr;
  QGroupBox* download = transfer_dialog::IconGroup(
      QStringLiteral("Download"), transfer_dialog::GroupIcon("folder-download", QStyle::SP_DirIcon), fields);
  transfer_dialog::AddRow(fields, 0, "Remote ZIP to Download", m_remoteEdit);
  transfer_dialog::AddRow(fields, 1, "Local Folder:", m_localBox, m_browse);
  fields->setColumnStretch(1, 1);
  transfer_dialog::LayOutDialog(this, QStringLiteral("FTP Download ZIP"), {LoginGroup(), download}, m_start,
                                CloseButton());
  transfer_dialog::SetBold(m_browse);
  connect(m_browse, &QAbstractButton::clicked, this, &CFtpDownloadDlg::OnBrowse);
  connect(m_start, &QAbstractButton::clicked, this, &CFtpDownloadDlg::OnDownload);
}

// The default folder is set after the history is loaded, so it is what the edit line shows at
// first.
void CFtpDownloadDlg::OnInitDialog() {
  m_localBox->LoadHistory();
  m_localBox->setEditText(transfer_dialog::DefaultFtpDownloadFolder());
  CFtpTransferDlgBase::OnInitDialog();
}

void CFtpDownloadDlg::OnBrowse() {
  const QString chosen = m_services.chooseFolder(this, m_localBox->currentText());
  // An empty answer means no folder was chosen, and the text in the box stays.
  if (chosen.isEmpty()) return;
  m_localBox->insertItem(0, chosen);
  m_localBox->setCurrentIndex(0);
}

// m_localFolder has two roles: it goes into RunFtpDownload as the folder and comes back as the
// path of the last file. The return code, the cancel flag and the server's refusal text together
// select the result box.
void CFtpDownloadDlg::OnDownload() {
  TakeLogin();
  m_remoteFile = m_remoteEdit->text();
  m_localFolder = m_localBox->currentText();
  for (QWidget* widget : std::initializer_list<QWidget*>{m_remoteEdit, m_localBox, m_browse, m_start})
    widget->setEnabled(false);
  // Comes before the transfer, which still runs inside this handler, so the members must hold all
  // the input by now.
  accept();
  bool cancelled = false;
  QString refusal;
  const int result = RunFtpDownload(parentWidget(), m_server, m_user, m_password, m_passive, m_remoteFile,
                                    m_localFolder, false, m_services, &cancelled, &refusal);
  // Only a download that worked hands a file to open.
  if (result != kFtpDone) m_localFolder.clear();
  // Reads m_localFolder after the clearing above. It can also be empty after success, when a mask
  // matched no file.
  ShowResult(transfer_dialog::FtpDownloadResultBox(result, cancelled, m_remoteFile, m_localFolder, m_server, refusal));
  // Only a refused login asks for another round; an unreachable server or a failed transfer does
  // not.
  m_loginRefused = result == kFtpLoginRefused;
  // The same widgets serve the next round, so they are enabled whatever the result was.
  SetLoginEnabled(true);
  for (QWidget* widget : std::initializer_list<QWidget*>{m_remoteEdit, m_localBox, m_browse, m_start})
    widget->setEnabled(true);
}

// Upload.

CFtpUploadDlg::CFtpUploadDlg(const QString& archivePath, QWidget* parent, TransferServices services)
    : CFtpTransferDlgBase(kFtpUploadTemplate, parent, std::move(services), "Use Passive FTP Mode"),
      m_archivePath(archivePath) {
  setWindowTitle(QStringLiteral("Parvel Quendar - FTP Upload ZIP"));
  m_remoteBox = new QComboBox;
  m_remoteBox->setEditable(true);
  m_remoteBox->setObjectName("remoteFolder");
  m_archiveEdit = new QLineEdit;
  m_archiveEdit->setObjectName("archive");
  // The archive is fixed by the caller of the dialog; the user chooses just where it goes.
  m_archiveEdit->setReadOnly(true);
  m_start = MakeStartButton(QStringLiteral("FTP Upload ZIP"));
  QGridLayout* fields = nullptr;
  QGroupBox* upload =
      transfer_dialog::IconGroup(QStringLiteral("Upload Information"),
                                 transfer_dialog::GroupIcon("folder-remote", QStyle::SP_DirLinkIcon), fields);
  transfer_dialog::AddRow(fields, 0, "Remote Folder on Server:", m_remoteBox);
  transfer_dialog::AddRow(fields, 1, "ZIP to Upload:", m_archiveEdit);
  fields->setColumnStretch(1, 1);
  transfer_dialog::LayOutDialog(this, QStringLiteral("FTP Upload ZIP"), {LoginGroup(), upload}, m_start, CloseButton());
  connect(m_start, &QAbstractButton::clicked, this, &CFtpUploadDlg::OnUpload);
}

// Sets the remote folder and the archive path before the base fills the login fields.
void CFtpUploadDlg::OnInitDialog() {
  m_remoteBox->setEditText(QString::fromLatin1(transfer_dialog::kDefaultRemoteFolder));
  m_archiveEdit->setText(m_archivePath);
  CFtpTransferDlgBase::OnInitDialog();
}

// Follows the same steps as the download, but no path comes back, so m_archivePath stays as it was
// for another try.
void CFtpUploadDlg::OnUpload() {
  TakeLogin();
  m_remoteFolder = m_remoteBox->currentText();
  for (QWidget* widget : std::initializer_list<QWidget*>{m_archiveEdit, m_remoteBox, m_start})
    widget->setEnabled(false);
  accept();
  bool cancelled = false;
  QString refusal;
  // The first false turns recursion off. The second says that the archive path is no pattern, so a
  // "?" or "*" in its name is taken literally and one file is sent.
  const int result = RunFtpUpload(this, m_server, m_user, m_password, m_passive, m_archivePath, m_remoteFolder, false,
                                  m_services, false, &cancelled, &refusal);
  ShowResult(transfer_dialog::FtpUploadResultBox(result, cancelled, m_archivePath, m_server, refusal));
  // Read by DoModal after this handler has returned.
  m_loginRefused = result == kFtpLoginRefused;
  SetLoginEnabled(true);
  for (QWidget* widget : std::initializer_list<QWidget*>{m_archiveEdit, m_remoteBox, m_start}) widget->setEnabled(true);
}
