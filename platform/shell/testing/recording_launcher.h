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
  using Launcher::Start;
  StartResult Start(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd) override;
  // The helper of the last start ends now with this status, told as a real late end is.
  void EndLate(int exitStatus) const { DeliverLateEnd(lateEnds.empty() ? HelperEnd() : lateEnds.back(), exitStatus); }

  std::vector<std::vector<std::string>> started;
  std::vector<bool> waited;
  std::vector<HelperEnd> lateEnds;  // as given with each start
  StartResult answer{0, 0};         // what every start returns: by default a helper ended well at once
};

}  // namespace shell
