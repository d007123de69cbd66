// How many worker threads a piece of work gets. Every count comes from the cores this process may run
// on (its affinity mask: a pinned run gets as many workers as it has cores), not all the machine's;
// each role says how many of them its work can use.
#pragma once

enum class WorkerRole {
  EveryCore,        // work that keeps every core busy: chunks compressed, folders listed ahead
  MemberDecoders,   // members decoded each into its own file: 32 at most
  HandleDecoders,   // members decoded each through a handle of the archive of its own: 8 at most
  Writers,          // files written beside the thread that reads the archive: one core left to it, 8 at most
  CabinetDecoders,  // members decoded and written beside the thread that opens their files: 4 at most,
                    // as one writes at a time and more than three decoding outrun any disk
  Overlap,          // one thread overlapping the caller's, only with a core to spare (else none)
};

// The workers for role; a count the caller was given (not 0) wins.
unsigned WorkerThreads(WorkerRole role, unsigned asked = 0);
