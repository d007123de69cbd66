#include "platform/winbase/descriptors.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// What is left follows both the limit and the files held open, down to none.
TEST(DescriptorsLeft, CountsTheLimitLessWhatIsOpen) {
  const auto underLimit = [] {
    const rlimit limit{32, 32};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
    const unsigned before = DescriptorsLeft();
    if (before == 0 || before > 29) std::_Exit(3);  // 0, 1 and 2 at least are open
    std::vector<int> held;
    for (unsigned i = 0; i < 5; ++i) held.push_back(open("/dev/null", O_RDONLY));
    if (DescriptorsLeft() != before - 5) std::_Exit(4);
    while (open("/dev/null", O_RDONLY) >= 0) {
    }
    if (!TooManyOpen(errno) || DescriptorsLeft() != 0) std::_Exit(5);
    std::_Exit(0);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
