/*
 * Gives the archive commands their status texts, boxes and shared stores. Texts and options go
 * through the main frame: without one a status text is dropped and Options() returns null, which
 * callers must test. ShowFailure builds a request from a result code and sends it through AskBox,
 * ignoring the answer.
 */
#include "desk/archive/archive_command_support.h"

#include "common/pending_deletion_list.h"
#include "common/ui/string_table.h"
#include "common/ui/warn_message_box.h"
#include "desk/archive/archive_command_rules.h"
#include "desk/archive/archive_texts.h"
#include "desk/archive/main_frame_services.h"
#include "desk/archive/operation_progress_adapter.h"

namespace archive_commands {

void ShowStatus(int textId, const QString& argument) {
  IMainFrameServices* main = MainFrameServices();
  if (!main) return;
  QString text = CStringTable::Load(textId);
  text.replace(QStringLiteral("%s"), argument);
  main->ShowStatusText(text);
}

void ShowStatusNumber(int textId, long long number) {
  if (IMainFrameServices* main = MainFrameServices())
    main->ShowStatusText(CStringTable::Load(textId).replace(QStringLiteral("%d"), QString::number(number)));
}

bool AskBox(QWidget* parent, const BoxRequest& request) {
  CWarnMessageBoxOnOff box(request.headline, request.message, QString::fromLatin1(request.valueName), parent,
                           request.argument, request.number, request.locked, request.okOnly ? 1 : 0);
  box.SetIconKind(request.iconKind);
  if (request.detail) box.SetDetailText(request.detail, request.detailArgument);
  if (request.reason) box.SetReasonText(request.reason);
  return box.DoModal() == IDOK;
}

// yesNo fills locked and its opposite fills okOnly, so false gives a box with OK alone.
void ShowFailure(QWidget* parent, const char* valueName, int result, bool yesNo) {
  AskBox(parent, {archive_text::WarningCaption, archive_text::FollowingError, valueName,
                  FailureText(result, OperationMemberFailures()), yesNo, !yesNo, 2});
}

COptionsStore* Options() {
  IMainFrameServices* main = MainFrameServices();
  return main ? main->Options() : nullptr;
}

// Made on the first call and shared from then on; temporary extraction folders are registered
// here.
CPendingDeletionList& PendingDeletions() {
  static CPendingDeletionList list;
  return list;
}

}  // namespace archive_commands
