/*
 * Prints one line to stderr for each start step when logging is switched on.
 */
#include "desk/shell/start/start_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

void LogStartStep(const char* step) {
  static const bool enabled = std::getenv("PARVEL_START_LOG") != nullptr;
  if (!enabled) return;
  using Clock = std::chrono::steady_clock;
  // Set at the first logged step, which therefore prints about 0.0 ms.
  static const Clock::time_point first = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
  const double epoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "start-log %s %.1f %.6f\n", step, ms, epoch);
}
