/*
 * Shows a balloon window and carries it from creation to closing. Create stores the texts and
 * options, places the window through Position, watches the application's events if an option needs
 * them, and calls Show. Input seen by eventFilter becomes a queued Hide, which either starts the
 * countdown or goes on to CloseNow; the timer, the close button and a click with a URL go to
 * CloseNow directly. Painting repeats the margins, icon side and text flags that the size methods
 * use, so both sides must change together.
 */
#include "common/ui/widgets/balloon_help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QUrl>

#include "platform/ui/system_colours.h"

namespace {

constexpr int kGap = 8;
constexpr int kFadeMs = 200;
constexpr int kIconSide = 16;

QFont TitleFont(const QFont& content) {
  QFont font = content;
  font.setBold(true);
  return font;
}

}  // namespace

CBalloonHelp::CBalloonHelp() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_timer.setSingleShot(true);
  // The timer skips Hide, so a time-out closes the balloon even when the delayed-close option is
  // still set.
  connect(&m_timer, &QTimer::timeout, this, &CBalloonHelp::CloseNow);
  const QPalette palette = QApplication::palette();
  QPalette own = this->palette();
  own.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
  own.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
  setPalette(own);
  // At least 3 pixels, so a slight tremble of the mouse does not count as a move; a drag distance
  // of 15 gives 5.
  m_hoverDistance = std::max(3, QApplication::styleHints()->startDragDistance() / 3);
}

// Covers a balloon destroyed without passing through CloseNow; Qt ignores the removal of a filter
// that is not installed.
CBalloonHelp::~CBalloonHelp() { qApp->removeEventFilter(this); }

// Adds the delete-on-close option whatever the caller passes, so the returned pointer is valid
// only until the balloon closes; hold it in a QPointer.
CBalloonHelp* CBalloonHelp::ShowBalloon(const QString& title, const QString& content, const QPoint& anchor,
                                        const QIcon& icon, std::uint32_t options, QWidget* anchorWindow,
                                        const QString& url, int timeoutMs) {
  auto* balloon = new CBalloonHelp;
  if (!balloon->Create(title, content, anchor, options | kBalloonDeleteThisOnClose, anchorWindow, url, timeoutMs,
                       icon)) {
    delete balloon;
    return nullptr;
  }
  return balloon;
}

bool CBalloonHelp::Create(const QString& title, const QString& content, const QPoint& anchor, std::uint32_t options,
                          QWidget* anchorWindow, const QString& url, int timeoutMs, const QIcon& icon) {
  m_content = content;
  m_options = options;
  m_url = url;
  setWindowTitle(title);
  // A null icon leaves one set earlier by SetIcon in place.
  if (!icon.isNull()) m_icon = icon;
  if (options & kBalloonDeleteThisOnClose) setAttribute(Qt::WA_DeleteOnClose);
  // Changing a window flag hides a widget that is already shown, so this has to come before Show.
  if (options & kBalloonShowTopmost) setWindowFlag(Qt::WindowStaysOnTopHint);
  // Either desktop effect being off disables both fades. This changes m_options and not the
  // parameter, so later steps must read the member.
  if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) || !QApplication::isEffectEnabled(Qt::UI_FadeTooltip))
    m_options |= kBalloonDisableFadeIn | kBalloonDisableFadeOut;
  // Placing the balloon measures the title, text, icon and close button, so all of them must be
  // stored by now.
  SetAnchorPoint(anchor, anchorWindow);
  // The window is not visible yet on a first call, so this only stores the value and Show starts
  // the timer.
  SetTimeout(timeoutMs);
  // The move rule measures from this point, in screen coordinates.
  if (m_options & kBalloonMouseOptions) m_start = QCursor::pos();
  // A filter on the application sees input for any of its widgets, not just for the balloon.
  if (m_options & (kBalloonMouseOptions | kBalloonCloseOnKeyDown)) qApp->installEventFilter(this);
  Show();
  return true;
}

