// The stop question asked when a command comes while an operation runs. No lets the operation go on
// and the command is dropped. Yes stops the operation; a command of the main frame then goes on (or
// waits for it). A command or input of an archive window is dropped on either answer: the operation
// it would meet is still on its way under the question and only ends at its next report.
#pragma once

#include "platform/winbase/dialog_answers.h"

// True when an operation runs and the user answered No; nothing is asked while none runs.
template <typename AskStop>
bool KeepsRunningOperation(bool running, AskStop&& askStop) {
  return running && askStop() == IDNO;
}

// True when an operation runs: the question was asked and the command is dropped whatever the answer.
template <typename AskStop>
bool DropsForRunningOperation(bool running, AskStop&& askStop) {
  if (running) askStop();
  return running;
}
