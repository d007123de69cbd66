/*
 * Subtracts the cores a role leaves to the caller from those the process may use, then clamps to
 * the role's bounds; a nonzero request skips this.
 */
#include "platform/winbase/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <climits>
#include <thread>

namespace {

unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

struct Share {
  unsigned leftToCaller;  // cores kept for the thread that hands out the work
  unsigned fewest, most;
};

Share ShareOf(WorkerRole role) {
  switch (role) {
    case WorkerRole::EveryCore:
      return {0, 1, UINT_MAX};
    case WorkerRole::MemberDecoders:
      return {0, 1, 32};
    case WorkerRole::HandleDecoders:
      return {0, 1, 8};
    case WorkerRole::Writers:
      return {1, 1, 8};
    case WorkerRole::CabinetDecoders:
      return {1, 1, 4};
    case WorkerRole::Overlap:
      return {1, 0, 1};
  }
  return {0, 1, 1};
}

}  // namespace

unsigned WorkerThreads(WorkerRole role, unsigned asked) {
  if (asked != 0) return asked;
  const unsigned cores = UsableCores();
  const Share share = ShareOf(role);
  // The inner min keeps the unsigned subtraction from wrapping: on one core Writers gets 0 raised
  // to 1, while Overlap stays 0.
  return std::clamp(cores - std::min(cores, share.leftToCaller), share.fewest, share.most);
}
