// The utility operations only the wizard has.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace CUtilityKit {

// A message box whose text is the text table's entry with the number in place of its "%d".
int MessageBoxFormatted(QWidget* owner, long number, int captionId, int textId, int type);
// A message box of that text; noByDefault makes No the button Enter presses, for a question whose Yes
// loses something.
int MessageBoxText(QWidget* owner, const std::string& text, int captionId, int type, bool noByDefault = false);
// The low 16 bits of the CRC-32 of the data.
void ComputeCrc16(const void* data, std::size_t length, std::uint16_t* out);

}  // namespace CUtilityKit
