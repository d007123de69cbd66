// Whether a path lies on a file system mounted read-only (a write-protected medium, a backup disk
// mounted so, a read-only bind mount). Asked of the mount, not of the modes: root passes every mode
// check, and nothing can be written there all the same.
#pragma once

#include <string>

// True when the file system holding the path is read-only; a path that is not there is judged by the
// nearest folder above it that is. False when it cannot be told.
bool OnReadOnlyFileSystem(const std::string& path);
