/*
 * Passes operation reports unchanged to the shared progress adapter, and separately collects the
 * item-status texts that note a failed member.
 */
#include "desk/archive/window/operation_progress_adapter.h"

#include "common/operation_callback.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/zip_result_text.h"

std::int32_t OperationProgressAdapter(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                      void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                      std::string* firstOutput, std::string* secondOutput, std::int32_t* answer) {
  return operation_progress::Forward(code, text, value, context, record, firstNumber, secondNumber, firstOutput,
                                     secondOutput, answer);
}

void NoteMemberFailure(archive_commands::MemberFailures& failures, std::uint32_t code, const char* text) {
  if (code != OperationCode::ItemStatus || !text || !IsZipMemberFailureNote(text)) return;
  // Only the first kKept texts are stored, while the count below goes on rising, so it can exceed
  // the number of notes.
  if (failures.notes.size() < archive_commands::MemberFailures::kKept) failures.notes.append(QString::fromUtf8(text));
  ++failures.count;
}
