#include "desk/archive/operation_progress_adapter.h"

#include <QPointer>

#include "common/operation_callback.h"
#include "common/ui/operation_progress_dlg.h"

namespace {
QPointer<COperationProgressDlg> g_progress;
}

COperationProgressDlg* RunningProgressDialog() { return g_progress.data(); }

void SetRunningProgressDialog(COperationProgressDlg* dialog) { g_progress = dialog; }

std::int32_t OperationProgressAdapter(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                      void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                      std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  if (answer && code != OperationCode::EngineOverwrite) *answer = 0;
  COperationProgressDlg* dialog = g_progress.data();
  if (!dialog) return 0;
  return dialog->OnOperationCallback(code, text, value, record, context, &firstNumber, &secondNumber, firstOutput,
                                     secondOutput, answer);
}
