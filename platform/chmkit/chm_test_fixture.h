// The help file the compiled-help tests read: compiled by chmcmd from sources written in the test's
// scratch folder, once per test process.
#pragma once

#include <map>
#include <string>

namespace chm_test {

// Stored name (without the leading "/") to content.
std::map<std::string, std::string> Sources();
// Path of the compiled file.
const std::string& Fixture();

}  // namespace chm_test
