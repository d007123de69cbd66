/*
 * Puts a small skinned popup on the screen and drives it from a motion object that knows no
 * widgets. Create builds the child controls, SetSkin gives the size and shape, and Show hands the
 * parent's rectangle to m_motion. From then on changes go one way: Show, Hide, OnTimer and the
 * enter and leave events alter m_motion, and Apply copies its position, alpha and timer to the
 * window.
 */
#include "common/ui/progress/taskbar_notifier.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/utility/maker_links.h"
#include "common/ui/widgets/hover_button.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kCloseTooltip = 6030;

// The close button's four frames (normal, pressed, hover, latched): a cross on a small square.
QPixmap CloseStrip() {
  constexpr int kSize = 14;
  QPixmap strip(4 * kSize, kSize);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor faces[4] = {QColor(0, 0, 0, 0), QColor(0x90, 0x30, 0x30), QColor(0xD0, 0x50, 0x50),
                           QColor(0x90, 0x30, 0x30)};
  for (int i = 0; i < 4; ++i) {
    const QRectF box(i * kSize + 0.5, 0.5, kSize - 1, kSize - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faces[i]);
    painter.drawRoundedRect(box, 2, 2);
    painter.setPen(QPen(i == 0 ? QColor(0x40, 0x40, 0x40) : Qt::white, 1.6));
    painter.drawLine(box.topLeft() + QPointF(4, 4), box.bottomRight() - QPointF(4, 4));
    painter.drawLine(box.topRight() + QPointF(-4, 4), box.bottomLeft() + QPointF(4, -4));
  }
  return strip;
}

}  // namespace

QRegion NotifierRegion(const QImage& skin, QRgb key) {
  // Integer division drops the remainder: a skin 203 wide gives 200, and its last three columns
  // fall outside the region.
  const int width = skin.width() / 4 * 4;
  QRegion region(0, 0, width, skin.height());
  const QImage image = skin.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Runs of key pixels come out as one rectangle each.
    for (int x = 0; x < width;) {
      // The top byte is masked off on both sides, so the key's alpha plays no part in the match.
      if ((line[x] & 0xFFFFFF) != (key & 0xFFFFFF)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && (line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) ++x;
      region -= QRegion(start, y, x - start, 1);
    }
  }
  return region;
}

CTaskbarNotifier::CTaskbarNotifier()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // Showing the popup leaves the focus with the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName(QStringLiteral("taskbarNotifier"));
  // The timer has to repeat: the motion drops a tick that falls while the mouse is over the popup,
  // and only a later one can carry it on.
  m_timer.setSingleShot(false);
  connect(&m_timer, &QTimer::timeout, this, &CTaskbarNotifier::OnTimer);
  CStringTable::Add({{kCloseTooltip, "Click to Close Window..."}});
}

CTaskbarNotifier::~CTaskbarNotifier() = default;

bool CTaskbarNotifier::Create(QWidget* parent) {
  if (!parent) return false;
  // The popup is a top-level window that this parent does not own. The QPointer turns null when
  // the parent is destroyed, and Show then does nothing.
  m_parent = parent;
  m_close = new CHoverButton(this);
  m_close->LoadStrip(CloseStrip());
  m_close->SetTooltipText(kCloseTooltip);
  connect(m_close, &CHoverButton::ClickNotify, this, &CTaskbarNotifier::Hide);
  m_title = new CTransparentStatic(QString(), this);
  m_title->setFont(parvel_ui::BoldSharedFont());
  m_text = new CTransparentStatic(QString(), this);
  m_text->setFont(parvel_ui::PlainSharedFont());
  m_text->setWordWrap(true);
  m_link = new CImageButton(QString::fromLatin1(kMakerWebPageLabel), this, kImageButtonHyperlink);
  m_link->SetUrl(QString::fromLatin1(kMakerProductsPage));
  m_link->setFont(parvel_ui::PlainSharedFont());
  return true;
}

bool CTaskbarNotifier::CreateWithStrings(QWidget* parent, int titleId, int textId) {
  if (!Create(parent)) return false;
  SetTitle(CStringTable::Load(titleId));
  SetText(CStringTable::Load(textId));
  return true;
}

