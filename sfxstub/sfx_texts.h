// The stub's own texts.
#pragma once

inline constexpr const char* kSfxCaption = "Parvel Ostrel SFX v10";
// The words of kSfxCaption behind an ampersand, which FLTK widget labels take as an underline mark
// for the next letter. The captions repeat the name in literals of their own, so a new name must
// go into each of them.
inline constexpr const char* kSfxTextBrowseDisplay = "&Parvel Ostrel SFX v10";                   // 103
inline constexpr const char* kSfxTextBrowseTitle = "Please browse for an extraction folder...";  // 134
inline constexpr const char* kSfxTextCancelCaption = "Parvel Ostrel SFX v10";                    // 204
inline constexpr const char* kSfxTextCancelQuestion =
    "Are you sure you would like to cancel current UnZIP Operation!?";                   // 206
inline constexpr const char* kSfxTextDecompressionOk = "Decompression OK!";              // 335
inline constexpr const char* kSfxTextDecompressionError = "Decompression Error!";        // 336
inline constexpr const char* kSfxTextDecompressionCanceled = "Decompression Canceled!";  // 337
inline constexpr const char* kSfxTextNoDestination = "That folder cannot be used:";
// A link has a result of its own, SfxEntryResult::LinkNotMade, and does not count as a failure,
// hence the OK in front.
inline constexpr const char* kSfxTextLinksNotMade = "Decompression OK, but links were not made!";
inline constexpr const char* kSfxTextOpenFailureCaption = "Parvel Ostrel SFX v10";  // 339
// 340, followed by the reason the archive cannot be read instead of a guess at one.
inline constexpr const char* kSfxTextOpenFailure = "Has Terminated Unexpectedly!";
// Ends in a colon and a space so that a reason such as "no ZIP archive found" can follow directly.
inline constexpr const char* kSfxTextOpenFailureReason = "The archive in this self-extractor cannot be read: ";
inline constexpr const char* kSfxTextOverwriteCaption = "Parvel Ostrel SFX v10 - Replace/Overwrite file?";
inline constexpr const char* kSfxTextOverwriteQuestion = "Already exists. Overwrite ?";
inline constexpr const char* kSfxTextPasswordCaption = "Parvel Ostrel SFX v10 - Password Required!";
inline constexpr const char* kSfxTextPasswordRequired = "Password Required for Parvel SFX:";
inline constexpr const char* kSfxTextPasswordWrong = "That password was wrong; try again.";
inline constexpr const char* kSfxTextPasswordEnter = "Enter Password here:";
// A printf format: the int code comes first and the C string second. With kSfxErrorRead the first
// line has "Error -101" and the path stands on the second.
inline constexpr const char* kSfxTextZipError = "Error %d occured processing ZIP archive\n%s";
inline constexpr const char* kSfxTextZipErrorCaption = "Zip Error";
