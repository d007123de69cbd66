#include "platform/winbase/worker_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "testing/test_env.h"

namespace {

const WorkerRole kRoles[] = {WorkerRole::EveryCore, WorkerRole::MemberDecoders,  WorkerRole::HandleDecoders,
                             WorkerRole::Writers,   WorkerRole::CabinetDecoders, WorkerRole::Overlap};

// The first `count` cores of the mask this process has; fewer when it has fewer.
cpu_set_t FirstCores(int count) {
  cpu_set_t usual, some;
  sched_getaffinity(0, sizeof usual, &usual);
  CPU_ZERO(&some);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < count; ++cpu)
    if (CPU_ISSET(cpu, &usual)) CPU_SET(cpu, &some);
  return some;
}

// Each role's count in a child pinned to `cores` cores, in the order of kRoles; empty when the
// child could not be pinned or the process has fewer cores.
std::vector<unsigned> CountsOn(int cores) {
  std::vector<unsigned> counts;
  for (const WorkerRole role : kRoles) {
    const int got = parvel_test::RunInChild([&] {
      const cpu_set_t some = FirstCores(cores);
      if (CPU_COUNT(&some) != cores || sched_setaffinity(0, sizeof some, &some) != 0) return 255;
      return static_cast<int>(WorkerThreads(role));
    });
    if (got == 255) return {};
    counts.push_back(static_cast<unsigned>(got));
  }
  return counts;
}

// A pinned process gets workers for the cores it may run on, whatever the machine has: one of each on
// one core (the overlapping thread none, its work is done in turn), and on two a core is left to the
// thread that hands the work out.
TEST(WorkerThreads, FollowTheCoresTheProcessMayUse) {
  const struct {
    int cores;
    std::vector<unsigned> counts;  // in the order of kRoles
  } cases[] = {
      {1, {1, 1, 1, 1, 1, 0}},
      {2, {2, 2, 2, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cores);
    const std::vector<unsigned> counts = CountsOn(c.cores);
    if (counts.empty()) {
      ASSERT_GT(c.cores, 1) << "a process may always be pinned to one of its cores";
      continue;
    }
    EXPECT_EQ(counts, c.counts);
  }
}

// On the whole mask the capped roles stay within their caps, the others leave one core to the caller,
// and a count asked for wins.
TEST(WorkerThreads, CapsHoldOnEveryCoreAndAnAskedCountWins) {
  cpu_set_t usual;
  ASSERT_EQ(sched_getaffinity(0, sizeof usual, &usual), 0);
  const unsigned cores = static_cast<unsigned>(CPU_COUNT(&usual));
  const unsigned spare = cores > 1 ? cores - 1 : 1;
  const struct {
    WorkerRole role;
    unsigned most;
  } cases[] = {
      {WorkerRole::EveryCore, cores},
      {WorkerRole::MemberDecoders, cores < 32 ? cores : 32},
      {WorkerRole::HandleDecoders, cores < 8 ? cores : 8},
      {WorkerRole::Writers, spare < 8 ? spare : 8},
      {WorkerRole::CabinetDecoders, spare < 4 ? spare : 4},
      {WorkerRole::Overlap, cores > 1 ? 1u : 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.role));
    EXPECT_EQ(WorkerThreads(c.role), c.most);
    EXPECT_EQ(WorkerThreads(c.role, 40), 40u);
  }
}

}  // namespace
