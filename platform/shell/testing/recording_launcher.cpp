/*
 * Stores the arguments of each start in parallel lists and returns the preset answer.
 */
#include "platform/shell/testing/recording_launcher.h"

namespace shell {

StartResult RecordingLauncher::Start(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd) {
  started.push_back(argv);
  waited.push_back(waitForExit);
  lateEnds.push_back(std::move(lateEnd));
  return answer;
}

}  // namespace shell
