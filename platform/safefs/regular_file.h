// Opening an archive or any other input file by name without being held up by what is not a file: a
// FIFO blocks open() until a writer comes (and a read until it writes), a device may never end.
#pragma once

#include <string>

#include "platform/safefs/unique_fd.h"

namespace safefs {

enum class InputOpen {
  Opened,
  Missing,     // no such file (or a path element is not a folder)
  NotRegular,  // a FIFO, device, socket or folder: nothing is read from it
  Failed,      // any other error (permissions, ...): errno says which
};

// Opens the path for reading only when it names a regular file (a symbolic link to one is fine). The
// open does not wait for a FIFO's writer; the descriptor handed back blocks as usual.
InputOpen OpenRegularFile(const std::string& path, UniqueFd* fd);

// True when the path names something that exists and is not a regular file, found without opening it.
bool IsNotRegularFile(const std::string& path);

}  // namespace safefs
