// What the archive window's commands share: status texts by id, the warning boxes they ask, and the
// process's list of temporary folders that go away at exit.
#pragma once

#include <QString>

class COptionsStore;
class CPendingDeletionList;
class QWidget;

namespace archive_commands {

// A text of the program's table with its "%s" (or "%d") filled, on the main frame's status bar.
void ShowStatus(int textId, const QString& argument = QString());
void ShowStatusNumber(int textId, long long number);

struct BoxRequest {
  int headline;
  int message;
  const char* valueName;
  QString argument;
  bool locked = true;
  bool okOnly = false;
  int iconKind = 0;
  int detail = 0;
  QString detailArgument = {};
  int reason = 0;
  int number = -1;
};
// True for Yes or OK (also when the user switched the box off).
bool AskBox(QWidget* parent, const BoxRequest& request);
// The "FollowingErrorOccured" or "ExtractionError" box for a failed operation's result.
void ShowFailure(QWidget* parent, const char* valueName, int result, bool yesNo);

// The main frame's options store, or null without a main frame.
COptionsStore* Options();

// Folders made for one command (views, temporary extractions) and removed when the program ends.
CPendingDeletionList& PendingDeletions();

}  // namespace archive_commands
