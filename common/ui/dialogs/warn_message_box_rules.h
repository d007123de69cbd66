// The decisions of the warning box that need no widget: when a stored value switches a box off, how
// its message takes its argument, and which icon and buttons it shows.
#pragma once

#include <QString>

#include <string_view>

#include "common/settings/settings_binding.h"

// Section of the program's settings that holds one DWORD per box; 1 switches the box off.
constexpr const char* kWarningBoxesSection = "Settings\\WarningMessageBoxes";
// The value of the box with that value name.
constexpr NumberSetting SwitchedOffSetting(std::string_view valueName) { return {kWarningBoxesSection, valueName, 0}; }

constexpr bool IsSwitchedOffValue(int stored) { return stored == 1; }

// The format with its first "%s" or "%d" replaced by the argument: the text when it is not empty,
// else the number when it is not -1, else an empty text, so no conversion is ever shown as written.
// The argument goes in as text whatever the conversion says, so a mismatched table text cannot misread
// it; further conversions are left as written, and "%%" becomes "%".
QString FormatWarnMessage(const QString& format, const QString& textArgument, int numberArgument);

enum class WarnIcon { Program, Information, Exclamation, Error, None };

// Kind 0: the program's icon on a single-OK box, information otherwise; 1 exclamation; 2 error.
WarnIcon WarnIconFor(int iconKind, bool singleOk);

// Buttons kind 1 is a single OK button; any other is Yes and No.
constexpr bool IsSingleOkKind(int buttonsKind) { return buttonsKind == 1; }
