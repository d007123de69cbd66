/*
 * Shows one tip at a time from a text file and remembers in the profile where to go on next time.
 * The constructor opens the file, compares its stamp with the stored one, seeks to the saved
 * offset and reads the first tip; Next Tip reads on from there. The panel holds no text and asks
 * the dialog for heading and tip at each paint, so a new tip needs an update. The destructor
 * stores the reader's offset and the check box state, however the dialog was closed.
 */
#include "common/ui/dialogs/tip_of_the_day_dlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/label_ctrl.h"
#include "common/utility/maker_links.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/paint_manager.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/theme_icons.h"

namespace {

constexpr int kTipTemplate = 4089;
constexpr int kHeadingId = 4641;
constexpr int kMissingFileId = 4642;
constexpr int kTroubleId = 4643;
constexpr int kCaptionId = 3448;
// Both the width of the left bar and the x position where the text area starts.
constexpr int kBarWidth = 65;

// Has to run before the first Load of these ids; the constructor calls it ahead of everything else
// in its body.
void AddTipTexts() {
  CStringTable::Add({{kHeadingId, "Did you know..."},
                     {kMissingFileId, "Tips file does not exist in the prescribed directory"},
                     {kTroubleId, "Trouble reading the tips file"},
                     {kCaptionId, "Parvel Quendar v10 - Tip of the day!"}});
}

void ShowTrouble(QWidget* parent) {
  QMessageBox::warning(parent, CStringTable::Load(kCaptionId), CStringTable::Load(kTroubleId));
}

}  // namespace

// The framed area: a shadow-coloured bar with the bulb on the left, the heading, a line, the tip.
class CParvelOstrelSpecialTipOfTheDay::TipPanel : public QWidget {
 public:
  // Keeps a reference to the dialog, which must outlive the panel; as its child widget the panel
  // does.
  explicit TipPanel(const CParvelOstrelSpecialTipOfTheDay& owner) : owner_(owner) {
    setMinimumSize(420, 170);
    heading_ = QFont(QStringLiteral("Times"));
    heading_.setPixelSize(22);
    heading_.setBold(true);
    text_ = QFont(QStringLiteral("Arial"));
    text_.setPixelSize(16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor shadow = parvel_ui::ToQColor(parvel_ui::GetSysColour(parvel_ui::SysColour::BtnShadow));
    const QColor window = parvel_ui::ToQColor(parvel_ui::GetSysColour(parvel_ui::SysColour::Window));
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect bar(frame.left() + 1, frame.top() + 1, kBarWidth - 1, frame.height() - 1);
    // In a panel 420 wide the frame's right edge is 418, so the area is 353 wide and covers 65 to
    // 417, leaving the edge column free.
    const QRect area(kBarWidth, frame.top() + 1, frame.right() - kBarWidth, frame.height() - 1);
    painter.fillRect(bar, shadow);
    painter.fillRect(area, window);
    // Drawn after the two fills, which would otherwise paint over parts of the edge.
    parvel_ui::DrawEdge(painter, frame, shadow, window);
    const QIcon bulb = ThemeIcon("dialog-information", QStyle::SP_MessageBoxInformation);
    if (!bulb.isNull()) painter.drawPixmap(frame.left() + 6, frame.top() + 20, bulb.pixmap(32, 32));

    painter.setFont(heading_);
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics headingMetrics(heading_);
    const int headingHeight = headingMetrics.height();
    painter.drawText(QRect(kBarWidth + 2, frame.top() + 3, area.width() - 4, headingHeight), Qt::AlignLeft,
                     owner_.HeadingText());
    painter.setPen(shadow);
    const int lineY = frame.top() + headingHeight + 6;
    painter.drawLine(kBarWidth, lineY, area.right(), lineY);

    painter.setFont(text_);
    painter.setPen(palette().color(QPalette::Text));
    // The tip starts 8 below the line and its height stops short of the area's bottom; both
    // offsets have to change together to keep that margin.
    const QRect tipRect(kBarWidth + 3, lineY + 8, area.width() - 8, area.bottom() - lineY - 12);
    const QFontMetrics textMetrics(text_);
    // Word-wrapped; what does not fit ends in an ellipsis on its last visible line.
    QString shown = owner_.TipText();
    const QRect needed = textMetrics.boundingRect(tipRect, Qt::TextWordWrap, shown);
    if (needed.height() > tipRect.height()) {
      // The ellipsis is measured along with the text because it can itself wrap onto one more
      // line. If nothing fits, the loop ends with an empty text and only the ellipsis is drawn.
      while (!shown.isEmpty() &&
             textMetrics.boundingRect(tipRect, Qt::TextWordWrap, shown + QChar(0x2026)).height() > tipRect.height())
        shown.chop(1);
      shown += QChar(0x2026);
    }
    painter.drawText(tipRect, Qt::TextWordWrap, shown);
  }

 private:
  const CParvelOstrelSpecialTipOfTheDay& owner_;
  QFont heading_;
  QFont text_;
};

// The stored value is the reverse of the check box: 0 means show the tip, anything else means do
// not. StoreStartUp writes it the same way round.
bool CParvelOstrelSpecialTipOfTheDay::ShowsAtStartUp() { return kTipStartUp.Read(parvel_ui::ProfileKey()) == 0; }

CParvelOstrelSpecialTipOfTheDay::CParvelOstrelSpecialTipOfTheDay(const QString& tipsFile, QWidget* parent)
    : CParvelOstrelGradientDlg(kTipTemplate, parent) {
  AddTipTexts();
  SetTipsFileName(tipsFile);
  m_heading = CStringTable::Load(kHeadingId);
  m_showAtStartUp = ShowsAtStartUp();
  long offset = kTipFilePos.Read(parvel_ui::ProfileKey());

  m_title = new CLabelCtrl;
  m_title->setObjectName("title");
  // Made without a parent, like the other widgets here; adding them to the dialog's layout makes
  // them its children, and the dialog then deletes them.
  m_panel = new TipPanel(*this);
  m_check = new CImageButton(QStringLiteral("&Show Tip of the Day next time"), nullptr, kImageButtonCheckBox);
  m_check->setObjectName("showAtStartUp");
  m_next = new CImageButton(QStringLiteral("Next Tip"), nullptr, kImageButtonHoverPush);
  m_next->setObjectName("nextTip");
  m_next->setMinimumWidth(90);
  m_credit = new CTransparentStatic(QStringLiteral("Parvel Quendar v10 - %1").arg(QLatin1String(kMakerWebPage)));
  m_credit->setObjectName("credit");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_check);
  buttons->addStretch();
  buttons->addWidget(m_next);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_title);
  layout->addWidget(m_panel, 1);
  layout->addLayout(buttons);
  layout->addWidget(m_credit);

  connect(m_next, &QAbstractButton::clicked, this, [this] {
    ReadNextTip();
    m_panel->update();
  });
  // Only the member changes on a click; the profile is written in accept and in the destructor.
  connect(m_check, &QAbstractButton::clicked, this, [this] { m_showAtStartUp = m_check->GetCheck() == 1; });

  if (!m_reader.Open(m_fileName.toStdString())) {
    // The message takes the place of a tip in the panel. With the reader not open, Next Tip is
    // disabled later and the stored offset is left alone.
    m_tip = CStringTable::Load(kMissingFileId);
    return;
  }
  const std::string stamp = m_reader.Stamp();
  // A different stamp means the saved offset belongs to other contents and could land in the
  // middle of a tip, so reading starts from 0.
  if (kTipTimeStamp.Read(parvel_ui::ProfileKey()) != stamp) {
    kTipTimeStamp.Write(parvel_ui::ProfileKey(), stamp);
    offset = 0;
  }
  if (!m_reader.Seek(offset)) {
    // The box belongs to the parent, as this dialog is still being built and not yet on screen.
    ShowTrouble(parent);
    return;
  }
  ReadNextTip();
}

