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

enum class DestinationCheck { Usable, Missing, NotAFolder, Empty };
// A destination must be an existing folder: a file of that name is refused like a missing folder.
DestinationCheck CheckDestinationFolder(const QString& path);
