#include "desk/shell/transfer/http_downloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "desk/shell/transfer/transfer_texts.h"
#include "platform/net/http_fetch.h"
#include "platform/net/net_result.h"
#include "platform/net/net_texts.h"
#include "platform/safefs/atomic_file.h"

namespace {

constexpr int kEndPauseMs = 400;

QString SpeedText(qint64 bytes, qint64 elapsedMs) {
  // The speed runs on whole seconds; before the first one it has no value and shows nothing.
  const qint64 seconds = (elapsedMs + 500) / 1000;
  if (seconds <= 0) return QString();
  return QStringLiteral("Downloading at %1kb/sec").arg(static_cast<double>(bytes / 1024) / seconds, 0, 'f', 1);
}

// The error box of a download: one OK, the error icon, and it cannot be switched off.
TransferBox ErrorBox(int headlineId, int messageId, const QString& argument) {
  TransferBox box;
  box.headlineId = headlineId;
  box.messageId = messageId;
  box.valueName = QStringLiteral("_warnoferroronOpenUrl");
  box.messageArgument = argument;
  box.numberArgument = 0;
  box.locked = true;
  box.iconKind = 2;
  return box;
}

}  // namespace

CHttpDownloader::CHttpDownloader(QWidget* owner, TransferServices services)
    : m_owner(owner), m_services(std::move(services)) {}

bool CHttpDownloader::SettleTarget(QString& targetPath) {
  while (QFileInfo::exists(targetPath)) {
    QString newName;
    const int answer = m_services.askOverwrite(targetPath, &newName);
    if (answer == kAnswerAll) return true;
    if (answer != kAnswerYes) return false;
    if (newName.isEmpty()) return true;
    targetPath = QDir::isAbsolutePath(newName) ? newName : QFileInfo(targetPath).dir().filePath(newName);
  }
  return true;
}

int CHttpDownloader::DownloadFile(const QString& url, QString& targetPath) {
  m_cancel = m_declined = m_targetFailed = false;
  std::unique_ptr<ITransferProgress> window =
      m_services.makeProgress(m_owner, TransferKind::HttpDownload, kAnimationConnection, &m_cancel);
  if (!window) return kHttpDownloadNotAttempted;
  window->SetTitle(QStringLiteral("Parvel Quendar v10 - ZIP Download"));
  window->SetStatusLine(QStringLiteral("Initializing HTTP Connection..."), true);
  // What is shown never carries the user name and password a URL may hold.
  const QString shown = QString::fromStdString(net::UrlWithoutUserInfo(url.toStdString()));
  window->SetStatusLine(QStringLiteral("Opening '%1'").arg(shown));

  const std::string address = url.toStdString();
  QString remoteName = QString::fromStdString(net::UrlFileName(address));
  bool success = false;
  qint64 start = 0;
  qint64 total = 0;
  qint64 count = 0;
  // The bytes go to a temporary file beside the target; only a download that is whole takes the
  // target's name, so a failure leaves no part file and loses no file that stood there.
  safefs::AtomicFile target;
  net::HttpFetch fetch;
  net::HttpFetch::Hooks hooks;
  hooks.opened = [&](std::uint64_t size) {
    success = true;
    start = m_services.now();
    total = static_cast<qint64>(size);
    if (!SettleTarget(targetPath)) {
      m_declined = true;
      return false;
    }
    if (!target.Open(QFile::encodeName(targetPath).toStdString())) {
      m_targetFailed = true;
      return false;
    }
    window->SetRange(total);
    window->SetStatusLine(QStringLiteral("Downloading '%1'").arg(shown), true);
    return true;
  };
  hooks.sink = [&](const char* data, std::size_t size) {
    if (!target.Write(data, size)) {
      m_targetFailed = true;
      return false;
    }
    count += static_cast<qint64>(size);
    window->SetPos(count);
    window->SetSpeedLine(SpeedText(count, m_services.now() - start));
    const qint64 percent = total > 0 ? count * 100 / total : 0;
    window->SetDetailLine(QStringLiteral("Downloading '%1'... %2%").arg(remoteName).arg(percent));
    return true;
  };
  hooks.progress = [&](std::uint64_t, std::uint64_t) {
    window->Pump();
    return !m_cancel;
  };
  const int result = fetch.Get(address, hooks);
  // Whole: the transfer ended well with every byte it announced; only then is the file put in place.
  bool whole = false;
  if (result == net::kNetOk && !m_targetFailed && target.IsOpen() && (total <= 0 || count == total)) {
    whole = target.Commit();
    m_targetFailed = !whole;
  }
  target.Discard();

  if (m_declined) return kHttpDownloadNotAttempted;
  if (result == net::kNetCancelled) {
    success = false;
    window->SetDetailLine(QStringLiteral("Download cancelled by user"), true);
  } else if (!whole && !m_targetFailed) {
    success = false;
    window->SetDetailLine(QStringLiteral("Connection has failed. Please check the file name to download and retry!"),
                          true);
  } else if (m_targetFailed) {
    success = false;
  }
  m_services.pause(kEndPauseMs, nullptr);
  if (success) window->SetDetailLine(QStringLiteral("Download complete"), true);
  // The user's own cancel needs no error box; a target that could not be written gets its own text.
  if (m_targetFailed) {
    m_services.showBox(
        ErrorBox(transfer_text::TransferFailedHeadline, transfer_text::HttpTargetFailedMessage, targetPath));
  } else if (!success && !m_cancel) {
    TransferBox box = ErrorBox(transfer_text::OpenUrlErrorHeadline, transfer_text::OpenUrlErrorMessage, shown);
    box.detailId = transfer_text::OpenUrlErrorDetail;
    box.detailArgument = shown;
    m_services.showBox(box);
  }
  if (m_cancel) window->SetDetailLine(QStringLiteral("File transfer is aborted by the user"), true);
  return success ? kHttpDownloadDone : kHttpDownloadFailed;
}

int RunHttpDownload(QWidget* owner, const QString& url, QString& targetPath, const TransferServices& services) {
  if (url.isEmpty() || targetPath.isEmpty()) return kHttpDownloadFailed;
  CHttpDownloader downloader(owner, services);
  return downloader.DownloadFile(url, targetPath);
}
