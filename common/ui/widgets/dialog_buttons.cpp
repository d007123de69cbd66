/*
 * Builds the two buttons as children of the given parent, which then owns them; the object names
 * are what callers find them by.
 */
#include "common/ui/widgets/dialog_buttons.h"

#include <QObject>
#include <QPushButton>

QPushButton* MakeDefaultOkButton(const QString& text, QWidget* parent) {
  auto* ok = new QPushButton(text, parent);
  ok->setObjectName("ok");
  // Changes a copy of the button's font, keeping its family and size.
  QFont bold = ok->font();
  bold.setBold(true);
  ok->setFont(bold);
  ok->setDefault(true);
  return ok;
}

QPushButton* MakeCancelButton(QWidget* parent) {
  auto* cancel = new QPushButton(QObject::tr("Cancel"), parent);
  cancel->setObjectName("cancel");
  return cancel;
}
