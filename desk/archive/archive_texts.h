// The archive window's texts by resource id; AddArchiveWindowTexts puts them into the program's text
// table (done by every class of the window before it loads one).
#pragma once

namespace archive_text {
// The numbers are keys into the text table, not positions: they run in no order, and each belongs
// to one constant. A new text needs a number of its own, and a changed one makes
// CStringTable::Load look up a different text.
inline constexpr int Name = 219;
inline constexpr int Original = 226;
inline constexpr int Compressed = 229;
inline constexpr int Modified = 231;
inline constexpr int Type = 235;
inline constexpr int Ratio = 1209;
inline constexpr int Crc = 1213;
inline constexpr int Method = 1216;
inline constexpr int Encryption = 1219;
inline constexpr int Attribute = 1225;
inline constexpr int Path = 1229;
inline constexpr int Stored = 1419;
inline constexpr int UpEntry = 804;
inline constexpr int InsertingItems = 4254;
inline constexpr int ItemsInList = 4378;
inline constexpr int NoFoldersInZip = 802;
inline constexpr int ClickToOpen = 803;
// Shared as the headline of several boxes: the password question, the delete question, the warning
// before a file that runs code, and the failed test. A change to its text shows in all of them.
inline constexpr int WarningCaption = 6012;
inline constexpr int StopQuestion = 171;
inline constexpr int StopDetail = 439;
// Header menu.
inline constexpr int ArrangeBy = 575;
inline constexpr int Columns = 576;
inline constexpr int AlignLeft = 577;
inline constexpr int AlignRight = 578;
inline constexpr int AlignCenter = 579;
inline constexpr int Alignment = 580;
inline constexpr int SortAscending = 584;
inline constexpr int SortDescending = 585;
inline constexpr int RemoveColumn = 588;
inline constexpr int BestFit = 590;
// Properties pane.
inline constexpr int PropType = 561;
inline constexpr int PropFile = 563;
inline constexpr int PropPath = 564;
inline constexpr int PropOriginalSize = 565;
inline constexpr int PropFiles = 566;
inline constexpr int PropFolders = 567;
inline constexpr int PropCompressedSize = 568;
inline constexpr int PropMinVer = 569;
inline constexpr int PropSize = 570;
inline constexpr int PropZipFile = 571;
inline constexpr int PropInstallation = 572;
inline constexpr int PropInstallPath = 573;
inline constexpr int NotPresent = 218;
inline constexpr int Present = 225;
inline constexpr int PropEncryptedFiles = 896;
inline constexpr int PropCommentary = 897;
inline constexpr int PropComment = 898;
inline constexpr int PropContent = 899;
inline constexpr int PropSelection = 900;
inline constexpr int PropFilesSelected = 902;
inline constexpr int PropFoldersSelected = 903;
inline constexpr int PropSelectionOriginal = 904;
inline constexpr int PropSelectionCompressed = 905;
inline constexpr int PropSelectionRatio = 906;
inline constexpr int PropRatio = 907;
inline constexpr int PropEncryption = 908;
inline constexpr int PropInformation = 909;
inline constexpr int SelFilesFoldersRatio = 4247;
inline constexpr int SelFoldersOnly = 4249;
inline constexpr int SelFilesFolders = 4251;
inline constexpr int SelFilesRatio = 4372;
inline constexpr int SelFiles = 4373;
inline constexpr int NoItemsSelected = 412;
inline constexpr int NoZipLoaded = 609;
// Add and extract commands.
inline constexpr int OpenZipFirst = 402;
inline constexpr int AddToZipTitle = 191;
inline constexpr int AddFilesToTitle = 223;
inline constexpr int AddSettingsStatus = 4244;
inline constexpr int AddSettingsLastUsed = 466;
inline constexpr int AddSettingsFolder = 467;
inline constexpr int MultiVolumeHeadline = 227;
inline constexpr int MultiVolumeQuestion = 445;
inline constexpr int DosNamesHeadline = 650;
inline constexpr int DosNamesMessage = 651;
inline constexpr int AddedNoErrors = 413;
inline constexpr int AddFailed = 453;
inline constexpr int FollowingError = 676;
inline constexpr int SkipPasswordQuestion = 675;
inline constexpr int PasswordCancelled = 189;
inline constexpr int ExtractSettingsStatus = 4242;
inline constexpr int ExtractSettingsLastUsed = 471;
inline constexpr int ExtractSettingsFolder = 474;
inline constexpr int RetrievingInfo = 438;
inline constexpr int InfoRetrieved = 625;
inline constexpr int InfoNotRetrieved = 626;
// View, test, delete and information commands.
inline constexpr int ViewDone = 434;
// Used in two ways by the view command: alone when the extraction failed, and with a space and the
// launch error after it when the copy was made but did not open. The text has to read well both
// ways.
inline constexpr int ViewFailed = 437;
inline constexpr int TestOkHeadline = 558;
inline constexpr int TestOkMessage = 557;
// Goes into the box after a good test and into the delete question alike, so its wording must suit
// both.
inline constexpr int InfoReason = 3488;
// Appears twice after a good test, in the box and on the status line, each time with the archive's
// file name and not its full path.
inline constexpr int TestNoErrors = 408;
inline constexpr int TestFailedMessage = 556;
// For the status line; the box of the same failure takes TestFailedMessage, with FollowingError
// and the engine's reason as its detail.
inline constexpr int TestFailed = 444;
inline constexpr int EncryptedDetail = 810;
// Shown with the number of selected rows before the question is asked. A folder counts as one row
// here, however many members it holds.
inline constexpr int ReadyToDelete = 501;
// Gets the same row count as ReadyToDelete, as the last value of the box.
inline constexpr int DeleteQuestion = 511;
inline constexpr int DeleteDetail = 664;
inline constexpr int Deleting = 4253;
inline constexpr int DeletedNoErrors = 411;
inline constexpr int DeleteFailed = 443;
// The delete command puts this in place of Deleting when the chosen rows yield no member.
inline constexpr int OperationCanceled = 429;
inline constexpr int UpdatingComment = 4374;
// This and PropertiesNotSaved are the status line's side of a comment update; the box that follows
// has its own texts.
inline constexpr int PropertiesUpdated = 623;
inline constexpr int PropertiesNotSaved = 624;
// Headline and message are picked by the same result, so the two Updated texts go together, as do
// the two Failed ones.
inline constexpr int CommentUpdatedHeadline = 552;
inline constexpr int CommentFailedHeadline = 553;
inline constexpr int CommentUpdatedMessage = 554;
inline constexpr int CommentFailedMessage = 555;
// Texts of our own, beyond the program's table.
inline constexpr int NoDestination = 9001;
inline constexpr int PartialListingQuestion = 9002;
inline constexpr int PartialListingDetail = 9003;
// Asked with the file name before a viewed copy is opened directly; a copy given to the user's
// chosen viewer does not bring it up.
inline constexpr int RunsCodeQuestion = 9004;
inline constexpr int RunsCodeDetail = 9005;
}  // namespace archive_text

void AddArchiveWindowTexts();
