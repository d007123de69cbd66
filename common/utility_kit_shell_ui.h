// The utility kit's shell operations that need the GUI: message boxes for the shell's failures, the
// help launcher of the dialogs' Help buttons, the folder picker and the grey copy of an icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <string>

class QWidget;

namespace CUtilityKit {

// Shell failures appear as error message boxes from now on.
void InstallShellMessageBoxes();
// The dialogs' Help buttons show their topic of this compiled-help file (the online pages when it is
// missing).
void InstallHelpLauncher(const std::string& helpFile);

// The folder picker, titled by the text table's titleId, opening on the initial folder (one trailing
// "/" removed); the chosen folder, or empty when the user cancels.
std::string BrowseForFolder(QWidget* owner, int titleId, const char* initialFolder);

// Every pixel that is not black becomes grey = int(0.587 green + 0.114 blue + 0.299 red); black and
// transparency stay.
QImage GrayImage(const QImage& image);
QIcon CreateGrayIcon(const QIcon& icon, int size = 16);

}  // namespace CUtilityKit
