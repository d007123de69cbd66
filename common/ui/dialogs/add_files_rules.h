// What the add-files dialog decides without widgets: its option tables (the values are the ZIP
// command runner's action codes, compression levels and path modes) and the lists it returns for a
// selection of files and folders.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "common/settings/settings_binding.h"

// What the dialog keeps in the program's settings: whether its options were shown, and the encryption
// choice and folder of the last add.
inline constexpr NumberSetting kAddFilesExpansion{"Settings", "AddFilesDlgExpansion", 0};
inline constexpr NumberSetting kAddFilesEncryption{"Settings", "AttemptToUseEncryption", 0};
inline constexpr TextSetting kAddFilesFolder{"Settings", "CurrentUnZipFolder", ""};

struct AddFilesOptionRow {
  const char* text;
  int value;
};

inline constexpr AddFilesOptionRow kAddFilesActions[] = {{"Add", 4}, {"Update", 3}, {"Freshen", 1}};
inline constexpr AddFilesOptionRow kAddFilesLevels[] = {
    {"Store - No compression", 0}, {"Fastest", 1}, {"Normal", 5}, {"Better", 7}, {"Maximum - Best Compression", 9}};
inline constexpr AddFilesOptionRow kAddFilesPathModes[] = {
    {"Use Relative Paths", 0}, {"Add Files w/Full Path", 1}, {"Add Only File Names", 2}};

// The value of a table row; an index outside the table gives the first row's value.
int AddFilesOptionValue(std::span<const AddFilesOptionRow> table, int index);
// The row of a stored index, kept inside the table.
int AddFilesOptionIndex(std::span<const AddFilesOptionRow> table, int index);

// AppendListItem of platform/winbase/item_list.h for the lists the windows hold as QString.
void AppendListItem(QString& list, const QString& item);

struct AddFilesSelection {
  QString folder;        // the chosen folder, ending with "/"
  QString namesList;     // full paths, each quoted and followed by a blank; folders end in "/*.*"
  QString relativeList;  // the same relative to the folder
  bool folderChosen = false;
};

// The lists for the selected names of one folder (names of entries of that folder, or paths below it).
// Existing folders among them are taken with everything below them.
AddFilesSelection CollectAddFilesSelection(const QString& folder, const QStringList& selected);
