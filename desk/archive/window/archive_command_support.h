// The warning boxes that answer the archive window's jobs' questions.
#pragma once

#include "desk/archive/jobs/archive_job_host.h"

class QWidget;

namespace archive_commands {

// True for Yes or OK (also when the user switched the box off).
bool AskBox(QWidget* parent, const archive_jobs::BoxQuestion& request);

}  // namespace archive_commands
