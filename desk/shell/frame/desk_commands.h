// ParvelDesk's commands by name, and its commands, one row each: the text the menus show, the key that
// runs it, the text and key of the archive list's context menu where it stands there too, its icon and
// status tip, what it does and when it can be chosen. The main frame makes one action per row, binds its
// keys and puts that action into the menus, toolbars and context menus, so a key shown beside a command
// is the key that runs it and a command is enabled alike wherever it shows. The numbers stay those that
// settings, saved toolbars and the start page's links hold.
#pragma once

#include <cstddef>

enum class DeskCommand : int {
  None = 0,
  // File
  NewZip = 57600,
  OpenZip = 57601,
  CloseZip = 43,
  CopyZip = 601,
  MoveZip = 602,
  RenameZip = 603,
  DeleteZip = 605,
  EmailZip = 604,
  FtpUpload = 718,
  FtpDownload = 719,
  HttpDownload = 778,
  Quit = 57665,
  // ZIP
  AddFiles = 1697,
  ExtractFiles = 1698,
  TestZip = 1700,
  ViewFile = 1699,
  DeleteFiles = 1701,
  Information = 1702,
  NoEncryption = 812,
  ZipEncryption = 814,
  Aes128 = 816,
  Aes192 = 817,
  Aes256 = 818,
  EncryptionSettings = 820,
  // View
  AlwaysOnTop = 631,
  MainToolbar = 59548,
  ZipToolbar = 59549,
  SecurityToolbar = 59550,
  FolderPane = 2914,
  HelpPane = 2911,
  TipsPane = 2912,
  StatusBar = 59393,
  // Themes and Options
  ThemesSettings = 1761,
  AllSettings = 1695,
  GeneralPage = 1762,
  DirectoriesPage = 1763,
  CompressionPage = 1764,
  StartUpPage = 1765,
  ListViewPage = 1768,
  DefaultSettings = 622,
  SaveSettingsOnExit = 482,
  // Tools and CheckOut
  Wizard = 1694,
  SearchZipFiles = 1703,
  MarkForCheckOut = 1716,
  ClearCheckOutQueue = 1718,
  RemoveFromCheckOutQueue = 1717,
  CheckOut = 1715,
  InstallFiles = 1709,
  // Help
  HelpTopics = 1714,
  QuickStart = 1752,
  SupportPage = 661,
  MoreDownloads = 660,
  FixAssociations = 672,
  TipOfTheDay = 645,
  HomePage = 59,
  About = 57664,
  // Windows
  CloseAllWindows = 1006,
  RepositionTabs = 1007,
  FullTabNames = 1008,
  // The list's context menu only
  FastExtractAllHere = 722,
  FastExtractSelectedHere = 723,
  FastExtractAllToDesktop = 724,
  FastExtractSelectedToDesktop = 725,
  SelectAll = 1890,
  DeselectAll = 1891,
  InvertSelection = 1892,
  MakeSfx = 1416,
  // The toolbars' own buttons and controls (saved toolbars hold these numbers)
  ToolbarNew = 1691,
  ToolbarOpen = 1692,
  Favorites = 1693,
  ToolbarHelp = 1696,
  History = 840,
  AesEncryption = 815,
  SessionPassword = 819,
  Customize = 35001,
  // Without a menu entry of their own: the other windows, the panes and the help reach them
  WizardNew = 618,
  WizardExtract = 619,
  WizardUpdate = 620,
  BatchTool = 644,
  HowTo = 1753,
  Faq = 663,
  HelpIndex = 57670,
  SkinsPage = 1769,
  ExplorerPage = 1770,
};

constexpr int CommandId(DeskCommand command) { return static_cast<int>(command); }

class CMainFrame;

// What a command does, on the frame whose action ran it.
using DeskCommandHandler = void (*)(CMainFrame& frame, DeskCommand command);
// Whether a command can be chosen (or shows checked) on the frame now.
using DeskCommandRule = bool (*)(CMainFrame& frame, DeskCommand command);

struct DeskCommandRow {
  DeskCommand command;
  const char* text;         // as the menus show it, without a key
  const char* key;          // the key the menus show and that runs it; null for none
  const char* contextText;  // as the list's context menu shows it; null when it is not there
  const char* contextKey;   // a second key that the context menu shows; null when it shows `key`
  bool checkable;
  const char* icon;       // a theme icon name, where no toolbar button gives the command one; null for none
  const char* statusTip;  // the status bar's line while the command is pointed at; null for none
  DeskCommandHandler handler;
  DeskCommandRule enabled;  // null: always
  DeskCommandRule checked;  // null: the action keeps its own check
};

extern const DeskCommandRow kDeskCommands[];
extern const std::size_t kDeskCommandCount;

// The row of a command number; null for a number without one.
const DeskCommandRow* DeskCommandRowOf(int id);
inline const DeskCommandRow* DeskCommandRowOf(DeskCommand command) { return DeskCommandRowOf(CommandId(command)); }
