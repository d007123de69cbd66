// The engine library and the install record of ParvelDesk: where the program lives ("InstallationFolder",
// read by the file-manager menu, and "CurrentVersion" in the program's key), the binding of
// libParvelEngine.so from the program's own folder, and the check that the outside libraries the engine
// reads RAR and LHA archives through came with it.
#pragma once

#include <string>
#include <vector>

#include "common/engine/engine_loader.h"
#include "platform/registry/registry_store.h"

// The outside libraries, by the start of their file names (any version counts).
std::vector<std::string> EngineHelperLibraries();

class CEngineInstall {
 public:
  // programPath: the absolute path of the running program; the engine is looked for beside it.
  explicit CEngineInstall(std::string programPath, registry::Store store = {});

  // The program's folder with its trailing "/".
  std::string ProgramFolder() const;

  // "CurrentVersion" := "v10", "InstallationFolder" := the program folder; always 1 (nothing is written
  // when the key cannot be made).
  int WriteInstallInfo();
  // 1 when the engine interface is bound, and then libarchive is bound too (the engine would bind it at
  // its first tar or RAR read). The export, object and interface failures have asked for the "Fatal
  // Error." box through *fatalBox; a missing library asks for none.
  int LoadEngine(bool* fatalBox);
  // 1 when every helper library is loaded in this process (the engine brought them in with it, or
  // LoadEngine bound them).
  int CheckHelperLibraries(const std::vector<std::string>& helpers = EngineHelperLibraries()) const;

  const EngineBinding& Binding() const { return binding_; }
  IArchiveEngine* Engine() const { return binding_.engine; }

 private:
  std::string program_path_;
  registry::Store store_;
  EngineBinding binding_;
};
