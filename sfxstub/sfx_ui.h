// What the extraction run and its callback ask of the stub's dialog; tests give a scripted one.
#pragma once

#include <string>
#include <vector>

class SfxStubUi {
 public:
  virtual ~SfxStubUi() = default;
  // Status line and progress bar; keeps the window alive.
  virtual void ShowProgress(const std::string& text, int position, int range) = 0;
  // 1 Yes, 2 No, 3 All, 4 Cancel.
  virtual int AskOverwrite(const std::string& path) = 0;
  // False when the prompt was cancelled. again: the password typed last did not open this member.
  virtual bool AskPassword(std::string& password, bool again) = 0;
  // True when the user asked for the run to stop since the last entry.
  virtual bool CancelRequested() = 0;
  // "Are you sure ...?": true for Yes.
  virtual bool ConfirmCancel() = 0;
  // The archive cannot be opened; reason says why.
  virtual void ShowOpenFailure(const std::string& reason) = 0;
  // A read of the archive's data failed (code as the storage layer gives it, the archive's path); shown
  // once per run, the run goes on.
  virtual void ShowZipError(int code, const std::string& path) = 0;
  // Members that could not be extracted, each as "name: reason", and the note on the symbolic links
  // that were not made (empty when there were none); shown once after the run.
  virtual void ShowFailures(const std::vector<std::string>& failures, const std::string& linksNote) = 0;
};
