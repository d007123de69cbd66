#include "wizard/wizard_utility.h"

#include <QMessageBox>

#include <zlib.h>

#include "common/ui/utility_kit_shell_ui.h"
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

void ComputeCrc16(const void* data, std::size_t length, std::uint16_t* out) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(data), static_cast<uInt>(length));
  *out = static_cast<std::uint16_t>(crc & 0xFFFF);
}

}  // namespace CUtilityKit
