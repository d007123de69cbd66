/*
 * Maps a stored number to one of the known start-up actions and calls the matching method of
 * StartUpActions.
 */
#include "desk/shell/start/start_up_rules.h"

int EffectiveStartUpAction(int storedAction) {
  switch (storedAction) {
    case start_up_action::NewArchive:
    case start_up_action::OpenArchive:
    case start_up_action::OpenFavorite:
    case start_up_action::StartWizard:
      return storedAction;
    // 17 lies between the real choices but is none of them, so it ends here like 0 or -1.
    default:
      return start_up_action::NoAction;
  }
}

bool StartUpAnswersAtOnce(int mode, int alwaysFlag) { return mode == 0 && alwaysFlag == 1; }

void RunStartUpAction(int storedAction, StartUpActions& actions) {
  switch (EffectiveStartUpAction(storedAction)) {
    case start_up_action::NewArchive:
      actions.NewArchive();
      break;
    case start_up_action::OpenArchive:
      actions.OpenArchiveWithDialog();
      break;
    case start_up_action::OpenFavorite:
      actions.ShowFavorites();
      break;
    case start_up_action::StartWizard:
      // A wizard that did not start leaves the window as it is.
      if (actions.LaunchWizard()) actions.RestorePlacementAndShow();
      break;
    default:
      break;
  }
}
