/*
 * Shows the progress of an operation and puts its questions to the user, all from within the
 * operation's callback. Each report goes into the model, which works out the texts, the bars and
 * whether something must be asked; the window then redraws, runs the dialog asked for and handles
 * pending events. Stop and the close button only set a cancel flag, which the operation sees as
 * the callback's return value. ShowWhenLong delays the window until a report arrives after the
 * given time.
 */
#include "common/ui/progress/operation_progress_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/widgets/bitmap_helpers.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/image_button.h"
#include "common/utility/maker_links.h"
#include "common/zip/sfx_build_texts.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kProgressTemplate = 4413;
constexpr COLORREF kPictureTransparent = RGB(255, 255, 255);

// Bitmap 3460, the dialog's picture: an archive box with its strap on white, the colour left out when
// it is drawn.
QPixmap ProgressBitmap() {
  QPixmap bitmap(32, 32);
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  painter.setPen(QColor(96, 64, 24));
  painter.setBrush(QColor(214, 168, 92));
  painter.drawRect(3, 9, 25, 19);  // the box
  painter.setBrush(QColor(236, 200, 132));
  painter.drawPolygon(QPolygon({QPoint(3, 9), QPoint(8, 3), QPoint(23, 3), QPoint(28, 9)}));  // its lid
  painter.setBrush(QColor(60, 90, 160));
  painter.drawRect(14, 3, 3, 25);  // the strap
  painter.setBrush(QColor(230, 230, 236));
  painter.drawRect(12, 14, 7, 5);  // the buckle
  return bitmap;
}

// Picture 4442: hidden as a control, it only gives the place where the bitmap is drawn.
class CProgressPicture : public QWidget {
 public:
  CProgressPicture() : m_bitmap(ProgressBitmap()) {
    setObjectName("picture");
    setFixedSize(GetBitmapSize(m_bitmap));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DrawTransparentBitmap(painter, m_bitmap, 0, 0, kPictureTransparent);
  }

 private:
  QPixmap m_bitmap;
};

CTransparentStatic* Bold(const QString& text) {
  auto* label = new CTransparentStatic(text);
  label->setFont(parvel_ui::BoldSharedFont());
  return label;
}

QProgressBar* MakeBar(const char* name) {
  auto* bar = new QProgressBar;
  bar->setObjectName(name);
  bar->setRange(0, 100);
  bar->setTextVisible(false);
  bar->setMinimumWidth(340);
  return bar;
}

}  // namespace

