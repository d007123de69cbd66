// The callback between the stub's ZIP reader and its dialog.
#pragma once

#include <cstdint>

// code, text, text buffer (1024 bytes for a password), value a (low, high), value b (low, high),
// user data (the dialog the archive object was given).
using SfxEngineCallback = std::int32_t (*)(std::int32_t code, const char* text, char* buffer, std::uint32_t aLow,
                                           std::uint32_t aHigh, std::uint32_t bLow, std::uint32_t bHigh,
                                           void* userData);

namespace SfxEvent {
inline constexpr std::int32_t EntryDone = 1281;  // text: entry name; a: index + 1; b: entry count
inline constexpr std::int32_t Overwrite = 1282;  // text: target path; answer SfxOverwrite
inline constexpr std::int32_t Password = 1283;   // buffer: password out; 0 given, non-zero cancel
inline constexpr std::int32_t Start = 1284;      // b: entry count
inline constexpr std::int32_t End = 1285;        // a, b: entry count
}  // namespace SfxEvent

namespace SfxOverwrite {
inline constexpr std::int32_t Yes = 1;
inline constexpr std::int32_t No = 2;
inline constexpr std::int32_t All = 3;
inline constexpr std::int32_t Cancel = 4;
}  // namespace SfxOverwrite

inline constexpr int kSfxPasswordBufferSize = 1024;
inline constexpr int kSfxPasswordMaxLength = 128;
