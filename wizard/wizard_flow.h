// How the wizard moves between its pages and which sheet buttons each page shows: the decisions of
// the pages' Back, Next and Finish, apart from the widgets.
#pragma once

// The pages, by their dialog template numbers; the sheet holds them in this order.
namespace WizardPage {
inline constexpr int Welcome = 134;
inline constexpr int PickZip = 150;
inline constexpr int PickUnZipFolder = 140;
inline constexpr int ExtraParameters = 147;
inline constexpr int SfxParameters = 643;
inline constexpr int Progress = 301;
inline constexpr int Scheduler = 363;
inline constexpr int Stay = -1;
}  // namespace WizardPage

// Flags of the sheet buttons: Back enabled, Next enabled, Next in finish mode (reads "Finish").
namespace SheetButtons {
inline constexpr int Back = 1;
inline constexpr int Next = 2;
inline constexpr int Finish = 4;
}  // namespace SheetButtons

struct PageState {
  int operation = -1;
  bool nameValid = false;    // the pick-ZIP page's name, or the pick-folder page's text
  bool pickFolder = true;    // "Continue with Picking an UnZip Folder"
  bool monitoring = false;   // the job is to become a scheduled task
  bool filesChosen = false;  // the welcome page's file choice (new and update jobs) ended with OK
};

// The page Next leads to from the page, or WizardPage::Stay.
int NextPage(int page, const PageState& state);
int BackPage(int page);
// The buttons a page shows when it becomes active.
int ActivationButtons(int page, const PageState& state);

// What the extra-parameters page asks before it starts the job.
enum class DeleteQuestion { None, WarningBox, MessageBox };
struct FinishStep {
  DeleteQuestion question = DeleteQuestion::None;
  bool proceeds = false;  // to the progress page (after a Yes when there is a question)
};
// viaFinish: the Finish button (shown while monitoring is off) rather than Next.
FinishStep ExtraParametersStep(bool monitoring, bool deleteAfterZip, bool viaFinish);
