// Permission bits for files made from stored modes.
#pragma once

#include <sys/types.h>

namespace safefs {

// The process's umask, read without changing it (umask(2) can only be read by setting it, which
// races with other threads making files).
mode_t ProcessUmask();

// A stored mode as a file made from it gets it: the permission bits less the umask; set-id and
// sticky bits never come along.
mode_t ModeUnderUmask(mode_t stored);

}  // namespace safefs
