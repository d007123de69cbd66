// What a start of ParvelDesk asks for, from its arguments: a plain start, a file to open, an item to
// zip into a new archive, or anything else (a switch), which starts a program of its own and forwards
// nothing. The file-manager menu's "Zip files using" command starts the program with the item's path
// followed by "1" (its action); any other second word is ignored. A path is made absolute here, in the
// folder the start was made in, before it goes anywhere.
#pragma once

#include <string>
#include <vector>

struct StartRequest {
  enum Kind { kPlainStart, kOpenFile, kZipItem, kOther };
  Kind kind = kPlainStart;
  std::string path;  // kOpenFile, kZipItem: absolute, without surrounding quotes
  friend bool operator==(const StartRequest&, const StartRequest&) = default;
};

// arguments: the words after the program's name; workingFolder: absolute, where relative paths start.
StartRequest ClassifyCommandLine(const std::vector<std::string>& arguments, const std::string& workingFolder);
