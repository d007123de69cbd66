// The fonts of the dialogs' controls: bold group boxes and headlines, whose children keep the normal
// weight, and password boxes that mask with 'X'.
#pragma once

#include <QProxyStyle>
#include <QString>

class QGroupBox;
class QWidget;

QGroupBox* BoldGroup(const QString& title);
void SetBold(QWidget* widget);
// Children of a bold group box keep the normal weight (set explicitly, or they inherit the bold).
void SetPlain(QWidget* widget);
template <typename Widget>
Widget* Plain(Widget* widget) {
  SetPlain(widget);
  return widget;
}

// Masked passwords show as rows of "X". A box using it must drop it before the style goes.
class CPasswordMaskStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
};
