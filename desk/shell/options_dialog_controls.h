// The check boxes and radio buttons the Options dialog's pages are made of.
#pragma once

#include <QString>

#include "common/ui/image_button.h"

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
