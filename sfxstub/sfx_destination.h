// Where the folder typed into the self-extractor's dialog is: the decision, apart from the dialog.
#pragma once

#include <string>

struct SfxDestination {
  std::string path;     // the folder the members go into; empty when refused
  std::string refusal;  // why the typed text names no folder, said to the person
};

// "~" and "~/..." are below the home folder, as a shell takes them; a relative name is below the
// self-extractor's own folder (ownFolder), where the person sees the file, not below the working
// folder a file manager happened to start it in; an absolute path stays as typed. Trailing
// separators go. "~name" is refused rather than guessed at: another user's home or a folder of that
// name below ownFolder. home or ownFolder empty: not known, and a text that needs it is refused.
SfxDestination ResolveSfxDestination(const std::string& typed, const std::string& home, const std::string& ownFolder);

// The person's home folder: $HOME, else the password database's entry; empty when neither says.
std::string SfxHomeFolder();

// The folder that holds the self-extractor's file (the link /proc/self/exe followed).
std::string SfxOwnFolder(const std::string& archivePath);
