// The desktop's ties of the thirteen archive types (common/records/archive_type_table.h) to ParvelDesk:
// the check at every start that the desktop still ties their extensions to the program, the
// re-registration, and the first run's shell-menu defaults. The desktop's files sit behind
// AssociationBackend, so the decisions are tested without them.
#pragma once

#include <functional>
#include <string>

#include "common/records/archive_type_table.h"
#include "platform/registry/registry_store.h"

struct COptionsValues;

constexpr const char* kDeskFileType = "ParvelDeskFileType";
constexpr const char* kOpenWithText = "Open with Parvel Quendar v10";

class AssociationBackend {
 public:
  virtual ~AssociationBackend() = default;
  // The file type that opens the extension by default; empty when none does.
  virtual std::string AssociatedFileType(const std::string& extension) = 0;
  virtual void AssociateExtension(const std::string& extension, const std::string& contentType) = 0;
  virtual void RegisterFileType(const std::string& openText, const std::string& program, int iconIndex) = 0;
  // Tells the desktop that its file types changed.
  virtual void NotifyChanged() = 0;
};

// The freedesktop files below the user's XDG folders (platform/shell).
class DesktopAssociationBackend : public AssociationBackend {
 public:
  std::string AssociatedFileType(const std::string& extension) override;
  void AssociateExtension(const std::string& extension, const std::string& contentType) override;
  void RegisterFileType(const std::string& openText, const std::string& program, int iconIndex) override;
  void NotifyChanged() override;
};

class CFileAssociations {
 public:
  CFileAssociations(AssociationBackend& backend, std::string programPath)
      : backend_(backend), program_(std::move(programPath)) {}

  // True when any extension is not tied to the program's file type (compared ignoring letter case).
  bool AreAssociationsMissing();
  // An icon index of 0 takes the current toolbar skin row. Always 1.
  int RegisterAssociations(int iconIndex, int currentToolbarId);

  // The start's check: on the first run the associations are taken without asking and the shell-menu
  // defaults go into the options (so the save at exit keeps them); later, ask() (IDOK = 1 for Yes)
  // decides. Always 0.
  int CheckFirstRun(bool firstRun, COptionsValues& options, const std::function<int()>& ask);

  bool AssociationsMissing() const { return missing_; }

 private:
  AssociationBackend& backend_;
  std::string program_;
  bool missing_ = false;
};

// The first run's shell-menu values: menus on, not cascaded, with icons, both add entries.
void ApplyFirstRunShellMenuDefaults(COptionsValues& options);
// Writes those five values into the settings at once, for the file-manager menu that reads them there
// while this program runs. False when they cannot be written.
bool WriteShellMenuValues(const COptionsValues& options, registry::Store store = {});
