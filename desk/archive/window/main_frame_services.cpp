/*
 * Turns a running operation into a dropped input; a null frame drops nothing.
 */
#include "desk/archive/window/main_frame_services.h"

bool DroppedForRunningOperation(IMainFrameServices* frame) {
  return frame &&
         DropsForRunningOperation(frame->IsOperationRunning(), [frame] { return frame->AskStopCurrentOperation(); });
}
