/*
 * Shows a job's question as a modal warning box and reduces the answer to a bool, which is true
 * just when the box ends with IDOK.
 */
#include "desk/archive/window/archive_command_support.h"

#include "common/ui/dialogs/warn_message_box.h"

namespace archive_commands {

bool AskBox(QWidget* parent, const archive_jobs::BoxQuestion& request) {
  CWarnMessageBoxOnOff box(request.headline, request.message, QString::fromLatin1(request.valueName), parent,
                           request.argument, request.number, request.switchOff == archive_jobs::BoxSwitch::Always,
                           request.buttons == archive_jobs::BoxButtons::Ok ? 1 : 0);
  box.SetIconKind(static_cast<int>(request.icon));
  // Detail and reason are optional and are set only when the question carries them.
  if (request.detail) box.SetDetailText(request.detail, request.detailArgument);
  if (request.reason) box.SetReasonText(request.reason);
  return box.DoModal() == IDOK;
}

}  // namespace archive_commands