COperationProgressDlg::COperationProgressDlg(QWidget* parent) : CParvelOstrelGradientDlg(kProgressTemplate, parent) {
  // Warn names these texts by number, so they have to be registered before the first report can
  // ask for a warning.
  CStringTable::Add({{3549, "Parvel Ostrel SFX Warning"},
                     {3550, "Parvel Ostrel SFX has failed on this ZIP File. See below for more detailed information"},
                     {3551, sfx_text::kStrongEncrypted},
                     {3552, sfx_text::kEnhancedDeflated},
                     {3553, sfx_text::kNotZip},
                     {3554, sfx_text::kUnspecified},
                     {3555, sfx_text::kOlderMethods}});
  setWindowTitle(QString());
  setWindowModality(Qt::ApplicationModal);
  const ProgressDisplay& display = m_model.Display();
  m_itemStatus = new CTransparentStatic(QString::fromStdString(display.itemStatus));
  m_itemStatus->setObjectName("itemStatus");
  m_itemPercent = new CTransparentStatic(QString::fromStdString(display.itemPercent));
  m_itemPercent->setObjectName("itemPercent");
  m_overallStatus = new CTransparentStatic(QString::fromStdString(display.overallStatus));
  m_overallStatus->setObjectName("overallStatus");
  m_totalPercent = new CTransparentStatic(QString::fromStdString(display.totalPercent));
  m_totalPercent->setObjectName("totalPercent");
  m_itemBar = MakeBar("itemBar");
  m_totalBar = MakeBar("totalBar");
  m_stop = new CImageButton(QStringLiteral("Stop"), nullptr, kImageButtonHoverPush);
  m_stop->setObjectName("stop");
  m_stop->setFont(parvel_ui::BoldSharedFont());
  m_stop->setMinimumWidth(84);
  auto* link = new CImageButton(QStringLiteral("Parvel on the web"), nullptr, kImageButtonHyperlink);
  link->SetUrl(QString::fromUtf8(kMakerWebPage));
  link->setFont(parvel_ui::BoldSharedFont());

  auto* group = new QGroupBox;
  auto* grid = new QGridLayout(group);
  grid->addWidget(Bold(QStringLiteral("Processing:")), 0, 0, 1, 2);
  // The heading and the status text span both columns, so they share this cell with the picture;
  // the alignment keeps it in the top right corner.
  grid->addWidget(new CProgressPicture, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
  grid->addWidget(m_itemStatus, 1, 0, 1, 2);
  grid->addWidget(m_itemBar, 2, 0);
  grid->addWidget(m_itemPercent, 2, 1);
  grid->addWidget(Bold(QStringLiteral("Total Progress")), 3, 0, 1, 2);
  grid->addWidget(m_overallStatus, 4, 0, 1, 2);
  grid->addWidget(m_totalBar, 5, 0);
  grid->addWidget(m_totalPercent, 5, 1);
  grid->setColumnStretch(0, 1);
  auto* bottom = new QHBoxLayout;
  m_edition = Bold(QStringLiteral("Parvel Quendar v10"));
  m_edition->setObjectName("edition");
  bottom->addWidget(m_edition);
  bottom->addWidget(link);
  bottom->addStretch();
  bottom->addWidget(m_stop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  connect(m_stop, &QAbstractButton::clicked, this, &COperationProgressDlg::reject);
}

// Call it before each new run of the same window: a Stop from the previous run would otherwise be
// returned by the first report of the next one.
void COperationProgressDlg::ResetProgress() {
  m_cancel = 0;
  m_model.ResetBars();
  Show();
}

// Only notes the time; no timer is started. With a delay of 500 ms and reports at 300 and 700 ms,
// the window appears at the second, and an operation that ends before then never shows it.
void COperationProgressDlg::ShowWhenLong(std::chrono::milliseconds delay) {
  m_showPending = true;
  m_showAt = m_clock() + delay;
}

void COperationProgressDlg::ShowIfDue() {
  if (!m_showPending || m_clock() < m_showAt) return;
  // Cleared so that the window is raised once and the reports, from this one on, let user input
  // through again.
  m_showPending = false;
  show();
  raise();
  activateWindow();
}

void COperationProgressDlg::SetEditionText(const QString& text) { m_edition->setText(text); }

// The prompt keeps the options pointer and uses it at each password request, so the store has to
// live as long as the prompt. The owner is looked up at the time of the request, since the window
// may have been shown by then. Cancel leaves the password untouched and returns false.
void COperationProgressDlg::UseEncryptionDialog(COptionsStore* options) {
  SetPasswordPrompt([this, options](std::string* password) {
    CZIPandAESForAddEncryptionDlg dialog(options, QuestionOwner());
    dialog.SetLocked(true);
    if (dialog.DoModal() != IDOK) return false;
    *password = dialog.Password().toStdString();
    return true;
  });
}

// QDialog::reject would hide the window. Here it stays open, since the operation goes on until it
// sees the flag in the result of a report.
void COperationProgressDlg::reject() { m_cancel = 1; }

void COperationProgressDlg::closeEvent(QCloseEvent* event) {
  m_cancel = 1;
  event->ignore();
}

void COperationProgressDlg::Show() {
  const ProgressDisplay& display = m_model.Display();
  m_itemBar->setValue(display.itemBar);
  m_totalBar->setValue(display.totalBar);
  m_itemStatus->setText(QString::fromStdString(display.itemStatus));
  m_itemPercent->setText(QString::fromStdString(display.itemPercent));
  m_overallStatus->setText(QString::fromStdString(display.overallStatus));
  m_totalPercent->setText(QString::fromStdString(display.totalPercent));
}

// A window still waiting to be shown cannot carry a question on top of it, so its parent's
// top-level window does. Without a parent this window is used, shown or not.
QWidget* COperationProgressDlg::QuestionOwner() {
  if (isVisible() || !parentWidget()) return this;
  return parentWidget()->window();
}

// Blocks the operation until the question is closed. Any result but IDOK also sets the cancel
// flag, yet the answer and the new name are still handed back, so the sender has a reply to this
// question as well as the signal to stop.
void COperationProgressDlg::Ask(const ProgressStep& step, std::string* firstOutput, std::int32_t* answer) {
  CParvelAskUsrCallback question(step.firstNumber, step.secondNumber, QString::fromStdString(step.target),
                                 QString::fromStdString(step.member), QuestionOwner());
  const int result = question.DoModal();
  if (result != IDOK) m_cancel = 1;
  if (answer) *answer = question.Answer();
  m_newName = question.GetNewName();
  if (firstOutput) *firstOutput = m_newName.toStdString();
}

// The result of the box is not used: a warning neither fills the answer cell nor sets the cancel
// flag.
void COperationProgressDlg::Warn(const ProgressStep& step) {
  CWarnMessageBoxOnOff box(3549, 3550, QString::fromUtf8(step.warningValueName), QuestionOwner(), QString(), -1, true,
                           0);
  box.SetButtonsKind(1);
  box.SetIconKind(2);
  box.SetDetailText(step.warningDetailId);
  box.DoModal();
}

// The report is shown before a question is asked, so the window behind the question already has
// the current texts and bars. A password request with no prompt set leaves the output and the
// answer alone; a refused prompt is answered with 2 where there is an answer cell.
std::int32_t COperationProgressDlg::OnOperationCallback(std::uint32_t code, const char* text, std::int32_t value,
                                                        void* record, void*, std::int32_t* firstNumber,
                                                        std::int32_t* secondNumber, std::string* firstOutput,
                                                        std::string* secondOutput, std::int32_t* answer) {
  const ProgressStep step =
      m_model.Report(code, text, value, record, firstNumber, secondNumber, firstOutput, secondOutput);
  Show();
  ShowIfDue();
  if (!step.statusBarText.empty() && m_statusSink) m_statusSink(step.statusBarText);
  switch (step.request) {
    case ProgressRequest::Overwrite:
      Ask(step, firstOutput, answer);
      break;
    case ProgressRequest::Password:
      if (m_passwordPrompt) {
        std::string password;
        if (m_passwordPrompt(&password)) {
          if (firstOutput) *firstOutput = password;
        } else if (answer) {
          *answer = 2;
        }
      }
      break;
    case ProgressRequest::SfxWarning:
      Warn(step);
      break;
    case ProgressRequest::None:
      break;
  }
  // While the window waits to show, input would reach the windows it is meant to lock.
  QCoreApplication::processEvents(m_showPending ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  m_model.AfterReport();
  // Read after the events, so a click on Stop handled during this very report is already returned
  // by it.
  return m_cancel;
}
