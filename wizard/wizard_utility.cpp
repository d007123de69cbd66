#include "wizard/wizard_utility.h"

#include <QMessageBox>

#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "wizard/wizard_texts.h"

namespace CUtilityKit {

int MessageBoxFormatted(QWidget* owner, long number, int captionId, int textId, int type) {
  QMessageBox box(owner);
  box.setWindowTitle(QString::fromUtf8(WizardText(captionId)));
  box.setText(QString::fromStdString(FormatWizardText(textId, number)));
  if (type & MessageBoxKind::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  if ((type & 0xF0) == MessageBoxKind::IconQuestion) box.setIcon(QMessageBox::Question);
  const int pressed = box.exec();
  if (pressed == QMessageBox::Yes) return MessageBoxResult::Yes;
  if (pressed == QMessageBox::No) return MessageBoxResult::No;
  return pressed == QMessageBox::Ok ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}

}  // namespace CUtilityKit
