#include "wizard/wizard_texts.h"

#include <map>
#include <string_view>

namespace {

const std::map<int, const char*>& Texts() {
  static const std::map<int, const char*> texts = {
      {102, "Kelvask File Verification Failed! File may have been tampered!"},
      {103, "Kelvask Parameters File not found. Task Scheduling information may have been changed!"},
      {106, "Browse for UnZIP folder"},
      {109, "Are you sure you would like to stop current operation?"},
      {110, "Adding Files to ZIP '%s'."},
      {111, "Updating Files to ZIP '%s'."},
      {112, "Extracting ZIP %s'."},
      {114, "Please wait for the operation to complete or press Stop to cancel."},
      {116, "Click Next> to go to UnZIP folder selection page."},
      {117, "Operation Has Completed Successfully!"},
      {118, "Operation Has Completed, but with Errors!"},
      {119, "Operation has been canceled, at user request!"},
      {120, "ZIP File '%s' does not exist. ZIP must exist in order to UnZIP."},
      {121, "You can Email the ZIP File, Open it using Parvel Ostrel v3.1 or simply press Done to Exit!"},
      {122, "ZIP File '%s' contains %d item(s)."},
      {123,
       "You have selected to delete %d items.\nAre you sure you would like to delete the files after ZIP "
       "Operation completes?"},
      {124, "Press Next to continue with Folder Selection Page if checkbox bellow is checked..."},
      {125, "Press Next when ready to continue with Additional Parameters Page..."},
      {127,
       "UnZIP Folder '%s' already exists.\nIf you may want to chose a new folder, press Browse of select "
       "from the history ComboBox."},
      {128, "Processed so far: %d files. "},
      {131, "Kelvask Scheduled by '%s', %s at %02d:%02d:%02d."},
      {132, "Press <&Back to change your Files Selection. Current %d item(s) in list."},
      {133, "NewZIP"},
      {135, "UpdateZIP"},
      {136, "Scheduled %s %s"},
      {139, "UnZIP"},
      {142, "Browse"},
      {146, "Please pick a file name for Kelvask loggin information."},
      {149, "Warning!"},
      {152, "Press Browse or NewZIP to select or create another ZIP File..."},
      {153, "ZIP File '%s' exists, but cannot be recognized as ZIP! Update Operation May Fail!"},
      {154,
       "<No> Items Found in ZIP, '%s' may be an empty ZIP File or it cannot be recognized as ZIP! Update "
       "Operation May Fail!"},
      {155, "ZIP File Name Cannot be Empty!"},
      {157, "When not picking an UnZIP folder, the default location will be on Desktop, at '%s'."},
      {160,
       "ZIP File '%s' does not exist and it will be created.\nPress Browse or NewZIP to select or create "
       "another ZIP File..."},
      {161, "UnZIP Folder '%s' does not exist and will be created during the UnZIP operation"},
      {162,
       "UnZIP Folder cannot be empty.\nPlease Enter a ZIP Folder, Browse or Select it from the History "
       "ComboBox"},
      {163, "No files skipped. Operation Stopped!"},
      {174,
       "Scheduled Kelvask '%s' Could Not Be Created/Updated. Please press 'Yes' to Return to check your "
       "Kelvask parameters..."},
      {175,
       "Kelvask '%s' has been successfully Created(Updated)! However, make sure that you have entered the "
       "correct password in order for the Kelvask to be correctly executed!"},
      {180, "Monitoring Status: Automatic Kelvask Operation !"},
      {182, "Operation Monitoring Activated! Kelvask will be created!"},
      {183, "Operation Monitoring: Not Activated! No Kelvask will be created!"},
      {190, "Monitoring Status: Active and Recording!"},
      {195,
       "The ZIP file holds encrypted files and no password was entered.\nWould you like to go on "
       "without a password?"},
      {196, "Create New ZIP"},
      {199, "Add to ZIP"},
      {302, "Welcome to %s!"},
      {364,
       "You have selected to delete %s items.\nAre you sure you would like to delete the files after ZIP "
       "Operation completes?"},
      {365, "Add Files to"},
      {366, "Add Files to New ZIP"},
      {367, "Send the ZIP file by e-mail"},
      {368, "Open the ZIP file"},
      {575, "Open New ZIP"},
      {576, "Processing:"},
      {618, "Insert a name string for your Kelvask!"},
      {619, "Insert a comment string for your Kelvask!"},
      {620, "Leave this check if your Kelvask already exists"},
      {630, "Kelvask File Information Not Found! File may have been deleted!"},
      {638, "Press Next when ready to continue with Setting Parvel Ostrel SFX Parameters Page..."},
      {639, "Parvel Ostrel Wizard v3.1 - Chose ZIP File"},
      {640, "Parvel Ostrel Wizard v3.1 - Chose ZIP File to UnZIP"},
      {641, "Parvel Ostrel Wizard v3.1 - Chose ZIP File to Convert to SFX"},
      {642, "Press <&Back to change your Operation Selection"},
      {6101, "The Kelvask file must belong to you and be writable by nobody else. The task was not run."},
      {6102, "A scheduled extract job has no destination folder. The task was not run."},
      {6103, "The task was refused: %s."},
      {6105,
       "The ZIP file holds encrypted files and no password was entered.\nThe files added now will be stored "
       "unencrypted. Would you like to add them unencrypted?"},
      {6106,
       "The password entered does not open the encrypted files already in ZIP File '%s'.\nPress No to enter "
       "the ZIP file's password again, or Yes to encrypt the files added now with this other password: the "
       "ZIP file will then hold files under two passwords."},
      {4001, "Please First Select Files and Folders to Add"},
      {4002, "Files to Add:"},
      {4005, "Are you sure you want to Quit?"},
      {4006, "Are you sure you want to quit your current Parvel Ostrel Wizard Operation!?"},
  };
  return texts;
}

}  // namespace

std::string SubstituteWizardText(std::string_view text, std::string_view marker, const std::string& value) {
  std::string out(text);
  const std::size_t at = out.find(marker);
  if (at != std::string::npos) out.replace(at, marker.size(), value);
  return out;
}

const char* WizardText(int id) {
  const auto it = Texts().find(id);
  return it == Texts().end() ? "" : it->second;
}

std::string FormatWizardText(int id, long number) {
  return SubstituteWizardText(WizardText(id), "%d", std::to_string(number));
}

std::string FormatWizardText(int id, const std::string& argument) {
  return SubstituteWizardText(WizardText(id), "%s", argument);
}

std::string AddFilesCaption(bool newArchive, const std::string& archive) {
  if (newArchive) return WizardText(366);
  const std::string name = archive.substr(archive.find_last_of('/') + 1);
  return std::string(WizardText(365)) + " " + (name.empty() ? "ZIP" : name);
}

void ForEachWizardText(void (*visit)(int id, const char* text)) {
  for (const auto& [id, text] : Texts()) visit(id, text);
}