CParvelOstrelSpecialTipOfTheDay::~CParvelOstrelSpecialTipOfTheDay() {
  // Without an open file there is no offset to store, and the earlier one stays for the next run.
  if (m_reader.IsOpen()) kTipFilePos.Write(parvel_ui::ProfileKey(), static_cast<int>(m_reader.Offset()));
  StoreStartUp();
}

void CParvelOstrelSpecialTipOfTheDay::SetTipsFileName(const QString& path) {
  // An empty path or one that does not exist falls back to the default name, which is not checked
  // here; the Open in the constructor finds out.
  m_fileName = !path.isEmpty() && QFileInfo::exists(path) ? path : QString::fromLatin1(kTipsFileName);
}

void CParvelOstrelSpecialTipOfTheDay::ReadNextTip() {
  bool seekFailed = false;
  // The reader gives raw bytes, decoded with the system's local encoding. The tip is replaced even
  // when the seek failed; the warning follows.
  m_tip = QString::fromLocal8Bit(m_reader.ReadNextTip(&seekFailed));
  if (seekFailed) ShowTrouble(this);
}

void CParvelOstrelSpecialTipOfTheDay::OnInitDialog() {
  m_next->setFont(parvel_ui::BoldSharedFont());
  m_title->SetBold(true, false);
  m_title->SetFontNameAndSize(QStringLiteral("Tahoma"), 12);
  m_title->SetTextColor(Background().Colours().end);
  m_title->SetBackgroundColor(0xFFFFFF);
  m_title->setText(CStringTable::Load(kCaptionId));
  m_title->setMargin(6);
  setWindowTitle(CStringTable::Load(kCaptionId));
  m_credit->setFont(parvel_ui::BoldSharedFont());
  // The reader was opened in the constructor, so its state is already known here.
  m_next->setEnabled(m_reader.IsOpen());
  // Sets the box from the profile value read in the constructor; from then on, clicks carry its
  // state back to the member.
  m_check->SetCheck(m_showAtStartUp ? 1 : 0);
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CParvelOstrelSpecialTipOfTheDay::accept() {
  // Stored before the base class closes the dialog, so the choice is in the profile by the time
  // the caller goes on; the destructor writes it again.
  StoreStartUp();
  CParvelOstrelGradientDlg::accept();
}

void CParvelOstrelSpecialTipOfTheDay::StoreStartUp() const {
  kTipStartUp.Write(parvel_ui::ProfileKey(), m_showAtStartUp ? 0 : 1);
}
