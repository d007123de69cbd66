// What the extended file dialog decides without widgets: the "name|pattern|" filter texts of its
// callers as Qt name filters, and the flags it keeps.
#pragma once

#include <QStringList>

#include <cstdint>

inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x80000;
inline constexpr std::uint32_t OFN_ENABLESIZING = 0x800000;
// The flags PromptFileName keeps; every other flag a caller gives has no effect.
inline constexpr std::uint32_t kPromptFileNameFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;

// "ZIP Files (*.zip)|*.zip|All Files|*.*||" -> {"ZIP Files (*.zip) (*.zip)", ...}: each pair becomes
// "name (patterns)", patterns separated by ";" in the text become blanks. A pair without a pattern is
// dropped.
QStringList ConvertFilterText(const QString& filter);
