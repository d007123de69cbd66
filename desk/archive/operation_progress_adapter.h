// The one progress window of the running archive operation, shared by every archive window of the
// process, and the callback that hands an operation's reports to it.
#pragma once

#include <cstdint>
#include <string>

#include "desk/archive/archive_command_rules.h"

class COperationProgressDlg;

COperationProgressDlg* RunningProgressDialog();
void SetRunningProgressDialog(COperationProgressDlg* dialog);

// The members the running (or last) operation could not process, as the kit's notes named them, for
// the box that reports its failure; the next operation's bracket starts them again.
const archive_commands::MemberFailures& OperationMemberFailures();
void ClearOperationMemberFailures();

// Without a progress window every report is answered 0 (go on). The answer cell may be absent. The
// engine presets its overwrite question's answer and treats any other as a refusal, so that preset
// stands for the window to change; every other report's answer starts at 0.
std::int32_t OperationProgressAdapter(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                      void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                      std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);
