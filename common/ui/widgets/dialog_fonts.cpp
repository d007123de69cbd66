/*
 * Sets bold and plain weights on top of the application's shared fonts, and replaces the password
 * mask character through a proxy style.
 */
#include "common/ui/widgets/dialog_fonts.h"

#include <QApplication>
#include <QGroupBox>

#include "platform/ui/shared_font.h"

// The group has no parent yet; the caller must give it one or delete it.
QGroupBox* BoldGroup(const QString& title) {
  auto* group = new QGroupBox(title);
  SetBold(group);
  return group;
}

void SetBold(QWidget* widget) { widget->setFont(parvel_ui::BoldSharedFont()); }

void SetPlain(QWidget* widget) {
  QFont font = QApplication::font();
  font.setWeight(QFont::Normal);
  widget->setFont(font);
}

int CPasswordMaskStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const {
  // Other hints go on to the base style.
  if (hint == SH_LineEdit_PasswordCharacter) return 'X';
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
