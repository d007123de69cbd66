/*
 * Turns a kind number and a text mode into look flags, then paints and reacts from those flags.
 * The setters store state and ask for a repaint; paintEvent draws face, bitmap, mark, arrow,
 * caption and frame in that order, passing along the x where the caption may start. Mouse handlers
 * keep the hover and arrow flags, and their order relative to the base class decides what
 * receivers of pressed() and clicked() see. A click runs through OnClicked to SetCheck, which
 * unchecks the other members of the same named group in a process-wide map.
 */
#include "common/ui/widgets/image_button.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QUrl>

#include <map>

#include "common/ui/widgets/bitmap_helpers.h"
#include "common/ui/widgets/face_gradient.h"
#include "platform/ui/system_colours.h"

using parvel_ui::GetSysColour;
using parvel_ui::SysColour;
using parvel_ui::ToQColor;

namespace {

// Groups live as long as the process; destroyed buttons drop out of them by themselves.
std::map<QString, QList<QPointer<CImageButton>>>& Groups() {
  static std::map<QString, QList<QPointer<CImageButton>>> groups;
  return groups;
}

// Prunes before returning: a QPointer whose button is gone compares equal to a null one, so
// removeAll drops it. Looking up an unknown name creates an empty list. The reference stays valid
// while other names are added, because std::map does not move its nodes.
QList<QPointer<CImageButton>>& LiveMembers(const QString& name) {
  QList<QPointer<CImageButton>>& members = Groups()[name];
  members.removeAll(QPointer<CImageButton>());
  return members;
}

// The zone that takes the press is 4 pixels wider than the part drawn as pressed: on a button 120
// wide the hit starts at x 102, the drawn part at 106.
constexpr int kArrowHitWidth = 18;
constexpr int kArrowPartWidth = 14;

}  // namespace

CImageButton::CImageButton(const QString& text, QWidget* parent, int kind)
    : QAbstractButton(parent), m_textColour(GetSysColour(SysColour::BtnText)) {
  setText(text);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Connected first, so every other receiver of clicked() already sees the new check state.
  connect(this, &QAbstractButton::clicked, this, &CImageButton::OnClicked);
  // m_kind is -1 until here and stays so for a kind that LookOfKind refuses; such a button has no
  // check state.
  SetButtonType(kind);
}

CImageButton::~CImageButton() = default;

void CImageButton::SetButtonType(int kind) {
  m_dropDown = m_split = m_flat = m_hover = m_hyperlink = false;
  const std::optional<ImageButtonLook> look = LookOfKind(kind);
  if (!look) return;
  m_flat = look->flat;
  m_hover = look->hover;
  m_dropDown = look->dropDown;
  m_split = look->split;
  m_hyperlink = look->hyperlink;
  // Kinds that leave focusStyle empty keep the style set earlier, while push sets 1 and check box,
  // radio and hyperlink set 0. A style of 2 for a push button therefore has to be set after its
  // kind.
  if (look->focusStyle) m_focusStyle = *look->focusStyle;
  m_kind = kind;
  // This replaces the alignment chosen by SetTextMode but leaves m_textMode as it was, so a
  // left-aligned push button needs SetTextMode after SetButtonType.
  m_centred = look->centred;
  if (!look->keepsCheck) m_checked = false;
  if (m_hyperlink) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  updateGeometry();
  update();
}

void CImageButton::SetTextMode(int mode) {
  m_captionShown = m_centred = m_wordWrap = false;
  const std::optional<ImageButtonTextMode> look = LookOfTextMode(mode);
  if (!look) return;
  m_captionShown = look->captionShown;
  m_centred = look->centred;
  m_wordWrap = look->wordWrap;
  m_textMode = mode;
  updateGeometry();
  update();
}

void CImageButton::SetFocusStyle(int style) {
  m_focusStyle = style;
  update();
}

void CImageButton::SetBitmap(const QPixmap& bitmap, COLORREF key) {
  m_bitmap = bitmap;
  m_key = key;
  updateGeometry();
  update();
}

void CImageButton::SetDefaultButton(bool isDefault) {
  m_defaultButton = isDefault;
  update();
}

