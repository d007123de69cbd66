// ParvelSfxStub: the program at the head of every self-extracting file. It extracts the archive
// appended to its own file.
#include <FL/Fl.H>

#include "common/utility/utility_kit_paths.h"
#include "sfxstub/sfx_dialogs.h"
#include "sfxstub/sfx_extract.h"
#include "sfxstub/sfx_skin.h"

int main() {
  ApplySfxSkin();
  SetSfxWindowIcons();
  // The prompts name the file the person started; the kernel's link serves only where that name is
  // gone (the file was moved or deleted while it runs).
  const std::string self = CUtilityKit::GetModulePath(nullptr);
  CSfxStubDlg dialog(self.empty() ? "/proc/self/exe" : self);
  dialog.Run();
  return SfxExitStatus(dialog.LastResult());
}
