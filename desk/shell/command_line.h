// What a start of ParvelDesk asks for, from its arguments: a plain start, a file to open, or anything
// else (a switch), which starts a program of its own and forwards nothing. The file-manager menu
// starts the program with the path followed by "1", so a second word is accepted and ignored; a path
// is made absolute here, in the folder the start was made in, before it goes anywhere.
#pragma once

#include <string>
#include <vector>

struct StartRequest {
  enum Kind { kPlainStart, kOpenFile, kOther };
  Kind kind = kPlainStart;
  std::string path;  // kOpenFile: absolute, without surrounding quotes
  friend bool operator==(const StartRequest&, const StartRequest&) = default;
};

// arguments: the words after the program's name; workingFolder: absolute, where relative paths start.
StartRequest ClassifyCommandLine(const std::vector<std::string>& arguments, const std::string& workingFolder);
