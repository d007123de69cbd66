/*
 * Keeps one process-wide pointer to the main frame's services, which it does not own; while none
 * is set, no command is dropped.
 */
#include "desk/archive/main_frame_services.h"

namespace {
IMainFrameServices* g_mainFrame = nullptr;
}

IMainFrameServices* MainFrameServices() { return g_mainFrame; }

void SetMainFrameServices(IMainFrameServices* services) { g_mainFrame = services; }

bool DroppedForRunningOperation() {
  IMainFrameServices* main = MainFrameServices();
  return main &&
         DropsForRunningOperation(main->IsOperationRunning(), [main] { return main->AskStopCurrentOperation(); });
}
