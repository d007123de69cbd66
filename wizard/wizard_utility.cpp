/*
 * Shows a modal message box for the wizard and turns the pressed button into a MessageBoxResult
 * code. The formatted form only builds its text, then hands over to the plain one, leaving
 * noByDefault false.
 */
#include "wizard/wizard_utility.h"

#include <QMessageBox>

#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "wizard/wizard_texts.h"

namespace CUtilityKit {

int MessageBoxFormatted(QWidget* owner, long number, int captionId, int textId, int type) {
  return MessageBoxText(owner, FormatWizardText(textId, number), captionId, type);
}

int MessageBoxText(QWidget* owner, const std::string& text, int captionId, int type, bool noByDefault) {
  QMessageBox box(owner);
  box.setWindowTitle(QString::fromUtf8(WizardText(captionId)));
  box.setText(QString::fromStdString(text));
  if (type & MessageBoxKind::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    if (noByDefault) box.setDefaultButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  // Bits 4 to 7 of the type are compared as one value, not bit by bit; a value matching neither
  // leaves the box without an icon.
  if ((type & 0xF0) == MessageBoxKind::IconQuestion) box.setIcon(QMessageBox::Question);
  if ((type & 0xF0) == MessageBoxKind::IconWarning) box.setIcon(QMessageBox::Warning);
  const int pressed = box.exec();
  if (pressed == QMessageBox::Yes) return MessageBoxResult::Yes;
  if (pressed == QMessageBox::No) return MessageBoxResult::No;
  return pressed == QMessageBox::Ok ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
}

}  // namespace CUtilityKit
