// One extraction run of a self-extracting file: every member, in directory order, into a folder.
#pragma once

#include <string>

#include "sfxstub/sfx_callback.h"

class SfxStubUi;

namespace SfxRunResult {
inline constexpr int Done = 0;            // every member extracted (or skipped at the user's answer)
inline constexpr int CannotStart = 1025;  // the archive cannot be opened
inline constexpr int Cancelled = 1026;    // the user confirmed cancelling
inline constexpr int Incomplete = 1027;   // some members could not be extracted (the run ended, or was cancelled after)
inline constexpr int LinksNotMade = 1028;  // every member but the symbolic links, which are never made
}  // namespace SfxRunResult

// archivePath is the stub's own file (/proc/self/exe) in the program; count receives the number of
// entries. ui may be null (no questions, no progress); callback is OnSfxEngineEvent in the program.
int ExtractSfxArchive(const std::string& archivePath, SfxStubUi* ui, const std::string& destination, int& count,
                      bool recreateFolders, bool overwrite, SfxEngineCallback callback);

// The text of the box of an archive that cannot be opened, with the reason the reader gave.
std::string SfxOpenFailureText(const std::string& reason);

// The text of the box of a failed read: the code and the archive's path, at most 259 bytes.
std::string SfxZipErrorText(int code, const std::string& path);

// The status text of a run's result.
const char* SfxResultText(int result);

// The program's exit status for the last run's result (-1: the dialog closed before any run): 0 when
// every member was extracted, or the user closed or cancelled it; 1 when the archive could not be
// opened or a member could not be extracted or was a symbolic link, which is not made.
int SfxExitStatus(int result);
