// What the extract-to and browse-for-folder dialogs decide without widgets: the overwrite rows, the
// file specification of the which-files choice, and whether a typed destination can be used.
#pragma once

#include <QString>

// The overwrite combo's rows, in order: "Always Overwrite" 3, "Always Prompt" 0, "Always Skip" 2.
int OverwriteModeOfRow(int row);
// The row of a mode; -1 for a mode no row has.
int OverwriteRowOfMode(int mode);

// "Extract all files", "Extract selected files", "Extract using filter".
inline constexpr int kExtractAllFiles = 768;
inline constexpr int kExtractSelectedFiles = 769;
inline constexpr int kExtractFilteredFiles = 770;

// "*.*" for all files, the filter text for the filter choice, nothing for the selected files.
QString ExtractFileSpecification(int selectionMode, const QString& filterText);

// Missing: the folder is not there but can be made (its nearest existing level is a folder one may write
// into); Unreachable: it is not there and cannot be made there.
enum class DestinationCheck { Usable, Missing, Unreachable, NotAFolder, Empty };
DestinationCheck CheckDestinationFolder(const QString& path);
// The deepest level of the path that exists (the path itself when it exists).
QString NearestExistingLevel(const QString& path);
