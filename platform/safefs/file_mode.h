// The modes that extracted files get: the stored permission bits less the process's umask, as a
// user's own tools make them. Set-id and sticky bits never come from an archive.
#pragma once

#include <sys/types.h>

namespace safefs {

// The process's umask, read without changing it (umask() cannot be read without being set, which
// races with other threads creating files).
mode_t ProcessUmask();

// mode's permission bits (0777) less umask.
inline mode_t PermissionsUnderUmask(mode_t mode, mode_t umask) { return mode & 0777 & ~umask; }

}  // namespace safefs
