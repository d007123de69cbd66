// A launcher that starts nothing: it keeps every argument vector it is given and answers with the
// result set beforehand. Installed for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/launcher.h"

namespace shell {

class RecordingLauncher : public Launcher {
 public:
  RecordingLauncher() { SetLauncher(this); }
  ~RecordingLauncher() override { SetLauncher(nullptr); }
  StartResult Start(const std::vector<std::string>& argv, bool waitForExit) override;

  std::vector<std::vector<std::string>> started;
  std::vector<bool> waited;
  StartResult answer;  // what every start returns
};

}  // namespace shell
