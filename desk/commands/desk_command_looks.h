// How ParvelDesk's commands look, one row per command that shows a caption or a picture: the caption
// under its toolbar button and its picture, which the frame's actions, the main window's toolbars, the
// Customize sheet, the archive window's toolbar and the task pane all take from here. The archive
// window's own toolbar shows the archive commands under a few captions and pictures of its own.
#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

#include "desk/commands/desk_commands.h"
#include "platform/ui/theme_icons.h"

struct DeskPicture {
  const char* icon = nullptr;  // a theme icon name, with the style's picture when the theme has none
  QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;
};

struct DeskCommandLook {
  DeskCommand command;
  const char* caption;  // under its toolbar button; null for a command without a button of its own
  DeskPicture picture;
  bool inArchiveWindow = false;  // on the archive window's toolbar too
  // Where the archive window shows it otherwise: null keeps the caption or the picture above.
  const char* windowCaption = nullptr;
  DeskPicture windowPicture = {};
};

// The pictures that two commands share: a toolbar's button and the menu command it stands for.
inline constexpr DeskPicture kNewPicture{"document-new", QStyle::SP_FileIcon};
inline constexpr DeskPicture kOpenPicture{"document-open", QStyle::SP_DialogOpenButton};
inline constexpr DeskPicture kWizardPicture{"applications-utilities", QStyle::SP_ComputerIcon};
inline constexpr DeskPicture kSearchPicture{"system-search", QStyle::SP_FileDialogContentsView};
inline constexpr DeskPicture kHelpPicture{"help-contents", QStyle::SP_DialogHelpButton};
inline constexpr DeskPicture kPasswordPicture{"dialog-password", QStyle::SP_DialogYesButton};

// The toolbar buttons first, in the order the Customize sheet lists them.
inline constexpr DeskCommandLook kDeskCommandLooks[] = {
    {DeskCommand::ToolbarNew, "New", kNewPicture},
    {DeskCommand::ToolbarOpen, "Open", kOpenPicture},
    {DeskCommand::Favorites, "Favorites", {"bookmark-new", QStyle::SP_DirHomeIcon}},
    {DeskCommand::Wizard, "Wizard", kWizardPicture},
    {DeskCommand::SearchZipFiles, "Orlisk", kSearchPicture},
    {DeskCommand::AllSettings, "Settings", {"document-properties", QStyle::SP_FileDialogDetailedView}},
    {DeskCommand::ToolbarHelp, "Help", kHelpPicture},
    {DeskCommand::AddFiles, "Add", {"list-add", QStyle::SP_FileDialogNewFolder}, true},
    {DeskCommand::ExtractFiles,
     "Extract",
     {"document-save-as", QStyle::SP_DialogSaveButton},
     true,
     "UnZIP",
     {"document-save", QStyle::SP_DialogSaveButton}},
    {DeskCommand::TestZip,
     "Test",
     {"tools-check-spelling", QStyle::SP_DialogApplyButton},
     true,
     nullptr,
     {"dialog-ok", QStyle::SP_DialogApplyButton}},
    {DeskCommand::ViewFile,
     "View",
     {"document-print-preview", QStyle::SP_FileDialogInfoView},
     true,
     nullptr,
     {"document-open", QStyle::SP_FileDialogContentsView}},
    {DeskCommand::DeleteFiles, "Delete", {"edit-delete", QStyle::SP_TrashIcon}, true},
    {DeskCommand::Information, "Info", {"dialog-information", QStyle::SP_MessageBoxInformation}, true},
    {DeskCommand::History, "History", {"document-open-recent", QStyle::SP_BrowserReload}},
    {DeskCommand::NoEncryption, "No Encryption", {"changes-allow", QStyle::SP_DialogNoButton}},
    {DeskCommand::ZipEncryption, "ZIP 2.0", kPasswordPicture},
    {DeskCommand::AesEncryption, "AES", {"changes-prevent", QStyle::SP_DialogYesButton}},
    {DeskCommand::SessionPassword, "Session password", kPasswordPicture},
    // Pictures alone: the menus' commands the buttons stand for, Quit, and the launchers the task pane runs.
    {DeskCommand::NewZip, nullptr, kNewPicture},
    {DeskCommand::OpenZip, nullptr, kOpenPicture},
    {DeskCommand::Quit, nullptr, {"application-exit"}},
    {DeskCommand::HelpTopics, nullptr, kHelpPicture},
    {DeskCommand::WizardNew, nullptr, kWizardPicture},
    {DeskCommand::BatchTool, nullptr, kSearchPicture},
};

// The row of a command number; null for one that shows neither caption nor picture.
inline const DeskCommandLook* DeskCommandLookOf(int id) {
  for (const DeskCommandLook& look : kDeskCommandLooks)
    if (CommandId(look.command) == id) return &look;
  return nullptr;
}

// The row of a command with a toolbar button of its own; null for any other.
inline const DeskCommandLook* DeskToolbarButtonOf(int id) {
  const DeskCommandLook* look = DeskCommandLookOf(id);
  return look && look->caption ? look : nullptr;
}

inline QIcon PictureIcon(const DeskPicture& picture) { return ThemeIcon(picture.icon, picture.fallback); }

inline QString ToolbarCaption(const DeskCommandLook& look, bool archiveWindow = false) {
  return QString::fromLatin1(archiveWindow && look.windowCaption ? look.windowCaption : look.caption);
}

inline QIcon ToolbarIcon(const DeskCommandLook& look, bool archiveWindow = false) {
  return PictureIcon(archiveWindow && look.windowPicture.icon ? look.windowPicture : look.picture);
}
