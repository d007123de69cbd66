// The texts of ParvelBatch, by their ids in the program's text table.
#pragma once

namespace batch_text {

// The numbers are the keys of the text table and are fixed one by one, in no strict order. Two
// equal enumerators would compile, yet give two texts one key, so check a new number against the
// whole list. The int base lets an id be passed straight to CStringTable::Load.
enum : int {
  DeleteProjectHeadline = 132,
  DeleteProjectMessage = 136,
  ProjectLoadedTitle = 157,
  ProjectLoadedText = 158,
  ProjectLoaded = 159,
  LookInNotValidHeadline = 167,
  LookInNotValidMessage = 168,
  StopSearch = 447,
  ProjectOpened = 448,
  SearchComplete = 449,
  SearchCompleteNone = 450,
  SearchStopped = 451,
  SearchStoppedNone = 452,
  StopAndExitHeadline = 151,
  StopAndExitMessage = 155,
  WarningHeadline = 171,
  ExtractionErrorMessage = 182,
  EmptyFileName = 183,
  SkipPassword = 184,
  TestedOk = 256,
  RetrievingInfo = 295,
  TestFailed = 309,
  PasswordCancelled = 368,
  SearchingFound = 453,
  SearchingNone = 454,
  InfoRetrieved = 594,
  NoFilesSelectedHeadline = 640,
  NoFilesSelectedMessage = 641,
  DeleteHeadline = 642,
  DeleteMessage = 643,
  InfoNotRetrieved = 595,
  SelectFolderFirst = 4239,
  NewFolderTip = 4240,
  NewFolderNoLocation = 4380,
  NewFolderBadName = 4381,
  NewFolderNotCreated = 4382,
  ProjectSaved = 4383,
};

void AddBatchTexts();

}  // namespace batch_text
