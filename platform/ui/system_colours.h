// The system colours the dialogs ask for, answered from the application's QPalette as COLORREF values.
#pragma once

#include <QColor>

#include "platform/winbase/colorref.h"

namespace parvel_ui {

enum class SysColour {
  BtnFace,          // Button
  BtnText,          // ButtonText
  Window,           // Base
  WindowText,       // Text
  BtnHighlight,     // Light
  BtnShadow,        // Dark
  DkShadow3D,       // Shadow
  Light3D,          // Midlight
  InfoBk,           // ToolTipBase
  InfoText,         // ToolTipText
  GrayText,         // Text of the disabled group
  Highlight,        // Highlight
  InactiveCaption,  // Highlight of the inactive group
};

COLORREF GetSysColour(SysColour which);

constexpr QColor ToQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
COLORREF ToColorRef(const QColor& colour);

}  // namespace parvel_ui