// Moves the balloon to a new anchor and drops the filters on the old one first, so that the old
// window's moves no longer matter. The QPointer is null if that window has been destroyed, and
// then there is nothing to unhook.
void CBalloonHelp::SetAnchorPoint(const QPoint& anchor, QWidget* anchorWindow) {
  if (m_anchorWindow) {
    m_anchorWindow->removeEventFilter(this);
    if (m_anchorWindow->window() != m_anchorWindow) m_anchorWindow->window()->removeEventFilter(this);
  }
  m_anchor = anchor;
  m_anchorWindow = anchorWindow;
  // A child gets no move event when its window moves, so both are watched.
  if (anchorWindow) {
    anchorWindow->installEventFilter(this);
    // For a top-level anchor this names the same object again; Qt keeps a single entry for a
    // filter installed twice.
    anchorWindow->window()->installEventFilter(this);
  }
  Position();
}

void CBalloonHelp::SetIcon(const QIcon& icon) {
  // An icon widens the header by 24 pixels, so the balloon has to be measured and placed again.
  m_icon = icon;
  Position();
}

void CBalloonHelp::SetTimeout(int milliseconds) {
  // A negative value counts as 0, which means no time-out. On a visible balloon a new value
  // restarts the countdown from now.
  m_timeout = std::max(0, milliseconds);
  if (!isVisible()) return;
  if (m_timeout > 0)
    m_timer.start(m_timeout);
  else
    m_timer.stop();
}

void CBalloonHelp::Show() {
  if (m_options & kBalloonDisableFadeIn) {
    setWindowOpacity(1.0);
    show();
  } else {
    // Made transparent before it is shown, or the balloon would flash at full opacity ahead of the
    // fade.
    setWindowOpacity(0.0);
    show();
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
  // Under delayed close the countdown waits for the first Hide. Otherwise it starts here and runs
  // during the fade-in too.
  if (!(m_options & kBalloonDelayedClose) && m_timeout > 0) m_timer.start(m_timeout);
}

void CBalloonHelp::Hide() {
  if (m_options & kBalloonDelayedClose) {
    // Dropping the delay bit lets a second request close the balloon at once. With a time-out of 0
    // no countdown starts, and the balloon stays until such a request.
    m_options = OptionsAfterDelayedClose(m_options);
    if (m_timeout > 0) m_timer.start(m_timeout);
    return;
  }
  CloseNow();
}

void CBalloonHelp::CloseNow() {
  // Several triggers can arrive while the fade-out runs; only the first may start it.
  if (m_closing) return;
  m_closing = true;
  qApp->removeEventFilter(this);
  m_timer.stop();
  // A grab left in place would keep the mouse tied to a closing window.
  if (mouseGrabber() == this) releaseMouse();
  if (m_options & kBalloonDisableFadeOut || !isVisible()) {
    close();
    return;
  }
  auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
  fade->setDuration(kFadeMs);
  // With no start value the animation begins at the current opacity, so closing part way through
  // the fade-in does not jump to full.
  fade->setEndValue(0.0);
  // The widget closes, and deletes itself if so set, only when the fade is over.
  connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Icon and close button each add 16 + 8 pixels: a title 100 wide with both gives 148. Position
// sizes the window by this and paintEvent places the text below it.
QSize CBalloonHelp::HeaderSize() const {
  const QFontMetrics title(TitleFont(font()));
  int width = title.horizontalAdvance(windowTitle());
  int height = title.height();
  if (!m_icon.isNull()) {
    width += kIconSide + kGap;
    height = std::max(height, kIconSide);
  }
  if (m_options & kBalloonShowCloseButton) {
    width += kIconSide + kGap;
    height = std::max(height, kIconSide);
  }
  return QSize(width, height);
}

QSize CBalloonHelp::ContentSize() const {
  const QScreen* screen = QGuiApplication::screenAt(m_anchor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const int maxWidth = screen ? screen->availableGeometry().width() / 2 : 400;
  // The rectangle's height is only a generous limit. The wrap flags must match those in
  // paintEvent, or the drawn text could need more lines than were measured.
  return fontMetrics()
      .boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap | Qt::TextExpandTabs, m_content)
      .size();
}

QRect CBalloonHelp::CloseButtonRect() const {
  const QRect client = m_placement.body.adjusted(kGap, kGap, -kGap, -kGap);
  // QRect::right() is the last column inside, hence the + 1: a body 220 wide has its client end at
  // 211 and the button covers 196 to 211.
  return QRect(client.right() - kIconSide + 1, client.top(), kIconSide, kIconSide);
}

void CBalloonHelp::Position() {
  // With an anchor window the anchor is in its coordinates and is mapped anew each time, which
  // lets the balloon follow when the window moves.
  const QPoint anchor = m_anchorWindow ? m_anchorWindow->mapToGlobal(m_anchor) : m_anchor;
  const QScreen* screen = QGuiApplication::screenAt(anchor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  m_placement = PlaceBalloon(anchor, BalloonWindowSize(HeaderSize(), ContentSize()), work);
  setGeometry(m_placement.window);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(m_placement.body), 12, 12);
  shape.addPolygon(QPolygonF(m_placement.tail));
  // The mask cuts the window to the body and tail, so clicks beside them do not reach the balloon.
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
  update();
}

bool CBalloonHelp::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
      if (watched == m_anchorWindow || (m_anchorWindow && watched == m_anchorWindow->window())) Position();
      break;
    case QEvent::KeyPress:
      if (m_options & kBalloonCloseOnKeyDown)
        QMetaObject::invokeMethod(this, &CBalloonHelp::Hide, Qt::QueuedConnection);
      break;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
      if (BalloonClosesOnMove(m_options, m_start, QCursor::pos(), m_hoverDistance))
        QMetaObject::invokeMethod(this, &CBalloonHelp::Hide, Qt::QueuedConnection);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease: {
      // Non-client button events are QMouseEvents as well, so the cast holds for all four types.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const bool press =
          event->type() == QEvent::MouseButtonPress || event->type() == QEvent::NonClientAreaMouseButtonPress;
      if (BalloonClosesOnButton(m_options, mouse->button(), press))
        QMetaObject::invokeMethod(this, &CBalloonHelp::Hide, Qt::QueuedConnection);
      break;
    }
    default:
      break;
  }
  // The filter only watches; returning false lets the event go on to its receiver.
  return false;
}

