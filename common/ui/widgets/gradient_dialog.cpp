/*
 * Runs the shared life of a dialog: the first show loads the theme and freezes the smallest size,
 * painting draws the gradient and footer, and destruction stores the placement. The flag
 * m_initialised ties these together, so a dialog that was never shown does no theme work on
 * palette changes and saves nothing. Mouse moves may start a window drag, and Enter is routed to a
 * registered button before QDialog sees it.
 */
#include "common/ui/widgets/gradient_dialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

#include "common/ui/widgets/client_drag.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/window_placement.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/system_colours.h"

using parvel_ui::GetSysColour;
using parvel_ui::SysColour;
using parvel_ui::ToQColor;

CParvelOstrelGradientDlg::CParvelOstrelGradientDlg(int templateId, QWidget* parent, int userValue)
    : QDialog(parent), m_userValue(userValue), m_templateId(templateId), m_dialogFont(font()) {}

CParvelOstrelGradientDlg::CParvelOstrelGradientDlg() : CParvelOstrelGradientDlg(0, nullptr, 0) {}

CParvelOstrelGradientDlg::~CParvelOstrelGradientDlg() {
  if (m_initialised && m_keepsPlacement) SaveWindowPlacement(*this, m_templateId);
}

// Any result code other than Accepted counts as cancel.
int CParvelOstrelGradientDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The argument is not used; the theme comes from the profile.
void CParvelOstrelGradientDlg::LoadThemeColours(int) {
  m_background.LoadThemeColours();
  update();
}

void CParvelOstrelGradientDlg::CreateDialogFont(const QString& face, int height, int weight, bool italic,
                                                bool underline) {
  QFont font(face);
  // The sign of the height is dropped, so -23 and 23 both give 23 pixels; 0 keeps the default
  // size, and a weight of 0 or less the default weight.
  if (height != 0) font.setPixelSize(std::abs(height));
  if (weight > 0) font.setWeight(QFont::Weight(weight));
  font.setItalic(italic);
  font.setUnderline(underline);
  m_dialogFont = font;
  update();
}

void CParvelOstrelGradientDlg::OnInitDialog() {
  LoadThemeColours(m_userValue);
  m_captionDrag = true;
  if (m_resizable) {
    // Takes the size reached by now, so a derived dialog must resize before calling this.
    setMinimumSize(size());
  } else {
    setFixedSize(size());
  }
}

void CParvelOstrelGradientDlg::showEvent(QShowEvent* event) {
  if (!m_initialised) {
    // Set before the call, so that a show or palette event arriving during the set-up does not
    // start it again.
    m_initialised = true;
    OnInitDialog();
  }
  // Comes after the set-up, so Qt places the dialog at its final size.
  QDialog::showEvent(event);
}

void CParvelOstrelGradientDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && m_initialised) LoadThemeColours(m_userValue);
}

void CParvelOstrelGradientDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_captionDrag && StartsClientDrag(event->buttons(), event->modifiers())) {
    StartClientDrag(*this);
  }
  QDialog::mouseMoveEvent(event);
}

void CParvelOstrelGradientDlg::SetDefaultButton(QAbstractButton* button) { m_defaultButton = button; }

void CParvelOstrelGradientDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The Enter key of the number pad carries KeypadModifier, which must not count as a modifier
  // here. A hidden, disabled or deleted default button leaves the key to QDialog.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_defaultButton &&
      m_defaultButton->isVisible() && m_defaultButton->isEnabled()) {
    m_defaultButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

QRect CParvelOstrelGradientDlg::FooterRect() const {
  if (m_footerAnchor) {
    // mapTo needs the anchor to be inside this dialog, at any depth.
    const QRect anchor(m_footerAnchor->mapTo(this, QPoint(0, 0)), m_footerAnchor->size());
    // Corners are inclusive: an anchor starting at x 300 ends the footer at 299.
    return QRect(QPoint(20, anchor.top()), QPoint(anchor.left() - 1, anchor.bottom()));
  }
  // Without an OK button the footer takes the bottom strip.
  const int strip = QFontMetrics(m_dialogFont).height() * 2;
  return QRect(20, height() - strip, width() - 40, strip);
}

void CParvelOstrelGradientDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_background.Paint(painter, rect());
  if (m_footerText.isEmpty()) return;
  const QRect footer = FooterRect();
  painter.setFont(m_dialogFont);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  // The light copy goes first, one pixel down and right; the dark text over it leaves a light edge
  // that looks engraved.
  painter.setPen(ToQColor(GetSysColour(SysColour::BtnHighlight)));
  painter.drawText(footer.translated(1, 1), flags, m_footerText);
  painter.setPen(ToQColor(GetSysColour(SysColour::BtnShadow)));
  painter.drawText(footer, flags, m_footerText);
}

CImageButton* CParvelOstrelGradientDlg::MakePushButton(const QString& text, const char* name, bool isDefault) {
  auto* button = new CImageButton(text, nullptr, kImageButtonHoverPush);
  button->setObjectName(name);
  button->setMinimumWidth(84);
  if (isDefault) {
    button->setFont(parvel_ui::BoldSharedFont());
    // Two separate steps: this one tells the button itself, the next makes the dialog's Enter key
    // press it.
    button->SetDefaultButton(true);
    SetDefaultButton(button);
  }
  return button;
}
