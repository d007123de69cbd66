/*
 * Builds and runs a modal warning or question box that can be told not to appear again. The
 * constructor reads the stored switch and lays out the widgets, most of them still without text.
 * The setters only record ids and arguments, which OnInitDialog turns into texts, icon, buttons
 * and a window size, so they have no effect on the box once that has run. DoModal skips all this
 * for a switched-off box, and the user's choice is stored only when Yes or OK closes it.
 */
#include "common/ui/dialogs/warn_message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kWarnBoxTemplate = 6120;
constexpr int kMessageWidth = 380;

QIcon IconOf(WarnIcon icon, const QStyle& style) {
  switch (icon) {
    case WarnIcon::Program:
      // A program that has set no window icon gets the information icon instead.
      if (!QApplication::windowIcon().isNull()) return QApplication::windowIcon();
      return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case WarnIcon::Information:
      return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case WarnIcon::Exclamation:
      return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case WarnIcon::Error:
      return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case WarnIcon::None:
      break;
  }
  // A null icon tells OnInitDialog to hide the icon's label.
  return QIcon();
}

// The box is given the width its texts ask for, within a comfortable line length, and made wider only
// when the lines would not fit the screen's height otherwise; never wider or taller than most of the
// screen.
QSize FittedBoxSize(QWidget& box) {
  // The texts and hidden parts have just changed and the box may not have been shown yet, so the
  // layout must be brought up to date before its hints are read.
  box.layout()->activate();
  const QRect screen = box.screen()->availableGeometry();
  const int smallest = box.minimumSizeHint().width();
  // Never below the smallest width, even on a narrow screen, so the lower bound given to qBound
  // cannot exceed the upper one.
  const int widest = qMax(smallest, screen.width() * 4 / 5);
  const int tallest = screen.height() * 4 / 5;
  const int comfortable = smallest + box.fontMetrics().averageCharWidth() * 40;
  // The loop then widens by a fifth at a time while the text is too tall: from 500 with a widest
  // of 900 it tries 600, 720, 864 and 900.
  int width = qBound(smallest, box.sizeHint().width(), qMin(comfortable, widest));
  while (width < widest && box.heightForWidth(width) > tallest) width = qMin(widest, width + width / 5);
  // If even the widest box is too tall, the height is cut to four fifths of the screen.
  return QSize(width, qMin(tallest, box.heightForWidth(width)));
}

}  // namespace

