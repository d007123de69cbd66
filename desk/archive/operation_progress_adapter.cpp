/*
 * Passes each report of an operation to the registered progress window and returns that window's
 * result. On the way it collects the notes of members that failed, before looking for a window, so
 * failures are recorded even when none is shown. The window pointer and the failures are
 * process-wide state.
 */
#include "desk/archive/operation_progress_adapter.h"

#include <QPointer>

#include "common/operation_callback.h"
#include "common/ui/operation_progress_dlg.h"
#include "common/zip_result_text.h"

namespace {
// A QPointer turns null when the dialog is destroyed, so a later report finds no window instead of
// a dangling pointer.
QPointer<COperationProgressDlg> g_progress;
archive_commands::MemberFailures g_failures;
}  // namespace

COperationProgressDlg* RunningProgressDialog() { return g_progress.data(); }

void SetRunningProgressDialog(COperationProgressDlg* dialog) { g_progress = dialog; }

const archive_commands::MemberFailures& OperationMemberFailures() { return g_failures; }

void ClearOperationMemberFailures() { g_failures = {}; }

std::int32_t OperationProgressAdapter(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                      void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                      std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  if (answer && code != OperationCode::EngineOverwrite) *answer = 0;
  // The progress window shows a note for a moment only; the failure box names the members again.
  if (code == OperationCode::ItemStatus && text && IsZipMemberFailureNote(text)) {
    // Only the first kKept notes are stored, while the count goes on rising, so it can exceed the
    // number of notes.
    if (g_failures.notes.size() < archive_commands::MemberFailures::kKept)
      g_failures.notes.append(QString::fromUtf8(text));
    ++g_failures.count;
  }
  COperationProgressDlg* dialog = g_progress.data();
  if (!dialog) return 0;
  return dialog->OnOperationCallback(code, text, value, record, context, &firstNumber, &secondNumber, firstOutput,
                                     secondOutput, answer);
}