// m_checked can be true only for kinds 7 to 10, so other kinds return at the second test. The
// SetCheck(0) on another member returns there too, so the calls go one level deep and do not
// bounce between members.
void CImageButton::SetCheck(int state) {
  if (KindHasCheckState(m_kind)) {
    m_checked = state != 0;
    update();
  }
  if (!m_checked || m_groupName.isEmpty()) return;
  const QList<QPointer<CImageButton>> members = LiveMembers(m_groupName);  // a copy: SetCheck prunes the list
  for (const QPointer<CImageButton>& other : members) {
    if (other && other != this && other->GetCheck()) other->SetCheck(0);
  }
}

bool CImageButton::SetGroup(const QString& name) {
  if (name.isEmpty()) return false;
  // This reference survives LeaveGroup, which may look up another name in the map. Leaving before
  // appending keeps a button that rejoins its own group from being listed twice. Joining by itself
  // unchecks nobody.
  QList<QPointer<CImageButton>>& members = LiveMembers(name);
  LeaveGroup();
  m_groupName = name;
  members.append(this);
  return true;
}

bool CImageButton::LeaveGroup() {
  if (m_groupName.isEmpty()) return false;
  if (!LiveMembers(m_groupName).removeOne(this)) return false;
  m_groupName.clear();
  return true;
}

void CImageButton::OnClicked() {
  if (KindHasCheckState(m_kind)) SetCheck(CheckStateAfterClick(m_kind, !m_groupName.isEmpty(), GetCheck()));
  if (m_kind == kImageButtonHyperlink) {
    const QString target = m_url.isEmpty() ? text() : m_url;
    QDesktopServices::openUrl(QUrl::fromUserInput(target));
  }
}

// Runs on enter and on each move, so a kind changed under the pointer takes effect with the next
// move. m_tracked limits the repaint to the first call of a visit.
void CImageButton::MouseOver() {
  if (m_kind == kImageButtonHoverPush) m_textColour = kHoverCaptionColour;
  if (m_hover && !m_tracked) {
    m_tracked = true;
    update();
  }
}

void CImageButton::enterEvent(QEnterEvent* event) {
  MouseOver();
  QAbstractButton::enterEvent(event);
}

void CImageButton::mouseMoveEvent(QMouseEvent* event) {
  MouseOver();
  QAbstractButton::mouseMoveEvent(event);
}

void CImageButton::leaveEvent(QEvent* event) {
  m_textColour = GetSysColour(SysColour::BtnText);
  m_tracked = false;
  m_arrowPressed = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Set before the base class runs, because that emits pressed(), and a receiver may ask
    // IsArrowPartPressed().
    m_arrowPressed = m_split && event->position().x() >= width() - kArrowHitWidth;
  }
  QAbstractButton::mousePressEvent(event);
}

void CImageButton::mouseReleaseEvent(QMouseEvent* event) {
  // The base class emits clicked() in here, so the arrow flag is cleared afterwards; cleared
  // first, receivers could no longer tell the arrow from the body.
  QAbstractButton::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    m_arrowPressed = false;
    update();
  }
}

void CImageButton::focusInEvent(QFocusEvent* event) {
  update();
  QAbstractButton::focusInEvent(event);
}

void CImageButton::focusOutEvent(QFocusEvent* event) {
  update();
  QAbstractButton::focusOutEvent(event);
}

// Pressing the arrow part of a split leaves bitmap and caption in place; pressing its body moves
// them by one pixel, though PaintFace keeps the face raised.
bool CImageButton::ShiftsWhenPressed() const {
  return isDown() && m_kind != kImageButtonCheckBox && m_kind != kImageButtonRadio && !m_flat && !m_hyperlink &&
         !m_arrowPressed;
}

int CImageButton::IndicatorSide() const { return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this); }

QSize CImageButton::sizeHint() const {
  const QFontMetrics metrics(font());
  int width = 12;
  int height = metrics.height() + 10;
  if (!m_bitmap.isNull()) {
    width += m_bitmap.width() + 5;
    height = std::max(height, m_bitmap.height() + 6);
  }
  if (m_kind == kImageButtonCheckBox || m_kind == kImageButtonRadio) {
    width += IndicatorSide() + 5;
    height = std::max(metrics.height(), IndicatorSide()) + 6;
  }
  if (m_captionShown) width += metrics.size(Qt::TextShowMnemonic, text()).width() + 10;
  // The 6 and 12 are the strips PaintCaption keeps free for the arrow at the right.
  if (m_dropDown) width += 6;
  if (m_split) width += 12;
  if (m_hyperlink) height = metrics.height() + 4;
  return QSize(width, height);
}

