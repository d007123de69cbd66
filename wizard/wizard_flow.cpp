/*
 * Works out each move from a page number and a PageState passed in, keeping nothing between calls.
 * Stay means that there is no move, either because the page leads nowhere or because something it
 * needs is missing.
 */
#include "wizard/wizard_flow.h"

#include "wizard/job_record.h"

using namespace WizardPage;

int NextPage(int page, const PageState& s) {
  switch (page) {
    case Welcome:
      if (s.operation == WizardOperation::Scheduled) return Stay;
      return s.operation == WizardOperation::NewZip || s.operation == WizardOperation::UpdateZip
                 ? (s.filesChosen ? PickZip : Stay)
                 : PickZip;
    case PickZip:
      switch (s.operation) {
        case WizardOperation::NewZip:
        case WizardOperation::UpdateZip:
          return s.nameValid ? ExtraParameters : Stay;
        case WizardOperation::Extract:
          if (!s.nameValid) return Stay;
          // With pickFolder off, a valid archive name leads straight from 150 to 301, past the
          // folder page.
          return s.pickFolder ? PickUnZipFolder : Progress;
        case WizardOperation::MakeSfx:
          return SfxParameters;
        default:
          return Stay;
      }
    case PickUnZipFolder:
    case ExtraParameters:
    case SfxParameters:
      return Progress;
    default:
      return Stay;
  }
}

// Progress has no way back, so a job's page cannot be left for the choices behind it.
int BackPage(int page) {
  switch (page) {
    case PickZip:
      return Welcome;
    case PickUnZipFolder:
    case ExtraParameters:
    case SfxParameters:
      return PickZip;
    default:
      return Stay;
  }
}

int ActivationButtons(int page, const PageState& s) {
  using namespace SheetButtons;
  switch (page) {
    case Welcome:
      return Next;
    case PickZip:
    case PickUnZipFolder:
      return s.nameValid ? Back | Next : Back;
    case ExtraParameters:
    case SfxParameters:
      return s.monitoring ? Back | Next : Back | Finish;
    case Progress:
      return Finish;
    default:
      return 0;
  }
}

// The first test must come first: Finish while monitoring would otherwise proceed. With deletion
// on, Next while monitoring asks by WarningBox, and Finish with monitoring off asks by MessageBox.
FinishStep ExtraParametersStep(bool monitoring, bool deleteAfterZip, bool viaFinish) {
  if (viaFinish && monitoring) return {DeleteQuestion::None, false};
  if (!deleteAfterZip) return {DeleteQuestion::None, true};
  if (viaFinish) return {DeleteQuestion::MessageBox, true};
  return {monitoring ? DeleteQuestion::WarningBox : DeleteQuestion::None, true};
}
