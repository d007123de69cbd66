/*
 * Turns a link address into a command value and a page id into a file name. Neither function
 * touches a widget or keeps state, so the view can ask before it decides whether to leave the
 * page.
 */
#include "desk/shell/panes/start_page_rules.h"

StartNavCommand ParseStartNav(const QString& url) {
  StartNavCommand command;
  // The prefix is matched as written, before the word is lower-cased, so "NAV:help" is an ordinary
  // address.
  if (!url.startsWith(QLatin1String("nav:")) || url.size() <= 4) return command;
  const QString word = url.mid(4).toLower();
  if (word.startsWith(QLatin1String("open_zip"))) {
    command.kind = StartNavKind::kOpenZip;
    bool number = false;
    const int index = word.mid(9).toInt(&number);
    // A number counts only after a colon at position 8: "open_zip:2" gives 2, while "open_zip12"
    // and "open_zip:-1" keep the index at -1.
    if (word.size() > 9 && word.at(8) == QLatin1Char(':') && number && index >= 0) command.recentIndex = index;
  } else if (word == QLatin1String("how_to")) {
    command.kind = StartNavKind::kHowTo;
  } else if (word.startsWith(QLatin1String("newarchivedlg"))) {
    command.kind = StartNavKind::kNewArchive;
  } else if (word == QLatin1String("new_zip")) {
    command.kind = StartNavKind::kNewZip;
  } else if (word == QLatin1String("help")) {
    command.kind = StartNavKind::kHelp;
  } else {
    command.kind = StartNavKind::kUnknown;
  }
  return command;
}

QString StartPageFileName(int pageId) {
  switch (pageId) {
    case 222:
      return QStringLiteral("StartPage.html");
    case 514:
      return QStringLiteral("StartPageHowTo.html");
    default:
      return QString();
  }
}
