// ParvelSfxStub: the program at the head of every self-extracting file. It extracts the archive
// appended to its own file.
#include <FL/Fl.H>

#include "sfxstub/sfx_dialogs.h"
#include "sfxstub/sfx_extract.h"
#include "sfxstub/sfx_skin.h"

int main() {
  ApplySfxSkin();
  SetSfxWindowIcons();
  CSfxStubDlg dialog("/proc/self/exe");
  dialog.Run();
  return SfxExitStatus(dialog.LastResult());
}
