// The stub's dialogs on FLTK: the extraction dialog, the About box and the two prompts.
#pragma once

#include <FL/Fl_Box.H>

#include <string>
#include <vector>

#include "sfxstub/sfx_ui.h"

class Fl_Button;
class Fl_Check_Button;
class Fl_Double_Window;
class Fl_Input;
class Fl_Progress;
class Fl_Widget;
class Fl_Window;

// The suite's logo, an archive box with a zip down its front, drawn to the widget's size over the
// window's own background: the icon of the prompts and of the About box.
class SfxLogo : public Fl_Box {
 public:
  SfxLogo(int x, int y, int w, int h);

 protected:
  void draw() override;
};

// The logo as RGBA pixels (row by row) of a square of side pixels, transparent around its shapes.
std::vector<unsigned char> SfxLogoPixels(int side);
// Gives every window of the stub the logo as its icon for the window manager (_NET_WM_ICON), in the
// sizes window lists and task bars ask for.
void SetSfxWindowIcons();

// Shows a window modally and returns when it is hidden.
void RunModal(Fl_Window& window);

// The overwrite question: 1 Yes, 2 No, 3 All, 4 Cancel (also Escape and the close box).
int AskUserOverwrite(const std::string& path);
// The password prompt for the self-extractor of that file; false for Cancel. The field takes at most
// kSfxPasswordMaxLength characters. again: say that the password typed last was wrong.
bool AskUserPassword(std::string& password, const std::string& file = std::string(), bool again = false);
// "Are you sure ...?" with Yes and No; true for Yes.
bool ConfirmSfxCancel();
void ShowSfxAboutBox();
// The folder chooser, opened on start (or the nearest folder above it that exists); empty for Cancel.
std::string ChooseSfxFolder(const std::string& start);

class CSfxStubDlg : public SfxStubUi {
 public:
  // archivePath: the file whose appended archive is extracted (the stub's own file).
  explicit CSfxStubDlg(std::string archivePath);
  ~CSfxStubDlg() override;
  CSfxStubDlg(const CSfxStubDlg&) = delete;
  CSfxStubDlg& operator=(const CSfxStubDlg&) = delete;

  // Shows the dialog and returns when it has closed.
  void Run();

  Fl_Double_Window& Window() { return *window_; }
  const std::string& Destination() const { return destination_; }
  int LastResult() const { return lastResult_; }

  void OnBrowse();
  void OnUnzip();
  void OnCancel();

  // SfxStubUi
  void ShowProgress(const std::string& text, int position, int range) override;
  int AskOverwrite(const std::string& path) override { return AskUserOverwrite(path); }
  bool AskPassword(std::string& password, bool again) override {
    return AskUserPassword(password, archivePath_, again);
  }
  bool CancelRequested() override;
  bool ConfirmCancel() override { return ConfirmSfxCancel(); }
  void ShowOpenFailure(const std::string& reason) override;
  void ShowFailures(const std::vector<std::string>& failures, const std::string& linksNote) override;
  void ShowZipError(int code, const std::string& path) override;

 private:
  void SetRunning(bool running);

  std::string archivePath_;
  std::string destination_;
  bool running_ = false;
  bool cancelRequested_ = false;
  int lastResult_ = -1;

  Fl_Double_Window* window_ = nullptr;  // owns every widget below
  Fl_Input* destinationEdit_ = nullptr;
  Fl_Button* browseButton_ = nullptr;
  Fl_Button* unzipButton_ = nullptr;
  Fl_Button* aboutButton_ = nullptr;
  Fl_Check_Button* recreateFolders_ = nullptr;
  Fl_Check_Button* overwriteFiles_ = nullptr;
  Fl_Progress* progress_ = nullptr;
  Fl_Box* status_ = nullptr;
};

// Waits the given time while the windows stay alive.
void SfxWait(double seconds);
