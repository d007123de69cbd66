// Path and folder operations of the utility kit. Paths are native POSIX paths: "/" separates folders, there
// is no drive, and file-system comparisons are case-sensitive. Every text comes back by value.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace CUtilityKit {

// A path split into its folder (with its trailing "/"), its name and its extension (with its dot, from the
// last dot of the name; a name that only begins with a dot, such as ".profile", has no extension).
struct PathParts {
  std::string folder;
  std::string name;
  std::string extension;
};
PathParts SplitPath(std::string_view path);
// Joins the parts again: a "/" between a folder that lacks one and the name, a dot before an extension that
// lacks one.
std::string MakePath(std::string_view folder, std::string_view name, std::string_view extension);

std::string ExtractFileName(std::string_view path, bool with_extension = true);
// The extension with its dot, cut to four characters (".html" gives ".htm"); empty when there is none.
std::string ExtractFileExt(std::string_view path);
// The folder part with its trailing "/"; empty for a bare name. Paths have no drive, so the flag changes
// nothing; it is kept so that callers read the same on every platform.
std::string ExtractFolder(std::string_view path, bool with_drive = true);
// The path's name with the extension ".exe", in its folder when keep_folder is set.
std::string MakeExeName(std::string_view path, bool keep_folder);
// Replaces the extension of the (unquoted) path in place; returns 1.
int ChangeExtension(std::string& path, std::string_view extension);
// The rest of the path below the base folder, matched as whole leading path components; empty when the
// path is not below the base or nothing follows it; the whole path when there is no base.
std::string GetRelativePath(std::string_view path, std::optional<std::string_view> base);
// out := the folder of the path when its name holds "?" or "*", otherwise the path itself; returns 1.
int StripWildcardName(std::string_view path, std::string& out);
// Expands %VAR%, $VAR and ${VAR} from the environment (unknown names stay as written, nothing is run),
// then removes surrounding quotes; *file_name receives the name with its extension.
std::string ExpandPath(std::string_view text, std::string* file_name = nullptr);
// The full file name of the module that holds the given address (nullptr: the program), or, with a sub
// path, the module's folder with its trailing "/" followed by the sub path.
std::string GetModulePath(const void* address_in_module, std::string_view sub_path = {});

// Path kinds of GetPathKind and GetPathKindEx.
constexpr int kPathKindFolder = 16;
constexpr int kPathKindFile = 17;
constexpr int kPathKindRoot = 18;  // "/" (GetPathKindEx only)
constexpr int kPathKindMissing = 19;

bool IsFolder(std::string_view path);
int GetPathKind(std::string_view path);
int GetPathKindEx(std::string_view path);

// The first of folder + name, then "name(1)", "name(2)", ... (on past 9) at which nothing stands, not
// even a link that leads nowhere, and that taken (when given) does not claim: a name this run already
// handed out. folder gets a "/" when it lacks one. The one rule for a new name beside others.
std::string FirstFreePath(std::string_view folder, std::string_view name,
                          const std::function<bool(const std::string&)>& taken = nullptr);

// Creates every missing folder level of the path, outermost first; false when a level cannot be made.
bool CreateFolderTree(std::string_view path);

// A new private folder (mkdtemp, mode 0700) under the user's temporary folder ($TMPDIR, else /tmp), with a
// trailing "/"; empty when none could be made. The folder is always created, whatever the flag says: a name
// that is handed out before it exists could be taken by someone else first.
std::string MakeTempFolder(bool create = true);
// True when the path is, or lies inside, a folder that MakeTempFolder made in this process.
bool IsInOwnTempFolder(std::string_view path);

// Deletes the folder's files and, with recurse set, its sub folders, then the folder itself. Symbolic links
// are removed, never followed; "/", the home folder and a link given as the folder are refused with 0.
// Returns 1 when the folder could be listed.
int DeleteFolderTree(std::string_view folder, bool recurse);

// Appends the rest of the source to the end of the destination in blocks of 16 KiB and stops at the first
// block written short or a read error; with close_both both streams are closed. 1 when everything was
// copied, 0 otherwise (also for a null stream).
int AppendFile(std::FILE* destination, std::FILE* source, bool close_both);

// The user's places: *path (when given) := the place's folder joined with the name; the result tells
// whether that path exists. The Windows folder and the Quick Launch bar have no counterpart: they answer
// false and leave *path empty.
bool BuildWindowsFolderPath(std::string_view name, std::string* path);
bool BuildDesktopPath(std::string_view name, std::string* path);
bool BuildStartMenuPath(std::string_view name, std::string* path);
bool BuildQuickLaunchPath(std::string_view name, std::string* path);

}  // namespace CUtilityKit