QSize CImageButton::minimumSizeHint() const { return m_wordWrap ? QSize(40, sizeHint().height()) : sizeHint(); }

void CImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool shifted = ShiftsWhenPressed();
  // The face goes first because it covers the whole interior. captionStart is 0 without a bitmap,
  // otherwise the bitmap's right edge, and PaintMark then moves it past the indicator.
  if (m_kind != kImageButtonCheckBox && m_kind != kImageButtonRadio && !m_flat && !m_hyperlink) PaintFace(painter);
  int captionStart = PaintBitmap(painter, shifted);
  if (m_kind == kImageButtonCheckBox || m_kind == kImageButtonRadio) captionStart = PaintMark(painter, captionStart);
  if (m_dropDown || m_split) PaintArrow(painter);
  QRect textArea;
  if (m_captionShown) textArea = PaintCaption(painter, captionStart, shifted);
  PaintFocusAndDefaultFrame(painter, captionStart, textArea);
}

void CImageButton::PaintFace(QPainter& painter) {
  QStyleOptionButton option;
  option.initFrom(this);
  option.features = QStyleOptionButton::None;
  // A checked toggle stays sunken whether or not it is held. A split skips the sunken state
  // because only its arrow part is shown pressed, further down.
  if (m_checked) {
    option.state |= QStyle::State_Sunken | QStyle::State_On;
  } else if (isDown() && !m_split) {
    option.state |= QStyle::State_Sunken;
  } else {
    option.state |= QStyle::State_Raised;
  }
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
  const COLORREF end = (m_hover && m_tracked) ? kFaceGradientHoverEnd : kFaceGradientEnd;
  // Filling inside the panel keeps the edge drawn by the style visible; on a 120 by 28 button the
  // rectangle covers x 1 to 117 and y 1 to 25.
  FillFaceGradient(painter, rect().adjusted(1, 1, -2, -2), kFaceGradientStart, end, Qt::Vertical);
  if (m_arrowPressed) {
    QStyleOptionButton arrow = option;
    arrow.state = (option.state & QStyle::State_Enabled) | QStyle::State_Sunken | QStyle::State_On;
    arrow.rect = QRect(width() - kArrowPartWidth, 0, kArrowPartWidth, height() - 1);
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &arrow, &painter, this);
  }
}

int CImageButton::PaintBitmap(QPainter& painter, bool shifted) {
  if (m_bitmap.isNull()) return 0;
  const bool markKind = m_kind == kImageButtonCheckBox || m_kind == kImageButtonRadio;
  // Alone, a 16-pixel bitmap on a button 120 wide starts at (120 - 16) / 2 = 52; beside a caption
  // or mark it starts at 5.
  int x = (m_captionShown || markKind) ? 5 : (width() - m_bitmap.width()) / 2;
  int y = (height() - m_bitmap.height()) / 2;
  if (shifted) {
    ++x;
    ++y;
  }
  if (isEnabled()) {
    DrawTransparentBitmap(painter, m_bitmap, x, y, m_key);
  } else {
    painter.drawPixmap(x, y,
                       EmbossedBitmap(m_bitmap, GetSysColour(SysColour::BtnFace), GetSysColour(SysColour::BtnHighlight),
                                      GetSysColour(SysColour::BtnShadow)));
  }
  return x + m_bitmap.width();
}

int CImageButton::PaintMark(QPainter& painter, int captionStart) {
  const int side = IndicatorSide();
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = QRect(m_bitmap.isNull() ? 0 : captionStart + 5, (height() - side) / 2, side, side);
  option.state |= m_checked ? QStyle::State_On : QStyle::State_Off;
  if (isDown()) option.state |= QStyle::State_Sunken;
  option.state &= ~QStyle::State_HasFocus;
  const auto element = m_kind == kImageButtonRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
  style()->drawPrimitive(element, &option, &painter, this);
  return option.rect.right() + 1;
}

