// The in-place tool's command line as the file-manager menu writes it: the selected item's path (or the
// selection list's) and the action digit, as two arguments. Which dialog runs follows from the path:
// a list gets the ZIP dialog, a path whose final extension is ".zip" (in any case) the UnZIP dialog,
// anything else the ZIP dialog with the archive proposed beside that path. Several ZIPs before the
// digit are extracted one after another, each as that one would be. Paths keep their case. The menu's
// runner has one more form, "--message CAPTION TEXT", for a box that tells a person why a command was
// refused (the menu passes absolute paths only, so no selected item reads as it).
#pragma once

#include <string>
#include <vector>

struct InPlaceStart {
  enum Dialog { kUnZip, kZip, kMessage };
  Dialog dialog = kZip;
  std::string path;  // the archive, the single source, or the selection list
  int action = 0;    // UnZIP: 0 dialog, 1 here, 2 into a folder named after the archive; ZIP: 0 dialog, else at once
  bool list = false;
  std::string zipName;                // ZIP dialog: the proposed archive; a list's is read from the list
  std::string caption, text;          // the message box's
  std::vector<std::string> archives;  // UnZIP: every ZIP to extract, path first
  friend bool operator==(const InPlaceStart&, const InPlaceStart&) = default;
};

// arguments: the words after the program's name; listFolder: the private folder the menu writes its
// lists into. Only a list there counts as one (and is removed after the run): a file of the user's that
// merely ends like a list's name is an item like any other.
InPlaceStart ParseInPlaceCommandLine(const std::vector<std::string>& arguments, const std::string& listFolder);

// True when the final extension of the path's name is ".zip", compared without regard to case.
bool HasZipExtension(const std::string& path);
