#include "desk/archive/window/archive_command_support.h"

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/window/main_frame_services.h"

namespace archive_commands {

void ShowStatus(IMainFrameServices* main, int textId, const QString& argument) {
  if (!main) return;
  QString text = CStringTable::Load(textId);
  text.replace(QStringLiteral("%s"), argument);
  main->ShowStatusText(text);
}

bool AskBox(QWidget* parent, const archive_jobs::BoxQuestion& request) {
  CWarnMessageBoxOnOff box(request.headline, request.message, QString::fromLatin1(request.valueName), parent,
                           request.argument, request.number, request.locked, request.okOnly ? 1 : 0);
  box.SetIconKind(request.iconKind);
  if (request.detail) box.SetDetailText(request.detail, request.detailArgument);
  if (request.reason) box.SetReasonText(request.reason);
  return box.DoModal() == IDOK;
}

}  // namespace archive_commands
