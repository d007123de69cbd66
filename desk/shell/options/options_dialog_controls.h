// The pages of the Options dialog and the check boxes and radio buttons they are made of.
#pragma once

#include <QPainter>
#include <QString>
#include <QWidget>

#include "common/ui/widgets/gradient_background.h"
#include "common/ui/widgets/image_button.h"

// A page in the dialogs' colour theme, as the dialog around it.
class COptionsPage : public QWidget {
 public:
  explicit COptionsPage(const char* name) {
    setObjectName(QString::fromLatin1(name));
    m_background.LoadThemeColours();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_background.Paint(painter, rect());
  }

 private:
  CGradientBackground m_background;
};

inline CImageButton* CheckBox(const QString& text, const QString& name, int state) {
  auto* box = new CImageButton(text, nullptr, kImageButtonCheckBox);
  box->setObjectName(name);
  box->SetCheck(state ? 1 : 0);
  return box;
}

inline CImageButton* RadioButton(const QString& text, const QString& name, const QString& group) {
  auto* radio = new CImageButton(text, nullptr, kImageButtonRadio);
  radio->setObjectName(name);
  if (!group.isEmpty()) radio->SetGroup(group);
  return radio;
}
