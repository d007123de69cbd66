// The utility kit's shell operations that need the GUI: message boxes for the shell's failures, the
// help launcher of the dialogs' Help buttons, the folder picker and the grey copy of an icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <string>

class QWidget;

namespace CUtilityKit {

// Shell failures appear as error message boxes over the active window from now on, those of a desktop
// helper that ends late too; the program's windows repaint while a helper is waited for.
void InstallShellMessageBoxes();
// The dialogs' Help buttons show their topic of this compiled-help file (the online pages when it is
// missing).
void InstallHelpLauncher(const std::string& helpFile);

// Message-box types and results, as the callers pass and compare them.
namespace MessageBoxKind {
inline constexpr int Ok = 0x00;
inline constexpr int OkCancel = 0x01;
inline constexpr int YesNo = 0x04;
inline constexpr int IconError = 0x10;
inline constexpr int IconQuestion = 0x20;
inline constexpr int IconWarning = 0x30;
inline constexpr int IconInformation = 0x40;
}  // namespace MessageBoxKind
namespace MessageBoxResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace MessageBoxResult

// A modal box with the text table's caption and text (each cut to 260 characters), the buttons and
// icon of the type; returns the button pressed (a closed box counts as Cancel, or No without Cancel).
int MessageBoxFromStrings(QWidget* owner, int captionId, int textId, int type);

// The folder picker, titled by the text table's titleId, opening on the initial folder (one trailing
// "/" removed); the chosen folder, or empty when the user cancels.
std::string BrowseForFolder(QWidget* owner, int titleId, const char* initialFolder);

// Every pixel that is not black becomes grey = int(0.587 green + 0.114 blue + 0.299 red); black and
// transparency stay.
QImage GrayImage(const QImage& image);
QIcon CreateGrayIcon(const QIcon& icon, int size = 16);

}  // namespace CUtilityKit
