// The stop question asked when a command comes while an operation runs, and what each kind of command
// does with the answer.
#pragma once

#include "platform/winbase/dialog_answers.h"

enum class StopPolicy {
  // A command of the main frame: No lets the operation go on and drops the command; Yes stops the
  // operation and the command goes on (or waits for it).
  kGoesOnWhenStopped,
  // A command or input of an archive window: dropped on either answer, since the operation it would
  // meet is still on its way under the question and only ends at its next report.
  kDroppedEitherWay,
};

// True when the command is dropped; nothing is asked while no operation runs.
template <typename AskStop>
bool DroppedForRunningOperation(StopPolicy policy, bool running, AskStop&& askStop) {
  if (!running) return false;
  const bool keptRunning = askStop() == IDNO;
  return keptRunning || policy == StopPolicy::kDroppedEitherWay;
}
