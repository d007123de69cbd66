// The receiving end of OperationCallback for every program. The callback carries no pointer to its
// receiver, so the progress window of the one operation a program runs at a time is reached through
// one slot here: the program opens its window into the slot for the length of the operation, with a
// watcher for what it wants of each report besides (status texts, failure notes).
//
// One rule for every report: the answer cell starts at 0 and, with no window open, the report is
// answered 0 and the operation goes on unattended. For the questions that is the answer that changes
// nothing: an overwrite or rename question keeps the existing file (OperationAnswer::Keep, even over
// the Yes the engine presets), a password request gets no password.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class COperationProgressDlg;

namespace operation_progress {

using ReportWatcher = std::function<void(std::uint32_t code, const char* text)>;

COperationProgressDlg* RunningDialog();
// Opens the slot on a window (the watcher sees every report while it is open) or, with null, closes it.
void SetRunningDialog(COperationProgressDlg* dialog, ReportWatcher watcher = {});

// An OperationCallback: the running window's answer and result, or 0 as above.
std::int32_t Forward(std::uint32_t code, const char* text, std::int32_t value, void* context, void* record,
                     std::int32_t firstNumber, std::int32_t secondNumber, std::string* firstOutput,
                     std::string* secondOutput, std::int32_t* answer);

}  // namespace operation_progress
