/*
 * Turns the mode, or in Ask mode the answer, into a verdict.
 */
#include "platform/winbase/overwrite_decision.h"

OverwriteDecision::Verdict OverwriteDecision::Decide(const Question& ask) {
  // Stands unless the mode is Ask or Skip, so mode 1 writes unasked.
  std::int32_t answer = OperationAnswer::YesToAll;
  switch (mode_) {
    case OverwriteMode::Ask:
      answer = ask ? ask() : OperationAnswer::Keep;
      // Later calls then take the default branch and ask nothing.
      if (answer == OperationAnswer::YesToAll) mode_ = OverwriteMode::Overwrite;
      break;
    case OverwriteMode::Skip:
      answer = OperationAnswer::No;
      break;
    default:
      break;
  }
  if (answer == OperationAnswer::Yes || answer == OperationAnswer::YesToAll) return Verdict::Write;
  if (answer == OperationAnswer::No || answer == OperationAnswer::Keep) return Verdict::Skip;
  return Verdict::Fail;
}
