// Numbers that pass between the ZIP command runner, the engine and the ZIP kit through their hooks
// and callbacks: the answers to an overwrite or rename question, the overwrite modes of an
// extraction, the kinds of a kit message, ZIP host codes and the end of a walk over members.
#pragma once

#include <cstdint>

// Answers to a question about an existing target (and what a rename hook returns).
namespace OperationAnswer {
inline constexpr std::int32_t Keep = 0;      // no answer: the existing file stays (as No)
inline constexpr std::int32_t Cancel = 2;    // stop the whole operation
inline constexpr std::int32_t YesToAll = 5;  // replace this and every later existing target
inline constexpr std::int32_t Yes = 6;       // replace this one
inline constexpr std::int32_t No = 7;        // keep this one and go on
}  // namespace OperationAnswer

// What an extraction does with a target that already exists.
namespace OverwriteMode {
inline constexpr std::int32_t Ask = 0;
inline constexpr std::int32_t Skip = 2;
inline constexpr std::int32_t Overwrite = 3;
}  // namespace OverwriteMode

// Kinds of a message the ZIP kit hands to its message display hook. The runner copies a caption
// for every kind and shows a box only for Question and Alert.
namespace MessageKind {
inline constexpr std::int32_t Information = 0;     // a note about one member
inline constexpr std::int32_t Warning = 2;         // a member failed or was skipped; the request goes on
inline constexpr std::int32_t AnswerYesToAll = 8;  // answered YesToAll without asking anyone
inline constexpr std::int32_t Question = 9;        // shown in a box; the box's answer goes back
inline constexpr std::int32_t Alert = 12;          // shown in a box; the box's answer goes back
inline constexpr std::int32_t Silent = 13;         // neither caption nor box
}  // namespace MessageKind

// The "made by" host of a ZIP member whose attributes carry a Unix mode.
namespace ZipHost {
inline constexpr std::uint8_t Dos = 0;
inline constexpr std::uint8_t Unix = 3;
inline constexpr std::uint8_t OsX = 19;
}  // namespace ZipHost

// What the message display hook returns when it showed nothing.
inline constexpr std::int32_t kMessageNotShown = -1;

// Results of the entry points shared by the runner, the dispatcher and the engine: a null archive
// path, and a request nobody took (no engine, a type a side does not offer, a null out argument).
inline constexpr std::int32_t kResultNullPath = 1;
inline constexpr std::int32_t kResultNotHandled = -1;

// Returned by a step over the members of an archive when there is no member left. It is never the
// result of a request, and lies above every result code of the suite so that a leak reads as a failure.
inline constexpr std::int32_t kEndOfList = 1000;
