// What the start-up dialog decides without widgets: which choice a stored action shows, whether the
// dialog answers at once on a remembered choice, and what the start does for the chosen action.
#pragma once

namespace start_up_action {
enum : int {
  NewArchive = 16,
  OpenArchive = 18,
  OpenFavorite = 19,
  StartWizard = 20,
  NoAction = 21,
};
}  // namespace start_up_action

// The action a stored value stands for: any value but the four real choices takes no action.
int EffectiveStartUpAction(int storedAction);
// At the program's start (mode 0) a remembered choice (always flag 1) is taken without showing the dialog.
bool StartUpAnswersAtOnce(int mode, int alwaysFlag);

// What the start does after the dialog's OK.
class StartUpActions {
 public:
  virtual ~StartUpActions() = default;
  virtual void NewArchive() = 0;
  virtual void OpenArchiveWithDialog() = 0;
  virtual void ShowFavorites() = 0;
  // True when the wizard started.
  virtual bool LaunchWizard() = 0;
  virtual void RestorePlacementAndShow() = 0;
};
void RunStartUpAction(int storedAction, StartUpActions& actions);
