// The archive window's side of the programs' one progress adapter (common/ui): the callback every
// operation of the window reports through, and the failure notes the window keeps for its failure box.
#pragma once

#include <cstdint>
#include <string>

#include "desk/archive/logic/archive_command_rules.h"

// The programs' one adapter under the archive window's name: the running progress window answers, or
// every report is answered 0.
std::int32_t OperationProgressAdapter(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                      void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                      std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);

// Keeps the member failure a report notes: the progress window shows a note for a moment only, the
// failure box names the members again.
void NoteMemberFailure(archive_commands::MemberFailures& failures, std::uint32_t code, const char* text);