bool CTaskbarNotifier::SetSkin(const QImage& skin, int red, int green, int blue) {
  if (skin.isNull()) return false;
  m_skin = skin;
  m_motion.SetSize(skin.width(), skin.height());
  resize(skin.size());
  // One component of -1 is enough to drop the mask, including one left by an earlier skin.
  if (red == -1 || green == -1 || blue == -1)
    clearMask();
  else
    setMask(NotifierRegion(skin, qRgb(red, green, blue)));
  return true;
}

void CTaskbarNotifier::SetTitle(const QString& title) {
  if (m_title) m_title->setText(title);
}

void CTaskbarNotifier::SetText(const QString& text) {
  if (m_text) m_text->setText(text);
}

void CTaskbarNotifier::LayOut() {
  if (!m_close) return;
  const int cy = fontMetrics().height();
  const QSize button = m_close->FrameSize();
  const int bw = button.width(), bh = button.height();
  const int width = m_motion.Size().width();
  // With a 14 by 14 button and a skin 203 wide, the button starts at 184 and the texts, 131 wide
  // from 50, end at 181.
  m_close->setGeometry(width - bw - 5, bh - 1, bw, bh);
  // The texts run to the close button at most, whatever the skin's width.
  const int room = std::max(40, std::min(310 - 3 * bw, width - 50 - bw - 8));
  m_title->setGeometry(50, bh - 1, std::min(310 - 4 * bw, room), cy);
  m_text->setGeometry(50, bh + cy - 2, room, 2 * cy);
  m_link->setGeometry(46, bh + 3 * cy - 3, room, cy);
}

void CTaskbarNotifier::Show(int placement, bool atBottom, unsigned appear, unsigned stay, unsigned disappear) {
  if (!m_parent) return;
  LayOut();
  m_motion.Show(m_parent->frameGeometry(), placement, atBottom, appear, stay, disappear);
  resize(m_motion.Size());
  Apply();
  update();
}

void CTaskbarNotifier::Hide() {
  m_motion.Hide();
  Apply();
}

void CTaskbarNotifier::OnTimer() {
  // One QTimer serves all three phases, so the tick is passed on under whichever phase is active
  // now.
  m_motion.Tick(static_cast<CNotifierMotion::Timer>(m_motion.ActiveTimer()));
  Apply();
}

void CTaskbarNotifier::Apply() {
  if (!m_motion.Visible()) {
    m_timer.stop();
    hide();
    return;
  }
  move(m_motion.Position());
  setWindowOpacity(m_motion.Alpha() / 255.0);
  // The QTimer is restarted only when the phase or interval differs from what it runs with. Hover
  // events come through here too, and a restart on each would begin the wait of a stay anew. Two
  // phases can share an interval, hence the remembered kind.
  if (m_motion.ActiveTimer() == CNotifierMotion::kNoTimer) {
    m_timer.stop();
  } else if (!m_timer.isActive() || m_timer.interval() != static_cast<int>(m_motion.TimerInterval()) ||
             m_timer.property("kind").toInt() != m_motion.ActiveTimer()) {
    m_timer.setProperty("kind", static_cast<int>(m_motion.ActiveTimer()));
    m_timer.start(static_cast<int>(m_motion.TimerInterval()));
  }
  if (isHidden()) show();
}

void CTaskbarNotifier::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_skin.isNull())
    painter.fillRect(rect(), palette().window());
  else
    painter.drawImage(0, 0, m_skin);
}

void CTaskbarNotifier::enterEvent(QEnterEvent* event) {
  // The alpha jumps to 255 and ticks are dropped from here on, so Apply must follow at once: no
  // tick would bring the new opacity to the window.
  m_motion.SetHovered(true);
  setCursor(Qt::ArrowCursor);
  Apply();
  QWidget::enterEvent(event);
}

void CTaskbarNotifier::leaveEvent(QEvent* event) {
  m_motion.SetHovered(false);
  Apply();
  QWidget::leaveEvent(event);
}

void CTaskbarNotifier::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QWidget::mouseReleaseEvent(event);
}
