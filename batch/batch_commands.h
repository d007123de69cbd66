// ParvelBatch's commands by name, and one row for each: what the menus show, the key that runs it,
// its picture and tips, what it does and when it can run. The frame makes one action per row; the
// menu bar, the toolbars, the context menus and the Customize sheet all take those actions, so a key
// shown beside a command is the key that runs it. The numbers stay those that the stored keyboard
// assignments, the saved layout and the stored skin hold.
#pragma once

#include "batch/batch_frame_rules.h"
#include "common/ui/widgets/command_row.h"

class CMainFrame;

// The panes by their ids; the saved layout names the panes by them.
enum BatchPane { kPaneFilesExplorer = 21446, kPaneZipOperation = 21447, kPaneSearch = 21448 };

enum class BatchCommand : int {
  None = 0,
  // File
  NewSearch = 185,
  OpenSearch = 187,
  SaveSearch = 186,
  SaveSearchAs = 188,
  RecentFile = 57616,
  Exit = 57665,
  // View
  Toolbar = 59392,
  StatusBar = 59393,
  ExplorerPane = kPaneFilesExplorer,
  SearchPane = kPaneSearch,
  OperationPane = kPaneZipOperation,
  // Operations, run by the operations pane on the rows of the list shown
  SelectAll = 1687,
  DeselectAll = 1688,
  InvertSelection = 1689,
  UnZip = 1697,
  Test = 1698,
  Delete = 1699,
  UuEncode = 1702,
  XxEncode = 1703,
  // Action
  StartSearch = 177,
  StopSearch = 178,
  // Skins
  SkinDefault = kSkinDefault,
  SkinWindowsXP = kSkinWindowsXP,
  SkinOfficeXP = kSkinOfficeXP,
  SkinOffice2003 = kSkinOffice2003,
  SkinCustomOffice = kSkinCustomOffice,
  SkinIcy = kSkinIcy,
  SkinMacintosh = kSkinMacintosh,
  SkinGray = kSkinGray,
  SkinGradient = kSkinGradient,
  SkinBevel = kSkinBevel,
  SkinFancy = kSkinFancy,
  VisioBars = kSkinVisioBars,
  // Help
  HelpTopics = 32880,
  TipOfTheDay = 434,
  HomePage = 32825,
  MoreDownloads = 196,
  SupportPage = 198,
  About = 57664,
  // The command bars' own menu
  Customize = 35001,
};

constexpr int CommandId(BatchCommand command) { return static_cast<int>(command); }

using BatchCommandRow = CommandRow<CMainFrame, BatchCommand>;
