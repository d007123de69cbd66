// The toolbar buttons of ParvelDesk, one row per command: the caption and icon the main window's
// toolbars and the Customize sheet show, and the archive window's own toolbar, which shows the archive
// commands under a few captions and icons of its own.
#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

#include "desk/commands/desk_commands.h"
#include "platform/ui/theme_icons.h"

struct DeskToolbarButton {
  DeskCommand command;
  const char* caption;
  const char* icon;  // a theme icon name, with the style's picture when the theme has none
  QStyle::StandardPixmap fallback;
  bool inArchiveWindow = false;  // on the archive window's toolbar too
  // Where the archive window shows it otherwise: null keeps the caption or the icon above.
  const char* windowCaption = nullptr;
  const char* windowIcon = nullptr;
  QStyle::StandardPixmap windowFallback = QStyle::SP_CustomBase;
};

inline constexpr DeskToolbarButton kDeskToolbarButtons[] = {
    {DeskCommand::ToolbarNew, "New", "document-new", QStyle::SP_FileIcon},
    {DeskCommand::ToolbarOpen, "Open", "document-open", QStyle::SP_DialogOpenButton},
    {DeskCommand::Favorites, "Favorites", "bookmark-new", QStyle::SP_DirHomeIcon},
    {DeskCommand::Wizard, "Wizard", "applications-utilities", QStyle::SP_ComputerIcon},
    {DeskCommand::SearchZipFiles, "Orlisk", "system-search", QStyle::SP_FileDialogContentsView},
    {DeskCommand::AllSettings, "Settings", "document-properties", QStyle::SP_FileDialogDetailedView},
    {DeskCommand::ToolbarHelp, "Help", "help-contents", QStyle::SP_DialogHelpButton},
    {DeskCommand::AddFiles, "Add", "list-add", QStyle::SP_FileDialogNewFolder, true},
    {DeskCommand::ExtractFiles, "Extract", "document-save-as", QStyle::SP_DialogSaveButton, true, "UnZIP",
     "document-save", QStyle::SP_DialogSaveButton},
    {DeskCommand::TestZip, "Test", "tools-check-spelling", QStyle::SP_DialogApplyButton, true, nullptr, "dialog-ok",
     QStyle::SP_DialogApplyButton},
    {DeskCommand::ViewFile, "View", "document-print-preview", QStyle::SP_FileDialogInfoView, true, nullptr,
     "document-open", QStyle::SP_FileDialogContentsView},
    {DeskCommand::DeleteFiles, "Delete", "edit-delete", QStyle::SP_TrashIcon, true},
    {DeskCommand::Information, "Info", "dialog-information", QStyle::SP_MessageBoxInformation, true},
    {DeskCommand::History, "History", "document-open-recent", QStyle::SP_BrowserReload},
    {DeskCommand::NoEncryption, "No Encryption", "changes-allow", QStyle::SP_DialogNoButton},
    {DeskCommand::ZipEncryption, "ZIP 2.0", "dialog-password", QStyle::SP_DialogYesButton},
    {DeskCommand::AesEncryption, "AES", "changes-prevent", QStyle::SP_DialogYesButton},
    {DeskCommand::SessionPassword, "Session password", "dialog-password", QStyle::SP_DialogYesButton},
};

// The row of a command number; null for one without a button of its own.
inline const DeskToolbarButton* DeskToolbarButtonOf(int id) {
  for (const DeskToolbarButton& button : kDeskToolbarButtons)
    if (CommandId(button.command) == id) return &button;
  return nullptr;
}

inline QString ToolbarCaption(const DeskToolbarButton& button, bool archiveWindow = false) {
  return QString::fromLatin1(archiveWindow && button.windowCaption ? button.windowCaption : button.caption);
}

inline QIcon ToolbarIcon(const DeskToolbarButton& button, bool archiveWindow = false) {
  if (archiveWindow && button.windowIcon) return ThemeIcon(button.windowIcon, button.windowFallback);
  return ThemeIcon(button.icon, button.fallback);
}