void CImageButton::PaintArrow(QPainter& painter) {
  painter.save();
  painter.setPen(ToQColor(GetSysColour(isEnabled() ? SysColour::BtnText : SysColour::GrayText)));
  const int shift = (isDown() || m_arrowPressed) ? 1 : 0;
  const int left = width() - 10 + shift;
  const int top = height() - 8 + shift;
  // The rows are 5, 3 and 1 pixels wide, a triangle pointing down.
  for (int row = 0; row < 3; ++row) painter.drawLine(left + row, top + row, left + 4 - row, top + row);
  // The groove takes the columns width() - 15 and width() - 14. The second one belongs to the
  // pressed arrow panel, so the groove is left out when that is drawn.
  if (m_split && !m_arrowPressed) {
    const int x = width() - 15;
    painter.setPen(ToQColor(GetSysColour(SysColour::BtnShadow)));
    painter.drawLine(x, 3, x, height() - 4);
    painter.setPen(ToQColor(GetSysColour(SysColour::BtnHighlight)));
    painter.drawLine(x + 1, 3, x + 1, height() - 4);
  }
  painter.restore();
}

QRect CImageButton::PaintCaption(QPainter& painter, int captionStart, bool shifted) {
  const int right = width() - (m_dropDown ? 6 : m_split ? 12 : 0);
  QRect area(captionStart + (m_centred ? 0 : 5), 0, right - captionStart - (m_centred ? 0 : 5), height());
  if (area.width() < 1) return QRect();
  QFont font = painter.font();
  if (m_hyperlink) font.setUnderline(true);
  painter.setFont(font);
  int flags = Qt::TextShowMnemonic | Qt::AlignVCenter;
  flags |= m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
  flags |= m_centred ? Qt::AlignHCenter : Qt::AlignLeft;
  const QFontMetrics metrics(font);
  const QRect measured = metrics.boundingRect(area, flags, text());
  QRect textRect(area.left(), area.top() + (area.height() - measured.height()) / 2, area.width(), measured.height());
  if (m_centred && measured.width() < area.width()) {
    // Rounding down keeps the rectangle at least as wide as the text, so centring does not cause
    // eliding: an area of 100 and a text of 61 give an inset of 19 and a width of 62.
    const int inset = (area.width() - measured.width()) / 2;
    textRect.adjust(inset, 0, -inset, 0);
  }
  if (shifted) textRect.translate(1, 1);
  const QString shown = m_wordWrap ? text() : metrics.elidedText(text(), Qt::ElideRight, textRect.width(), flags);
  painter.save();
  if (isEnabled()) {
    painter.setPen(ToQColor(m_hyperlink ? kHyperlinkColour : m_textColour));
    painter.drawText(textRect, flags, shown);
  } else {
    painter.setPen(ToQColor(GetSysColour(SysColour::BtnHighlight)));
    painter.drawText(textRect.translated(1, 1), flags, shown);
    // The button's own palette (the system's grey unless its dialog chose a readable one).
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect, flags, shown);
  }
  painter.restore();
  return area;
}

void CImageButton::PaintFocusAndDefaultFrame(QPainter& painter, int captionStart, const QRect& textArea) {
  if (!hasFocus()) return;
  // With no caption there is no text area to frame.
  if (!m_flat && !m_hover && m_focusStyle != 0 && textArea.isValid()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = QRect(QPoint(captionStart + 4, 4), QPoint(textArea.right() - 4, height() - 5));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  const bool framedKind = m_kind == kImageButtonPush || m_kind == kImageButtonDropDown || m_kind == kImageButtonSplit;
  // The dark frame needs focus, style 2, SetDefaultButton(true) and one of these three kinds, all
  // at once.
  if (!framedKind || m_focusStyle != 2 || !m_defaultButton) return;
  painter.save();
  const QColor darkShadow = ToQColor(GetSysColour(SysColour::DkShadow3D));
  painter.setPen(darkShadow);
  // drawRect paints one pixel beyond the rectangle's width and height, hence the -1; otherwise the
  // right and bottom sides would be clipped.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect inner = rect().adjusted(1, 1, -2, -2);
  if (isDown()) {
    painter.drawRect(inner);
  } else {
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    painter.setPen(ToQColor(GetSysColour(SysColour::BtnHighlight)));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(ToQColor(GetSysColour(SysColour::BtnShadow)));
    painter.drawLine(inner.left() + 1, inner.bottom() - 1, inner.right() - 1, inner.bottom() - 1);
    painter.drawLine(inner.right() - 1, inner.top() + 1, inner.right() - 1, inner.bottom() - 1);
  }
  painter.restore();
}
