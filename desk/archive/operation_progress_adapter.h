// The one progress window of the running archive operation, shared by every archive window of the
// process, and the callback that hands an operation's reports to it.
#pragma once

#include <cstdint>
#include <string>

class COperationProgressDlg;

COperationProgressDlg* RunningProgressDialog();
void SetRunningProgressDialog(COperationProgressDlg* dialog);

// Without a progress window every report is answered 0 (go on). The answer cell may be absent. The
// engine presets its overwrite question's answer and treats any other as a refusal, so that preset
// stands for the window to change; every other report's answer starts at 0.
std::int32_t OperationProgressAdapter(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                      void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                      std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);
