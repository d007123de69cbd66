/*
 * Replaces QLabel's painting with its own: the background is filled first, then either the icon is
 * drawn centred or the text is drawn with flags derived from the SS_ style bits. Most setters
 * store a value and pass through Redraw; SetStyle only queues a repaint. m_font is separate from
 * the widget's own font: it is copied at construction and afterwards changes only in ApplyFont, so
 * a later setFont shows only once a font setter takes the widget font over again.
 */
#include "common/ui/widgets/label_ctrl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "common/ui/widgets/static_styles.h"
#include "platform/ui/system_colours.h"

using parvel_ui::GetSysColour;
using parvel_ui::SysColour;
using parvel_ui::ToQColor;

int PointSizeToHeight(int points) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // Adding 0.5 before the cast rounds a non-negative size to the nearest pixel: 8 points at 96 dpi
  // is 10.67, which gives -11.
  return -static_cast<int>(points * dpi / 72.0 + 0.5);
}

CLabelCtrl::CLabelCtrl(const QString& text, QWidget* parent, std::uint32_t style)
    : QLabel(text, parent),
      m_font(font()),
      m_textColour(GetSysColour(SysColour::BtnText)),
      m_backgroundColour(GetSysColour(SysColour::BtnFace)),
      m_style(style) {}

void CLabelCtrl::SetFontNameAndSize(const QString& face, int points, bool redraw) {
  QFont base = face.isEmpty() ? font() : QFont(face);
  base.setPointSize(points);
  ApplyFont(base, redraw);
}

void CLabelCtrl::SetBold(bool bold, bool redraw) {
  m_bold = bold;
  ApplyFont(font(), redraw);
}

void CLabelCtrl::ApplyFont(const QFont& font, bool redraw) {
  m_font = font;
  m_font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
  Redraw(redraw);
}

void CLabelCtrl::SetTextColor(COLORREF colour, bool redraw) {
  m_textColour = colour;
  Redraw(redraw);
}

void CLabelCtrl::SetBackgroundColor(COLORREF colour, bool redraw) {
  m_backgroundColour = colour;
  Redraw(redraw);
}

void CLabelCtrl::SetIcon(const QIcon& icon, bool redraw) {
  m_icon = icon;
  Redraw(redraw);
}

void CLabelCtrl::SetTextOffset(int x, int y, bool redraw) {
  m_offsetX = x;
  m_offsetY = y;
  Redraw(redraw);
}

void CLabelCtrl::SetStyle(std::uint32_t style) {
  m_style = style;
  // No updateGeometry is needed here, because sizeHint does not read the style.
  update();
}

QSize CLabelCtrl::sizeHint() const {
  if (!m_icon.isNull()) {
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    return QSize(side, side);
  }
  const QSize text = QFontMetrics(m_font).size(Qt::TextShowMnemonic, QLabel::text());
  return text + QSize(m_offsetX + 2, m_offsetY + 2);
}

void CLabelCtrl::Redraw(bool redraw) {
  // Runs even when redraw is false, so that layouts learn of a changed size hint; repaint() then
  // paints at once instead of queueing.
  updateGeometry();
  if (redraw) repaint();
}

void CLabelCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(m_backgroundColour));
  if (!m_icon.isNull()) {
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    // QRect::center() rounds down for even sizes, and the + 1 makes up for it: in a width of 80
    // the centre is 39, so a side of 32 starts at 24 and leaves 24 pixels on both sides.
    const QRect target(rect().center().x() - side / 2 + 1, rect().center().y() - side / 2 + 1, side, side);
    m_icon.paint(&painter, target);
    return;
  }
  std::uint32_t flags = DT_LEFT;
  // SS_CENTER wins when both alignment bits are set.
  if (m_style & SS_CENTER) {
    flags = DT_CENTER;
  } else if (m_style & SS_RIGHT) {
    flags = DT_RIGHT;
  }
  flags |= (m_style & SS_CENTERIMAGE) ? (DT_VCENTER | DT_SINGLELINE) : DT_WORDBREAK;
  painter.setFont(m_font);
  painter.setPen(ToQColor(m_textColour));
  // Only the left and top edges move, so left-aligned text shifts by the full x offset but centred
  // text by half of it.
  DrawTextWithFlags(painter, rect().adjusted(m_offsetX, m_offsetY, 0, 0), text(), flags);
}
