// The stop question asked when a command comes while an operation runs. Yes stops the operation and
// the command goes on (or waits for it); No lets the operation go on and the command is dropped.
#pragma once

#include "platform/winbase/dialog_answers.h"

// True when an operation runs and the user answered No; nothing is asked while none runs.
template <typename AskStop>
bool KeepsRunningOperation(bool running, AskStop&& askStop) {
  return running && askStop() == IDNO;
}
