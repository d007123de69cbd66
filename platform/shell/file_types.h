// File types of the desktop, per user: what the suite registers lives in freedesktop files below the
// user's XDG folders, never in system folders.
//   - a file type "N" is the desktop entry $XDG_DATA_HOME/applications/N.desktop (Exec, Name, Icon,
//     MimeType, and X-Parvel-DefaultIcon "file,index" as the caller gave it);
//   - an extension is tied to a file type through its MIME type: the type the MIME database gives the
//     extension, or, for one it does not know, the caller's content type, declared for the extension in
//     the package $XDG_DATA_HOME/mime/packages/N.xml (update-mime-database is run on it);
//   - the tie itself is the default in $XDG_CONFIG_HOME/mimeapps.list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The desktop-file id of a file type: its name with every character that an id may not hold as "-".
std::string DesktopIdOf(std::string_view fileType);
std::string DesktopEntryPathOf(std::string_view fileType);

// Writes the file type's entry: Exec is the program followed by the arguments (split as a command line;
// "%1" is the file), Name the open text without a leading "Open with " (the file manager puts it before
// the name). The MIME types already tied to the type are kept.
bool RegisterFileType(const std::string& fileType, const std::string& openText, const std::string& program,
                      const std::string& arguments, const std::string& iconFile, int iconIndex);

// The MIME type of a file name by its extension (the longest matching "*.ext" glob of the MIME
// database, the user's first); empty when none matches.
std::string MimeTypeOf(std::string_view fileName);

// The MIME types the database declares direct sub-classes of the type ("application/vnd.oasis.opendocument.text"
// of "application/zip"), each once; empty when none. Their own sub-classes are not listed: whoever
// matches types by inheritance, as the desktop does, finds them through these.
std::vector<std::string> MimeSubclassesOf(std::string_view type);

// Ties the extension (".zip") to the file type; see above. False when a file could not be written.
bool AssociateExtension(std::string_view extension, const std::string& fileType, const std::string& contentType);

// The file type (desktop id without ".desktop") that opens files of the extension by default; empty
// when none is set.
std::string AssociatedFileType(std::string_view extension);

// The desktop's terminal as the start of a command that runs a program in it, chosen as the desktop's
// opener chooses it: $TERMINAL (a plain program name gets "-e"; a text with blanks is the whole start),
// else x-terminal-emulator -e. Empty when that program is not installed.
std::vector<std::string> TerminalCommand();

// The command that opens the file with the desktop's default application for its extension, as an
// argument vector with the file in it; empty when there is none. An application that runs in a
// terminal (Terminal=true) gets TerminalCommand in front, and has no command without a terminal, since
// it could not be used. *application receives the application's own program, without the terminal.
std::vector<std::string> DefaultCommandFor(const std::string& path, std::string* application = nullptr);

// A shortcut to the target: a desktop entry of type Application for a program, of type Link for a
// document or folder; description is its comment, icon (a file or an icon name) and categories (the
// menu's "Utility;Archiving;", for a program) are left out when empty. False when it cannot be written.
bool WriteShortcut(const std::string& target, const std::string& shortcutPath, const std::string& description,
                   const std::string& icon = std::string(), const std::string& categories = std::string());

}  // namespace shell
