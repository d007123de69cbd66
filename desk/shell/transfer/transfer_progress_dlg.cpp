/*
 * Builds and drives the window that a running transfer reports to. SetRange and SetTitle only
 * store values, and the next SetPos turns them into a percent for the bar and the caption. Waiting
 * events are dispatched inside Create, SetPos, Pump and the pausing lines, and that is where a
 * click on Cancel gets through. Cancel, Escape and closing meet in reject, which writes to the
 * flag bound by Create and leaves the window standing.
 */
#include "desk/shell/transfer/transfer_progress_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/transparent_static.h"
#include "desk/shell/transfer/transfer_animation.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kProgressTemplate = 3439;

// Until the first position the caption names the transfer; the FTP upload keeps its old words.
const char* CaptionOf(TransferKind kind) {
  switch (kind) {
    case TransferKind::Login:
      return "Parvel FTP Connection";
    case TransferKind::FtpDownload:
      return "Parvel FTP Downloading";
    case TransferKind::FtpUpload:
      return "Parvel FTP Uploading";
    case TransferKind::HttpDownload:
      return "Parvel HTTP Downloading";
  }
  return "";
}

const char* GroupOf(TransferKind kind) {
  switch (kind) {
    case TransferKind::Login:
      return "FTP Connection Status";
    case TransferKind::FtpDownload:
      return "FTP Downloading Status";
    case TransferKind::FtpUpload:
      return "FTP Uploading Status";
    case TransferKind::HttpDownload:
      return "HTTP Downloading Status";
  }
  return "";
}

}  // namespace

// An empty range returns before the division, which would otherwise divide by zero. The quotient
// is cut, not rounded, and only a quotient of exactly 100 escapes the modulo: 150 of 0..100 gives
// 50, and 200 gives 0. A value below the minimum comes out negative, as 5 in 10..50 gives -12, and
// SetPos treats that as nothing to show.
int TransferPercent(qint64 value, qint64 minimum, qint64 maximum) {
  if (maximum == 0 || maximum == minimum) return -1;
  const qint64 percent = (value - minimum) * 100 / (maximum - minimum);
  return static_cast<int>(percent == 100 ? 100 : percent % 100);
}

CTransferProgressDlg::CTransferProgressDlg(TransferKind kind, int animationId,
                                           std::function<void(int, const bool*)> pause)
    : CParvelOstrelGradientDlg(kProgressTemplate, nullptr), m_pause(std::move(pause)) {
  setWindowTitle(QString::fromLatin1(CaptionOf(kind)));
  SetKeepsPlacement(false);
  m_animation = new CTransferAnimation(animationId);
  m_group = new QGroupBox(QString::fromLatin1(GroupOf(kind)));
  m_status = new CTransparentStatic(QString());
  m_detail = new CTransparentStatic(QString());
  m_speed = new CTransparentStatic(QString());
  for (CTransparentStatic* line : {m_status, m_detail, m_speed}) {
    // Long texts are cut with an ellipsis rather than widening the window: the status line keeps its
    // start, the paths of the detail line their file name.
    line->SetStyle(line == m_detail ? SS_PATHELLIPSIS : SS_ENDELLIPSIS);
    line->setMinimumWidth(500);
    // Ignored makes the layout disregard the text's own width, so the 500 pixels above decide how
    // narrow the line may get.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Keeps a file name such as <b>.txt from being taken for rich text.
    line->setTextFormat(Qt::PlainText);
  }
  m_bar = new QProgressBar;
  // The bar runs over percents, not bytes, so SetRange never touches it and 64-bit sizes need not
  // fit its int range.
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  m_cancelButton = new CImageButton(tr("Cancel"));
  const QFont bold = parvel_ui::BoldSharedFont();
  for (QWidget* widget : {static_cast<QWidget*>(m_group), static_cast<QWidget*>(m_cancelButton),
                          static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_detail)})
    widget->setFont(bold);

  auto* inner = new QVBoxLayout(m_group);
  inner->addWidget(m_animation);
  inner->addWidget(m_status);
  inner->addWidget(m_detail);
  inner->addWidget(m_bar);
  inner->addWidget(m_speed);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_group);
  layout->addLayout(buttons);
  connect(m_cancelButton, &QAbstractButton::clicked, this, &CTransferProgressDlg::reject);
}

// The animation is a child widget, which the base destructor deletes only after this body, so it
// can still be stopped here.
CTransferProgressDlg::~CTransferProgressDlg() { m_animation->Stop(); }

// The flag is bound before the window shows, because the events dispatched below may already bring
// a Cancel. The pointer is kept, so the flag must outlive the window.
bool CTransferProgressDlg::Create(QWidget* owner, bool* cancel) {
  m_cancel = cancel;
  // Passing the flags along keeps this a window of its own; setParent with the owner alone would
  // embed it as a child widget. Changing the parent also hides a widget, so it comes before show.
  if (owner) setParent(owner, windowFlags() | Qt::Dialog);
  setWindowModality(Qt::ApplicationModal);
  show();
  m_animation->Play();
  // The window is there before the transfer's first report.
  QCoreApplication::processEvents();
  return isVisible();
}

// The null flag means that a Cancel during the wait is recorded but does not shorten it.
void CTransferProgressDlg::Wait(int milliseconds) {
  if (m_pause) {
    m_pause(milliseconds, nullptr);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void CTransferProgressDlg::SetStatusLine(const QString& text, bool pause) {
  m_status->setText(text);
  if (pause) Wait(200);
}

void CTransferProgressDlg::SetDetailLine(const QString& text, bool pause) {
  m_detail->setText(text);
  if (pause) Wait(200);
}

void CTransferProgressDlg::SetSpeedLine(const QString& text) { m_speed->setText(text); }

void CTransferProgressDlg::SetRange(qint64 maximum) {
  m_minimum = 0;
  m_maximum = maximum;
}

void CTransferProgressDlg::SetPos(qint64 value) {
  // Runs even when no percent can be shown, so Cancel also works in a transfer of unknown size.
  Pump();
  const int percent = TransferPercent(value, m_minimum, m_maximum);
  if (percent < 0) return;
  m_bar->setValue(percent);
  // The title is inserted last, so a %1 inside a file name is not taken for a placeholder.
  const QString caption = QStringLiteral("%1% %2").arg(percent).arg(m_title);
  // Many reports fall within the same percent; the caption is set only when its text changes.
  if (windowTitle() != caption) setWindowTitle(caption);
}

void CTransferProgressDlg::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

QString CTransferProgressDlg::StatusLine() const { return m_status->text(); }
QString CTransferProgressDlg::DetailLine() const { return m_detail->text(); }
QString CTransferProgressDlg::SpeedLine() const { return m_speed->text(); }
int CTransferProgressDlg::BarValue() const { return m_bar->value(); }
bool CTransferProgressDlg::AnimationPlaying() const { return m_animation->Playing(); }

// The base version, which would hide the dialog, is deliberately not called: the transfer still
// reports here until it notices the flag.
void CTransferProgressDlg::reject() {
  if (m_cancel) *m_cancel = true;
}

void CTransferProgressDlg::closeEvent(QCloseEvent* event) {
  reject();
  event->ignore();
}
