// What the archive window's commands share on the window's side: status texts by id and the warning
// boxes of the jobs' questions.
#pragma once

#include <QString>

#include "desk/archive/jobs/archive_job_host.h"

class IMainFrameServices;
class QWidget;

namespace archive_commands {

// A text of the program's table with its "%s" filled, on the main frame's status bar (none without one).
void ShowStatus(IMainFrameServices* frame, int textId, const QString& argument = QString());

// True for Yes or OK (also when the user switched the box off).
bool AskBox(QWidget* parent, const archive_jobs::BoxQuestion& request);

}  // namespace archive_commands