CWarnMessageBoxOnOff::CWarnMessageBoxOnOff(int headlineId, int messageId, const QString& valueName, QWidget* parent,
                                           const QString& messageArgument, int numberArgument, bool locked,
                                           int buttonsKind)
    : CParvelOstrelGradientDlg(kWarnBoxTemplate, parent),
      m_headlineId(headlineId),
      m_messageId(messageId),
      m_buttonsKind(buttonsKind),
      m_numberArgument(numberArgument),
      m_locked(locked),
      m_messageArgument(messageArgument),
      m_valueName(valueName.toStdString()) {
  // Read once for this object: a setting changed later does not affect a box that has already been
  // constructed.
  m_switchedOff = IsSwitchedOffValue(SwitchedOffSetting(m_valueName).Read(parvel_ui::ProfileKey()));

  m_icon = new QLabel;
  m_icon->setObjectName("icon");
  m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  m_headline = new CTransparentStatic;
  m_headline->setObjectName("headline");
  m_headline->setFont(parvel_ui::BoldSharedFont());
  m_headline->SetShowsWholeText(true);
  // SS_NOPREFIX keeps an ampersand visible as a character; a file name put into the message may
  // contain one.
  m_message = new CTransparentStatic(QString(), nullptr, SS_NOPREFIX);
  m_message->SetShowsWholeText(true);
  m_message->setObjectName("message");
  // This also sets a floor for the whole box, since FittedBoxSize starts from the layout's minimum
  // width.
  m_message->setMinimumWidth(kMessageWidth);
  m_reason = new CTransparentStatic(QStringLiteral("Reason"));
  m_reason->setObjectName("reason");
  m_detail = new CTransparentStatic(QString(), nullptr, SS_NOPREFIX);
  m_detail->setObjectName("detail");
  m_detail->SetShowsWholeText(true);

  m_group = new QGroupBox;
  m_check = new CImageButton(QStringLiteral("Do &not show this message again "), nullptr, kImageButtonCheckBox);
  m_check->setObjectName("dontShowAgain");
  m_tip = new CTransparentStatic(QStringLiteral("Tip: To Reset Warning Messages use Settings General"));
  m_tip->setObjectName("tip");
  m_tip->hide();
  auto* groupLayout = new QVBoxLayout(m_group);
  groupLayout->addWidget(m_check);
  groupLayout->addWidget(m_tip);

  m_yes = new CImageButton(QStringLiteral("&Yes"), nullptr, kImageButtonHoverPush);
  m_yes->setObjectName("yes");
  m_yes->setFont(parvel_ui::BoldSharedFont());
  m_yes->SetDefaultButton(true);
  m_no = new CImageButton(QStringLiteral("&No"), nullptr, kImageButtonHoverPush);
  m_no->setObjectName("no");
  for (CImageButton* button : {m_yes, m_no}) button->setMinimumWidth(90);
  SetDefaultButton(m_yes);

  auto* texts = new QVBoxLayout;
  texts->addWidget(m_headline);
  texts->addWidget(m_message);
  auto* reasonRow = new QHBoxLayout;
  reasonRow->addWidget(m_reason, 0, Qt::AlignTop);
  // The stretch gives the detail all the spare width, while the reason beside it keeps its own.
  reasonRow->addWidget(m_detail, 1);
  texts->addLayout(reasonRow);
  auto* top = new QHBoxLayout;
  top->addWidget(m_icon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_yes);
  buttons->addWidget(m_no);
  // The widgets in the rows were created without a parent; joining this layout makes the dialog
  // their parent, which then deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_group);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  // Follows the check box in memory only, so IsSwitchedOff changes at once while the stored
  // setting waits for OnYes.
  connect(m_check, &QAbstractButton::clicked, this, [this] { m_switchedOff = m_check->GetCheck() == 1; });
  connect(m_yes, &QAbstractButton::clicked, this, &CWarnMessageBoxOnOff::OnYes);
  connect(m_no, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Only remembers the values; the text is loaded and formatted in OnInitDialog, and a detailId of 0
// means no detail.
void CWarnMessageBoxOnOff::SetDetailText(int detailId, const QString& detailArgument) {
  m_detailId = detailId;
  m_detailArgument = detailArgument;
}

int CWarnMessageBoxOnOff::DoModal() {
  // No window opens, so the caller goes on as if the user had agreed.
  if (m_switchedOff) return IDOK;
  return CParvelOstrelGradientDlg::DoModal();
}

void CWarnMessageBoxOnOff::OnInitDialog() {
  m_headline->setText(m_headlineId ? CStringTable::Load(m_headlineId) : QString());
  // An empty headline is hidden so that it takes no room in the layout.
  m_headline->setVisible(!m_headline->text().isEmpty());
  m_message->setText(m_messageId
                         ? FormatWarnMessage(CStringTable::Load(m_messageId), m_messageArgument, m_numberArgument)
                         : QString());
  // The reason is only a label for the detail: without a detail id it is cleared and hidden below,
  // even if a reason id was set. With a detail but no reason id, the word "Reason" stays.
  if (m_reasonId) m_reason->setText(CStringTable::Load(m_reasonId));
  if (m_detailId) {
    m_reason->setFont(parvel_ui::BoldSharedFont());
    // The -1 means no number, so an empty detail argument makes the placeholder vanish.
    m_detail->setText(FormatWarnMessage(CStringTable::Load(m_detailId), m_detailArgument, -1));
  } else {
    m_reason->setText(QString());
  }
  m_reason->setVisible(m_detailId != 0);
  m_detail->setVisible(m_detailId != 0);
  // A locked box still shows its check box, but the user cannot change it.
  m_check->setEnabled(!m_locked);
  setWindowTitle(CStringTable::Load(IDS_WARNING_BOX_CAPTION));

  // The button kind matters here because icon kind 0 gives a different icon for a single OK.
  const QIcon icon = IconOf(WarnIconFor(m_iconKind, IsSingleOkKind(m_buttonsKind)), *style());
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(side, side));
  m_icon->setVisible(!icon.isNull());

  // The OK button is the Yes button with another text, so it also goes through OnYes and stores
  // the check box.
  if (IsSingleOkKind(m_buttonsKind)) {
    m_yes->setText(QStringLiteral("OK"));
    m_no->hide();
  }
  // Must come after the texts are set and unused parts hidden, because both change the size being
  // measured.
  resize(FittedBoxSize(*this));
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CWarnMessageBoxOnOff::OnYes() {
  m_switchedOff = m_check->GetCheck() == 1;
  // Zero is written too when the box is not checked, so the setting matches the last accepted
  // answer.
  SwitchedOffSetting(m_valueName).Write(parvel_ui::ProfileKey(), m_switchedOff ? 1 : 0);
  accept();
}
