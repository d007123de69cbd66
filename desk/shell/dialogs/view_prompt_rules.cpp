/*
 * Maps the stored mode to a valid starting mode and copies a confirmed choice into the options.
 */
#include "desk/shell/dialogs/view_prompt_rules.h"

#include "common/settings/options_store.h"

namespace view_prompt {

int InitialMode(int storedMode, bool hasViewer) {
  if (!hasViewer) return kOtherApplication;
  // Any stored value but 256 counts as the associated viewer, so 0 gives 257.
  return storedMode == kOtherApplication ? kOtherApplication : kAssociatedViewer;
}

void StoreChoice(COptionsValues& options, int mode, const QString& otherApplication, bool promptNextTime) {
  options.OpenViewFileMode = mode;
  options.LastFileViewAssociatedProgram = otherApplication.toStdString();
  options.PromptOnViewCommand = promptNextTime ? 1 : 0;
}

}  // namespace view_prompt
