#include "desk/shell/transfer/http_download_dlg.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "desk/shell/transfer/http_downloader.h"
#include "desk/shell/transfer/transfer_dialog_parts.h"
#include "desk/shell/transfer/transfer_dialog_rules.h"
#include "desk/shell/transfer/transfer_texts.h"

namespace {

constexpr int kHttpDownloadTemplate = 3415;

}  // namespace

CHttpDownloadDlg::CHttpDownloadDlg(QWidget* parent, TransferServices services)
    : CParvelOstrelGradientDlg(kHttpDownloadTemplate, parent), m_services(std::move(services)) {
  using namespace transfer_dialog;
  transfer_text::AddTransferTexts();
  setWindowTitle(QStringLiteral("Parvel Quendar - HTTP Download ZIP"));
  m_urlBox = HistoryBox(kUrlHistory, "url");
  m_urlBox->setMinimumWidth(320);
  m_localBox = new QComboBox;
  TakeWhatIsTyped(m_localBox);  // the folders browsed to are its history
  m_localBox->setObjectName("localFolder");
  m_browse = PushButton(QStringLiteral("..."), "browse");
  m_browse->setMinimumWidth(32);
  m_start = PushButton(QStringLiteral("Download ZIP"), "start");
  m_start->SetDefaultButton(true);
  SetDefaultButton(m_start);
  m_close = PushButton(QStringLiteral("&Close"), "close");

  QGridLayout* fields = nullptr;
  QGroupBox* address = IconGroup(QStringLiteral("Download Information"),
                                 GroupIcon("network-workgroup", QStyle::SP_DriveNetIcon), fields);
  AddRow(fields, 0, "File to download:", m_urlBox);
  fields->setColumnStretch(1, 1);
  QGroupBox* local =
      IconGroup(QStringLiteral("Local File Information"), GroupIcon("folder-download", QStyle::SP_DirIcon), fields);
  AddRow(fields, 0, "Local Folder:", m_localBox, m_browse);
  fields->setColumnStretch(1, 1);
  LayOutDialog(this, QStringLiteral("HTTP Download ZIP"), {address, local}, m_start, m_close);
  SetBold(m_start);
  SetBold(m_browse);
  connect(m_browse, &QAbstractButton::clicked, this, &CHttpDownloadDlg::OnBrowse);
  connect(m_start, &QAbstractButton::clicked, this, &CHttpDownloadDlg::OnDownload);
  connect(m_close, &QAbstractButton::clicked, this, &CHttpDownloadDlg::reject);
}

void CHttpDownloadDlg::OnInitDialog() {
  m_urlBox->LoadHistory();
  m_urlBox->setEditText(QString());
  m_localBox->setEditText(transfer_dialog::DefaultHttpDownloadFolder());
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CHttpDownloadDlg::OnBrowse() {
  const QString chosen = m_services.chooseFolder(this, m_localBox->currentText());
  if (chosen.isEmpty()) return;
  m_localBox->insertItem(0, chosen);
  m_localBox->setCurrentIndex(0);
}

void CHttpDownloadDlg::SetControlsEnabled(bool enabled) {
  for (QWidget* widget : std::initializer_list<QWidget*>{m_urlBox, m_localBox, m_browse, m_start, m_close})
    widget->setEnabled(enabled);
}

void CHttpDownloadDlg::OnDownload() {
  SetControlsEnabled(false);
  m_url = m_urlBox->currentText().trimmed();
  m_localFolder = m_localBox->currentText().trimmed();
  if (!m_url.isEmpty()) m_urlBox->AddToHistory(transfer_dialog::UrlForHistory(m_url), true);
  accept();
  if (!m_localFolder.isEmpty()) QDir().mkpath(m_localFolder);
  m_targetPath = transfer_dialog::HttpTargetPath(m_localFolder, m_url);
  const int result = RunHttpDownload(this, m_url, m_targetPath, m_services);
  // A failed or declined download leaves nothing to open, not even an older file of that name.
  if (result != kHttpDownloadDone) m_targetPath.clear();
  if (const auto box = transfer_dialog::HttpDownloadResultBox(result, m_targetPath)) {
    TransferBox shown = *box;
    shown.parent = this;
    m_services.showBox(shown);
  }
  SetControlsEnabled(true);
}
