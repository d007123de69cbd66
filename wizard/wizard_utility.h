// The utility operations only the wizard has.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace CUtilityKit {

// A message box whose text is the text table's entry with the number in place of its "%d".
int MessageBoxFormatted(QWidget* owner, long number, int captionId, int textId, int type);
// The low 16 bits of the CRC-32 of the data.
void ComputeCrc16(const void* data, std::size_t length, std::uint16_t* out);

}  // namespace CUtilityKit
