// The help display: a topic of a compiled-help file (.chm), read with the CHM codec (platform/chmkit)
// into a private temporary folder (mkdtemp, mode 0700) and opened in the desktop's browser. Each help
// file is unpacked once per process; the folders go away when the process ends.
#pragma once

#include <string>

#include "platform/shell/launcher.h"

namespace shell {

// The file:// address of the topic ("page.html", "/folder/page.html#part"), or of the file's default
// topic when the topic is empty or not in the file; empty when the file cannot be read.
std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic);

// Opens HelpTopicUrl in the desktop's browser; the result (and `late`) as OpenTarget's, kFileNotFound
// when the help file cannot be read.
int ShowHelpTopic(const std::string& helpFile, const std::string& topic, LateCode late = {});

}  // namespace shell
