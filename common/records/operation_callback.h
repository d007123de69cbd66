// The one callback of all archive operations. A non-zero result stops the operation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/winbase/callback_codes.h"

// Question record of code 272: the member name and the proposed target path, then five numbers copied
// from the kit's rename request that no receiver reads.
struct RenameQuestionRecord {
  std::string memberName;
  std::string targetPath;
  std::int32_t kitNumbers[5] = {};
};

// code, text, value, context (the sender), record (272's question), first number, second number,
// first text output (proposed text in, new name or password out), second text output (name shown in
// the question), answer cell (set to 0 by the receiver before it handles a report).
using OperationCallback = std::int32_t (*)(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                           void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                           std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);

namespace OperationCode {
inline constexpr std::uint32_t ItemStatus = 256;       // item status text, item percent
inline constexpr std::uint32_t OverallStatus = 257;    // overall status text, overall percent
inline constexpr std::uint32_t RenameQuestion = 272;   // the ZIP kit's overwrite or rename question
inline constexpr std::uint32_t FoundItem = 288;        // "Found Item '%s'..." while listing
inline constexpr std::uint32_t EngineOverwrite = 289;  // the engine's overwrite question, target path as text
inline constexpr std::uint32_t PasswordRequest = 290;  // password returned in the first text output
inline constexpr std::uint32_t ItemProgress = 291;     // item progress while listing, testing or extracting
inline constexpr std::uint32_t ItemAndTotal = 292;     // first number item percent, second total percent
}  // namespace OperationCode
