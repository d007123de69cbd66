// The start page's own links, without widgets: "nav:WORD" addresses are commands of the page, never
// pages. The word is compared in lower case; an "open_zip" word may name a recent archive by its
// place in the list ("open_zip:2").
#pragma once

#include <QString>

enum class StartNavKind {
  kNone,        // not a command: an ordinary address
  kOpenZip,     // the open prompt, or a recent archive
  kHowTo,       // the how-to page
  kNewArchive,  // the help topic on new archives
  kNewZip,      // the new-archive command
  kHelp,        // the help file's contents
  kUnknown,     // a command word the page does not know: the page stays, nothing happens
};

struct StartNavCommand {
  StartNavKind kind = StartNavKind::kNone;
  int recentIndex = -1;  // 0-based, with kOpenZip
};

StartNavCommand ParseStartNav(const QString& url);

// The page files beside the program, by the ids the page code uses; empty for an unknown id.
QString StartPageFileName(int pageId);
