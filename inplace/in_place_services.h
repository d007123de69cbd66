// What ParvelInPlace's dialogs ask of their application, which gives itself to each dialog it makes:
// the help file, the file dialogs' owner, and the busy window through which the runner's reports and
// questions pass around each archive operation.
#pragma once

#include <string>

#include "common/records/member_failure_notes.h"
#include "common/records/operation_callback.h"

class IFileDialogApplication;

class IInPlaceServices {
 public:
  virtual ~IInPlaceServices() = default;

  // The suite's help file, which the dialogs' Help opens.
  virtual const std::string& HelpFile() const = 0;
  // The owner and recent-file list of the file dialogs.
  virtual IFileDialogApplication& FileDialogs() = 0;

  // The busy window of one runner call; a second show while one exists reuses it.
  virtual void ShowBusyWindow() = 0;
  virtual void HideBusyWindow() = 0;
  // The callback to hand the runner: every report goes to the busy window; without one it is answered
  // with 0 and the answer 0.
  virtual OperationCallback KitProgress() const = 0;
  // The kit's notes about the members the last runner call failed on.
  virtual const MemberFailureNotes& MemberFailures() const = 0;
  // Asks for the password of an encrypted archive; false when the user declined.
  virtual bool AskPassword(std::string* password) = 0;
};
