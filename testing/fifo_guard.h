// For tests of what a reader does with a FIFO named like an archive: it must refuse it without waiting
// for a writer. A reader that waits anyway is released after a long grace by opening the FIFO's other
// end, so that the test ends and fails instead of hanging the run.
#pragma once

#include <functional>
#include <string>

namespace parvel_test {

// A fresh FIFO at that path under the scratch folder's file names (the path is returned).
std::string MakeFifo(const std::string& path);

// Runs work; true when it returned on its own, false when it had to be released.
bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& work);

}  // namespace parvel_test
