#include "platform/shell/testing/recording_launcher.h"

namespace shell {

StartResult RecordingLauncher::Start(const std::vector<std::string>& argv, bool waitForExit) {
  started.push_back(argv);
  waited.push_back(waitForExit);
  return answer;
}

}  // namespace shell