void CBalloonHelp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor back = palette().color(QPalette::Window);
  const QColor fore = palette().color(QPalette::WindowText);
  QPainterPath shape;
  // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
  // edges sharp.
  shape.addRoundedRect(QRectF(m_placement.body).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  QPainterPath tail;
  tail.addPolygon(QPolygonF(m_placement.tail));
  tail.closeSubpath();
  // Uniting the shapes removes the line that would otherwise cross the body where the tail joins
  // it.
  shape = shape.united(tail);
  painter.fillPath(shape, back);
  if (m_options & kBalloonShowInnerShadow) {
    // Drawn before the outline, which then covers it where the two meet.
    painter.setPen(QPen(back.lighter(130), 2));
    painter.drawPath(shape.translated(1, 1));
  }
  painter.setPen(QPen(fore, 1));
  painter.drawPath(shape);

  const QRect client = m_placement.body.adjusted(kGap, kGap, -kGap, -kGap);
  int x = client.left();
  if (!m_icon.isNull()) {
    painter.drawPixmap(x, client.top(), m_icon.pixmap(kIconSide, kIconSide));
    x += kIconSide + kGap;
  }
  const int right = (m_options & kBalloonShowCloseButton) ? CloseButtonRect().left() - kGap : client.right();
  const QSize header = HeaderSize();
  painter.setFont(TitleFont(font()));
  painter.drawText(QRect(x, client.top(), right - x + 1, header.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   windowTitle());
  if (m_options & kBalloonShowCloseButton)
    painter.drawPixmap(CloseButtonRect(), style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(kIconSide));
  painter.setFont(font());
  painter.drawText(QRect(client.left(), client.top() + header.height() + kGap, client.width(),
                         client.height() - header.height() - kGap),
                   Qt::TextWordWrap | Qt::TextExpandTabs, m_content);
}

void CBalloonHelp::mousePressEvent(QMouseEvent* event) {
  if ((m_options & kBalloonShowCloseButton) && event->button() == Qt::LeftButton &&
      CloseButtonRect().contains(event->position().toPoint())) {
    m_closePressed = true;
    // With the mouse grabbed, the release arrives here even if the pointer has left the balloon.
    grabMouse();
  }
}

void CBalloonHelp::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (m_closePressed) {
    m_closePressed = false;
    releaseMouse();
    if (CloseButtonRect().contains(event->position().toPoint())) CloseNow();
    // A press on the button that is released elsewhere is cancelled, and must not fall through to
    // open the URL.
    return;
  }
  if (!m_url.isEmpty() && rect().contains(event->position().toPoint())) {
    QDesktopServices::openUrl(QUrl(m_url));
    CloseNow();
  }
}
