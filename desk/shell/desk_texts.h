// The texts of ParvelDesk's program shell, by their ids in the program's text table.
#pragma once

namespace desk_text {

enum : int {
  InstallFilesMissingHeadline = 203,
  InstallFilesMissingMessage = 228,
  FatalErrorCaption = 428,
  EngineExportsMissing = 4218,
  ResetHeadline = 528,
  ResetQuestion = 391,
  ResetDone = 611,
  CouldNotLoadHeadline = 593,
  CouldNotLoadMessage = 594,
  OpenDialogTitle = 617,
  RetrievingOpenSettings = 4243,
  OpeningLastUsed = 464,
  OpeningFolder = 465,
  SessionPasswordTitle = 848,
  SessionPasswordText = 849,
  HelpPaneTitle = 2911,
  TipsPaneTitle = 2912,
  TaskPaneTitle = 2913,
  AssociationsChangedHeadline = 530,
  AssociationsChangedMessage = 531,
  AssociationsChangedDetail = 894,
  ToolWarningHeadline = 21461,
  HelpFileMissingHeadline = 1095,
  HelpFileMissingMessage = 1096,
  HelpFileMissingDetail = 1097,
  FileExistsHeadline = 627,
  FileExistsMessage = 628,
  CopyToTitle = 4094,
  MoveToTitle = 4095,
  OverwriteHeadline = 459,
  OverwriteMessage = 59542,
  OverwriteDetail = 665,
  InfoReason = 3488,
  CopyMoveDoneHeadline = 726,
  CopyMoveFailedHeadline = 727,
  CopyMoveDoneMessage = 728,
  CopyMoveFailedMessage = 729,
  CopyMoveDoneDetail = 730,
  CopyMoveFailedDetail = 666,
  DeleteHeadline = 6012,
  DeleteMessage = 508,
  DeleteDetail = 496,
  DeleteFailedMessage = 509,
  DeleteFailedDetail = 510,
  MailSubject = 1413,
  MailErrorCaption = 1414,
  MailErrorText = 1415,
  FavoritesHeadline = 498,
  FavoritesEmpty = 497,
  FavoritesNoneSelected = 183,
  TipsWelcome = 440,
};

// Adds the shell's texts (and the theme prompts, under their command ids) to the program's table.
void AddDeskShellTexts();

}  // namespace desk_text
