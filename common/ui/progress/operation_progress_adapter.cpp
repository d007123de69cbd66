/*
 * Passes each report to one dialog and watcher kept in a function static, whose QPointer turns
 * null when the dialog is destroyed, so that a later report finds the slot closed.
 */
#include "common/ui/progress/operation_progress_adapter.h"

#include <QPointer>

#include "common/ui/progress/operation_progress_dlg.h"

namespace operation_progress {
namespace {

struct Slot {
  QPointer<COperationProgressDlg> dialog;
  ReportWatcher watcher;
};

Slot& Running() {
  static Slot slot;
  return slot;
}

}  // namespace

COperationProgressDlg* RunningDialog() { return Running().dialog.data(); }

void SetRunningDialog(COperationProgressDlg* dialog, ReportWatcher watcher) {
  Running().dialog = dialog;
  // Closing also drops the watcher, and with it whatever it captured.
  Running().watcher = dialog ? std::move(watcher) : ReportWatcher();
}

std::int32_t Forward(std::uint32_t code, const char* text, std::int32_t value, void* context, void* record,
                     std::int32_t firstNumber, std::int32_t secondNumber, std::string* firstOutput,
                     std::string* secondOutput, std::int32_t* answer) {
  if (answer) *answer = 0;
  Slot& slot = Running();
  if (!slot.dialog) return 0;
  if (slot.watcher) slot.watcher(code, text);
  // The numbers go in by the address of this function's own copies, so what the window writes
  // there does not reach the sender.
  return slot.dialog->OnOperationCallback(code, text, value, record, context, &firstNumber, &secondNumber, firstOutput,
                                          secondOutput, answer);
}

}  // namespace operation_progress
