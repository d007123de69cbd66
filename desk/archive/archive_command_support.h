// What the archive window's commands share on the window's side: status texts by id, the warning
// boxes of the jobs' questions, and the main frame's options store.
#pragma once

#include <QString>

#include "desk/archive/archive_job_host.h"

class COptionsStore;
class QWidget;

namespace archive_commands {

// A text of the program's table with its "%s" filled, on the main frame's status bar.
void ShowStatus(int textId, const QString& argument = QString());

// True for Yes or OK (also when the user switched the box off).
bool AskBox(QWidget* parent, const archive_jobs::BoxQuestion& request);

// The main frame's options store, or null without a main frame.
COptionsStore* Options();

}  // namespace archive_commands
