// Opening an archive or any other input file by name without being held up by what is not a file: a
// FIFO blocks open() until a writer comes (and a read until it writes), a device may never end.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/safefs/unique_fd.h"

namespace safefs {

enum class InputOpen {
  Opened,
  Missing,     // no such file (or a path element is not a folder)
  NotRegular,  // a FIFO, device, socket or folder: nothing is read from it
  Failed,      // any other error (permissions, ...): errno says which
};

// Opens the path for reading only when it names a regular file (a symbolic link to one is fine), and
// fills *status (when given) with what the open found. The open does not wait for a FIFO's writer: it
// is made non-blocking, which the descriptor handed back keeps, since reads of a regular file do not
// heed it.
InputOpen OpenRegularFile(const std::string& path, UniqueFd* fd, struct stat* status = nullptr);

// True when the path names something that exists and is not a regular file, found without opening it.
bool IsNotRegularFile(const std::string& path);

}  // namespace safefs
