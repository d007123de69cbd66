/*
 * Builds the self-extractor's windows with FLTK: the main dialog, its questions and messages, the
 * folder chooser and the logo. Layouts are given in dialog units, and each new widget joins the
 * group open at that moment, so a window has to be constructed before its contents. UnZIP resolves
 * the typed folder, calls ExtractSfxArchive with the dialog as user data, and closes the window
 * when that returns. Meanwhile ShowProgress lets FLTK handle events. A cancel during the run only
 * sets a flag, which CancelRequested hands over once.
 */
#include "sfxstub/sfx_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <filesystem>

#include "common/utility/maker_links.h"
#include "sfxstub/sfx_callback.h"
#include "sfxstub/sfx_destination.h"
#include "sfxstub/sfx_engine_event.h"
#include "sfxstub/sfx_extract.h"
#include "sfxstub/sfx_texts.h"

namespace {

// The size at which FLTK's sans font fits the boxes laid out for the 8-point dialog font.
constexpr int kLabelSize = 10;

// Dialog units of the 8-point dialog font to pixels.
int X(int units) { return units * 3 / 2; }
// Both conversions drop the remainder: the main window of 319 by 182 units becomes 478 by 295
// pixels.
int Y(int units) { return units * 13 / 8; }

// Takes its position and size in dialog units. FLTK keeps the label's pointer and not a copy, so
// the text must outlive the widget, as literals and constants do; FitLabel is the way for a text
// built at run time.
template <typename Widget>
Widget* Make(int x, int y, int w, int h, const char* label = nullptr) {
  auto* widget = new Widget(X(x), Y(y), X(w), Y(h), label);  // owned by the current group
  widget->labelsize(kLabelSize);
  return widget;
}

Fl_Box* Label(int x, int y, int w, int h, const char* text, Fl_Align align = FL_ALIGN_LEFT) {
  Fl_Box* box = Make<Fl_Box>(x, y, w, h, text);
  // Without the inside flag FLTK would draw the text beside the box.
  box->align(align | FL_ALIGN_INSIDE);
  return box;
}

// A check box drawn as a square whatever the skin's scheme (some draw unticked ones round).
class SfxCheckBox : public Fl_Check_Button {
 public:
  // Nothing stands to the right of a check box: it grows to its label's width where the font needs it.
  SfxCheckBox(int x, int y, int w, int h, const char* label) : Fl_Check_Button(x, y, w, h, label) {
    labelsize(kLabelSize);
    // fl_measure uses the current font, so the label's own font has to be set first.
    fl_font(labelfont(), labelsize());
    int width = 0, height = 0;
    fl_measure(label, width, height, 0);
    // The 17 pixels added at label size 10 are what draw puts before the text: 2 of margin, a
    // square of 12 and a gap of 3. The box never gets narrower than asked for.
    size(std::max(w, width + labelsize() + 7), h);
  }

 protected:
  void draw() override {
    draw_box(box(), color());
    // The square is 12 pixels at label size 10, or less where the box is lower than that.
    const int side = std::min(h(), labelsize() + 2);
    const int left = x() + 2;
    const int top = y() + (h() - side) / 2;
    fl_draw_box(FL_BORDER_BOX, left, top, side, side, active_r() ? FL_BACKGROUND2_COLOR : FL_BACKGROUND_COLOR);
    if (value()) {
      fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
      fl_line_style(FL_SOLID, 2);
      fl_line(left + 3, top + side / 2, left + side / 2 - 1, top + side - 4, left + side - 3, top + 3);
      // The line style stays in force for whatever is drawn next, so it is set back.
      fl_line_style(0);
    }
    draw_label(left + side + 3, y(), w() - side - 5, h());
    if (Fl::focus() == this) draw_focus();
  }
};

// The label of a box shortened from the left with "..." until it fits inside the box; a path keeps
// its end, the file name. Counts whole UTF-8 characters.
void FitLabel(Fl_Widget* box, const std::string& text) {
  // fl_width measures in the current font, which must be the one the label is drawn with.
  fl_font(box->labelfont(), box->labelsize());
  const double room = box->w() - 4;
  std::size_t start = 0;
  std::string shown = text;
  while (start < text.size() && fl_width(shown.c_str()) > room) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them moves the cut to the
    // start of the next character, so none is split.
    do {
      ++start;
    } while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
    shown = "..." + text.substr(start);
  }
  // The text is a local string, so the widget needs a copy of its own.
  box->copy_label(shown.c_str());
}

Fl_Group* GroupBox(int x, int y, int w, int h, const char* text) {
  Fl_Group* group = Make<Fl_Group>(x, y, w, h, text);
  group->box(FL_ENGRAVED_FRAME);
  group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  // Closed at once, so the widgets made afterwards belong to the window. The group is only a frame
  // and a caption, and what appears to be inside it is not its child.
  group->end();
  return group;
}

// A modal question window whose buttons each store an answer and close it.
class ChoiceWindow {
 public:
  // The window's constructor opens it as the current group, so the widgets made between here and
  // Run become its children and are deleted with it.
  ChoiceWindow(int w, int h, const char* caption, int cancelAnswer)
      : window_(X(w), Y(h), caption), answer_(cancelAnswer), cancelAnswer_(cancelAnswer) {
    window_.callback(&ChoiceWindow::OnClose, this);
  }
  Fl_Button* AddButton(Fl_Button* button, int answer) {
    choices_.push_back({this, answer});
    // The callback gets the address of the stored choice, which leads back to this window and its
    // answer.
    button->callback(&ChoiceWindow::OnButton, &choices_.back());
    return button;
  }
  // Closes the group, then blocks until a button or the close box hides the window. The answer
  // starts out as the cancel answer.
  int Run() {
    window_.end();
    RunModal(window_);
    return answer_;
  }

 private:
  struct Choice {
    ChoiceWindow* owner;
    int answer;
  };
  // The close box and Escape give the cancel answer.
  static void OnClose(Fl_Widget* window, void* self) {
    auto* choice = static_cast<ChoiceWindow*>(self);
    choice->answer_ = choice->cancelAnswer_;
    window->hide();
  }
  static void OnButton(Fl_Widget* button, void* data) {
    const auto* choice = static_cast<const Choice*>(data);
    choice->owner->answer_ = choice->answer;
    button->window()->hide();
  }

  Fl_Double_Window window_;
  int answer_;
  int cancelAnswer_;
  std::deque<Choice> choices_;  // stable addresses for the callbacks
};

void Footer(int x, int y, int w) {
  Fl_Box* footer = Label(x, y, w, 8, kSfxCaption, FL_ALIGN_RIGHT);
  // Deactivated only to have the caption drawn greyed.
  footer->deactivate();
}

}  // namespace

namespace {

// The logo's shapes on a grid of 96, the same as the logo of the suite's other programs. At icon sizes
// the corners' rounding is less than a pixel, so the shapes are plain rectangles with a dark edge.
struct LogoShape {
  // The colour as 0xRRGGBB; the other numbers are units of the 96 grid and go through Scaled.
  unsigned rgb;
  int x, y, w, h;
};
constexpr unsigned kLogoEdge = 0x5A3A12;
constexpr unsigned kLogoTeeth = 0x303038;
constexpr LogoShape kLogoBox = {0xD8A24A, 14, 22, 68, 60};
constexpr LogoShape kLogoLid = {0xB77E2C, 10, 14, 76, 14};
constexpr LogoShape kLogoSlider = {0x9AA0B0, 41, 68, 14, 12};  // the zip's slider, over its teeth

// The zip's teeth: short slanted strokes down the box's front, each from (44, row) to (52, row + 3).
template <typename Stroke>
void ForEachTooth(Stroke stroke) {
  // Gives six strokes, at rows 30, 36, 42, 48, 54 and 60.
  for (int row = 30; row < 66; row += 6) stroke(44, row, 52, row + 3);
}

// Adding 48, half of 96, rounds to the nearest pixel: 10 units at side 16 are 1.67 pixels and give
// 2.
int Scaled(int units, int side) { return (units * side + 48) / 96; }

Fl_Color LogoColor(unsigned rgb) { return fl_rgb_color(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

}  // namespace

SfxLogo::SfxLogo(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}

// Draws the largest square that fits, centred in the widget. The 31 by 32 pixels of the prompts
// give a side of 31.
void SfxLogo::draw() {
  const int side = std::min(w(), h());
  const int left = x() + (w() - side) / 2;
  const int top = y() + (h() - side) / 2;
  const auto at = [side](int units) { return Scaled(units, side); };
  const auto shape = [&](const LogoShape& s) {
    fl_color(LogoColor(s.rgb));
    fl_rectf(left + at(s.x), top + at(s.y), at(s.w), at(s.h));
    fl_color(LogoColor(kLogoEdge));
    fl_rect(left + at(s.x), top + at(s.y), at(s.w), at(s.h));
  };
  // Later shapes cover earlier ones: the lid reaches from row 14 to 28 and so lies over the top of
  // the box, which starts at row 22. SfxLogoPixels keeps the same order.
  shape(kLogoBox);
  shape(kLogoLid);
  fl_color(LogoColor(kLogoTeeth));
  ForEachTooth(
      [&](int x0, int y0, int x1, int y1) { fl_line(left + at(x0), top + at(y0), left + at(x1), top + at(y1)); });
  shape(kLogoSlider);
}

// Paints the logo of draw into memory, as rows of red, green, blue and alpha bytes from the top
// left. All bytes start at 0, so whatever no shape covers stays transparent.
std::vector<unsigned char> SfxLogoPixels(int side) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4, 0);
  const auto put = [&](int px, int py, unsigned rgb) {
    // Points outside the image are dropped; writing them would touch memory beyond the vector.
    if (px < 0 || py < 0 || px >= side || py >= side) return;
    unsigned char* p = &pixels[(static_cast<std::size_t>(py) * side + px) * 4];
    p[0] = rgb >> 16 & 0xFF;
    p[1] = rgb >> 8 & 0xFF;
    p[2] = rgb & 0xFF;
    p[3] = 0xFF;
  };
  const auto at = [side](int units) { return Scaled(units, side); };
  const auto shape = [&](const LogoShape& s) {
    // The last column and row are inclusive, hence the - 1: a width of 7 pixels from x0 = 1 ends
    // at 7.
    const int x0 = at(s.x), y0 = at(s.y), x1 = x0 + at(s.w) - 1, y1 = y0 + at(s.h) - 1;
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px) put(px, py, px == x0 || px == x1 || py == y0 || py == y1 ? kLogoEdge : s.rgb);
  };
  shape(kLogoBox);
  shape(kLogoLid);
  ForEachTooth([&](int ux0, int uy0, int ux1, int uy1) {
    const int x0 = at(ux0), y0 = at(uy0), dx = at(ux1) - x0, dy = at(uy1) - y0;
    // At least 1, because the steps are divided by below and a tooth may shrink to a single point.
    const int steps = std::max({std::abs(dx), std::abs(dy), 1});
    // One pixel per step along the longer direction, rounded in the other. At side 48 the first
    // tooth runs from (22, 15) to (26, 17): four steps, with rows 0, 1, 1, 2 and 2 below the
    // start.
    for (int i = 0; i <= steps; ++i)
      put(x0 + (dx * i + steps / 2) / steps, y0 + (dy * i + steps / 2) / steps, kLogoTeeth);
  });
  shape(kLogoSlider);
  return pixels;
}

void SetSfxWindowIcons() {
  // The images keep pointing at their pixels, so both live as long as the program.
  static const std::vector<unsigned char> pixels[] = {SfxLogoPixels(16), SfxLogoPixels(32), SfxLogoPixels(48)};
  // The 4 is the bytes per pixel that SfxLogoPixels writes; the sides must match those it was
  // called with.
  static Fl_RGB_Image small(pixels[0].data(), 16, 16, 4), medium(pixels[1].data(), 32, 32, 4),
      large(pixels[2].data(), 48, 48, 4);
  const Fl_RGB_Image* icons[] = {&small, &medium, &large};
  Fl_Window::default_icons(icons, 3);
}

// Returns once something has hidden the window, and does not delete it. The window has to be made
// modal before it is shown.
void RunModal(Fl_Window& window) {
  window.set_modal();
  window.show();
  while (window.shown()) Fl::wait();
}

// Keeps the windows alive while time passes. Fl::wait returns early on any event, so the rest is
// worked out anew each time: an event after 0.1 of 0.4 seconds leaves 0.3 to wait.
void SfxWait(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    Fl::wait(left);
  }
}

int AskUserOverwrite(const std::string& path) {
  // Closing the window counts as Cancel, not as No.
  ChoiceWindow choice(253, 93, kSfxTextOverwriteCaption, SfxOverwrite::Cancel);
  new SfxLogo(X(7), Y(7), X(21), Y(20));
  GroupBox(35, 4, 211, 38, "File:");
  // The box is made without a text because the path first has to be shortened to its width.
  FitLabel(Label(40, 14, 201, 12, nullptr), path);
  Label(40, 28, 201, 10, kSfxTextOverwriteQuestion);
  choice.AddButton(Make<Fl_Button>(35, 50, 50, 14, "&Yes"), SfxOverwrite::Yes);
  Fl_Button* no = choice.AddButton(Make<Fl_Return_Button>(88, 50, 50, 14, "&No"), SfxOverwrite::No);
  choice.AddButton(Make<Fl_Button>(141, 50, 50, 14, "&All"), SfxOverwrite::All);
  choice.AddButton(Make<Fl_Button>(196, 50, 50, 14, "Cancel"), SfxOverwrite::Cancel)->shortcut(FL_Escape);
  Footer(7, 78, 239);
  // The focus is on No, so a stray Return does not overwrite the file.
  no->take_focus();
  return choice.Run();
}

// The group box "File:" names the self-extractor whose members the password opens, as the overwrite
// question names its file; after a wrong password the prompt says so above the field.
bool AskUserPassword(std::string& password, const std::string& file, bool again) {
  // The answers are 1 for OK and 0 for everything else.
  ChoiceWindow choice(251, 107, kSfxTextPasswordCaption, 0);
  new SfxLogo(X(7), Y(7), X(21), Y(20));
  GroupBox(35, 4, 209, 60, "File:");
  FitLabel(Label(40, 13, 199, 10, nullptr), file);
  Label(40, 25, 199, 10, kSfxTextPasswordRequired);
  Label(40, 37, 80, 10, kSfxTextPasswordEnter);
  auto* edit = Make<Fl_Secret_Input>(120, 36, 119, 12);
  edit->maximum_size(kSfxPasswordMaxLength);
  edit->textsize(kLabelSize);
  // The field ends at row 48 and the frame at 64, so this line has its place in between without
  // moving anything.
  if (again) Label(40, 50, 199, 10, kSfxTextPasswordWrong);
  choice.AddButton(Make<Fl_Return_Button>(141, 70, 50, 14, "OK"), 1);
  choice.AddButton(Make<Fl_Button>(194, 70, 50, 14, "Cancel"), 0)->shortcut(FL_Escape);
  Footer(7, 92, 237);
  edit->take_focus();
  const bool ok = choice.Run() == 1;
  // Written only on OK, so a cancelled question leaves the caller's string as it was. The field
  // still exists here, as it goes with choice at the end of the function.
  if (ok) password = edit->value();
  return ok;
}

bool ConfirmSfxCancel() {
  fl_message_title(kSfxTextCancelCaption);
  // FLTK keeps the icon's label from one box to the next, so each message in these dialogs sets
  // its own.
  fl_message_icon()->label("X");
  // fl_choice numbers its buttons from the left; "Yes" is the second.
  return fl_choice("%s", "No", "Yes", nullptr, kSfxTextCancelQuestion) == 1;
}

namespace {

// The folder chooser: the folder's path, its sub folders (hidden ones left out) and "../" to go up;
// a double click opens a folder, a single one picks it.
class FolderChooser {
 public:
  explicit FolderChooser(const std::string& start) : window_(X(220), Y(170), kSfxTextBrowseTitle) {
    Label(7, 5, 206, 9, "Folder:");
    path_ = Make<Fl_Input>(7, 15, 206, 12);
    path_->textsize(kLabelSize);
    list_ = Make<Fl_Hold_Browser>(7, 31, 206, 112);
    list_->textsize(kLabelSize);
    list_->callback(&FolderChooser::OnList, this);
    auto* ok = Make<Fl_Return_Button>(110, 150, 50, 14, "OK");
    ok->callback(
        [](Fl_Widget* w, void* self) {
          // The answer is the path field's text, which may have been typed by hand and is not
          // checked for being a folder.
          static_cast<FolderChooser*>(self)->chosen_ = static_cast<FolderChooser*>(self)->path_->value();
          w->window()->hide();
        },
        this);
    auto* cancel = Make<Fl_Button>(163, 150, 50, 14, "Cancel");
    cancel->shortcut(FL_Escape);
    // Leaves chosen_ empty, which callers take as cancelled.
    cancel->callback([](Fl_Widget* w, void*) { w->window()->hide(); });
    window_.end();
    window_.resizable(list_);
    std::error_code error;
    std::filesystem::path folder = start.empty() ? std::filesystem::current_path(error) : std::filesystem::path(start);
    // Climbs to the nearest folder that exists: "/home/ann/missing/below" starts in "/home/ann" if
    // that is there. The root is its own parent, which ends the loop; a relative name can run out
    // and then gives "/".
    while (!folder.empty() && !std::filesystem::is_directory(folder, error) && folder != folder.parent_path())
      folder = folder.parent_path();
    Open(folder.empty() ? std::filesystem::path("/") : folder);
  }

  std::string Run() {
    RunModal(window_);
    return chosen_;
  }

 private:
  void Open(const std::filesystem::path& folder) {
    // Resolves "." and ".." in the text alone, without following links.
    folder_ = folder.lexically_normal();
    path_->value(folder_.c_str());
    list_->clear();
    if (folder_ != folder_.root_path()) list_->add("../");
    std::vector<std::string> names;
    std::error_code error;
    // Uses the calls that report an error instead of throwing. A folder that cannot be read gives
    // a short or empty list, and "../" still leads out.
    for (auto it = std::filesystem::directory_iterator(
             folder_, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      const std::string name = it->path().filename().string();
      std::error_code kind;
      // is_directory follows links, so a link to a folder is listed as well.
      if (name[0] != '.' && it->is_directory(kind)) names.push_back(name);
    }
    // A directory iterator promises no order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) list_->add((name + "/").c_str());
  }

  static void OnList(Fl_Widget*, void* data) {
    auto* self = static_cast<FolderChooser*>(data);
    const int line = self->list_->value();
    // The browser gives 0 when no line is selected.
    if (line <= 0) return;
    std::string name = self->list_->text(line);
    name.pop_back();  // the "/" of the listing
    // In /home/ann the line "../" gives /home and "docs/" gives /home/ann/docs.
    const std::filesystem::path picked = name == ".." ? self->folder_.parent_path() : self->folder_ / name;
    if (Fl::event_clicks()) {
      // Cleared so that the next click, now on a different list, does not count as part of the
      // same double click.
      Fl::event_clicks(0);
      self->Open(picked);
    } else {
      self->path_->value(picked.c_str());
    }
  }

  Fl_Double_Window window_;
  Fl_Input* path_;
  Fl_Hold_Browser* list_;
  // The folder being listed, from which picked lines are resolved; the path field may show
  // something else.
  std::filesystem::path folder_;
  std::string chosen_;
};

}  // namespace

std::string ChooseSfxFolder(const std::string& start) { return FolderChooser(start).Run(); }

void ShowSfxAboutBox() {
  // The question window serves as a plain box here: OK, Escape and the close box come to the same,
  // and the answer is ignored.
  ChoiceWindow choice(266, 102, kSfxCaption, 0);
  new SfxLogo(X(10), Y(10), X(21), Y(20));
  Label(40, 10, 210, 10, kSfxCaption)->labelfont(FL_BOLD);
  Label(40, 22, 210, 10, "A self-extracting archive of the Parvel archive suite.");
  GroupBox(40, 36, 216, 34, nullptr);
  Label(46, 40, 200, 10, "More Information Online:");
  Make<Fl_Button>(46, 52, 200, 12, kMakerWebPageLabel);
  choice.AddButton(Make<Fl_Return_Button>(206, 80, 50, 14, "OK"), 1);
  choice.Run();
}

CSfxStubDlg::CSfxStubDlg(std::string archivePath) : archivePath_(std::move(archivePath)) {
  window_ = new Fl_Double_Window(X(319), Y(182), kSfxCaption);
  GroupBox(7, 3, 305, 53, nullptr);
  Label(9, 19, 45, 9, "Extract to:");
  destinationEdit_ = Make<Fl_Input>(54, 17, 235, 12);
  destinationEdit_->textsize(kLabelSize);
  // The callback runs on every change, so destination_ is up to date without Return or a change of
  // focus.
  destinationEdit_->when(FL_WHEN_CHANGED);
  destinationEdit_->callback(
      [](Fl_Widget* w, void* self) {
        // At most 259 characters are taken from the edit.
        static_cast<CSfxStubDlg*>(self)->destination_ = std::string(static_cast<Fl_Input*>(w)->value()).substr(0, 259);
      },
      this);
  browseButton_ = Make<Fl_Button>(291, 17, 14, 12, "...");
  browseButton_->callback([](Fl_Widget*, void* self) { static_cast<CSfxStubDlg*>(self)->OnBrowse(); }, this);
  Label(14, 38, 32, 8, "Status:");
  Label(54, 38, 95, 10, "Waiting to process SFX...");
  unzipButton_ = Make<Fl_Return_Button>(202, 35, 50, 14, "UnZIP");
  unzipButton_->callback([](Fl_Widget*, void* self) { static_cast<CSfxStubDlg*>(self)->OnUnzip(); }, this);
  auto* cancel = Make<Fl_Button>(255, 35, 50, 14, "Cancel");
  cancel->callback([](Fl_Widget*, void* self) { static_cast<CSfxStubDlg*>(self)->OnCancel(); }, this);

  GroupBox(7, 60, 305, 44, "SFX Options");
  recreateFolders_ = Make<SfxCheckBox>(20, 74, 65, 9, "&Recreate folders");
  overwriteFiles_ = Make<SfxCheckBox>(20, 87, 82, 9, "&Overwrite existing files");
  // Present in the dialog but never shown: nothing is launched after the extraction.
  Make<Fl_Check_Button>(189, 70, 118, 8, "&Launch file after extraction")->hide();
  // Left out of SetRunning, so the about box can be opened during an extraction too.
  aboutButton_ = Make<Fl_Button>(255, 83, 50, 14, "&About");
  aboutButton_->callback([](Fl_Widget*, void*) { ShowSfxAboutBox(); });

  GroupBox(7, 109, 305, 53, "SFX Operation");
  Label(20, 124, 38, 8, "Processing:");
  status_ = Label(63, 120, 243, 16, "");
  progress_ = Make<Fl_Progress>(20, 141, 285, 15);
  progress_->minimum(0);
  progress_->maximum(1);
  progress_->value(0);
  progress_->color(FL_BACKGROUND2_COLOR);          // the skin's field colour
  progress_->selection_color(FL_SELECTION_COLOR);  // and its selection colour for the done part
  Fl_Box* footer = Label(66, 168, 188, 8, kSfxCaption, FL_ALIGN_CENTER);
  footer->deactivate();
  // Ends the group, so that widgets made later do not become children of this window.
  window_->end();
  // The close box acts like Cancel: during a run it asks to stop and does not hide the window.
  window_->callback([](Fl_Widget*, void* self) { static_cast<CSfxStubDlg*>(self)->OnCancel(); }, this);
  destinationEdit_->take_focus();
}

// Deleting the window deletes its widgets, so the other widget pointers must not be deleted one by
// one.
CSfxStubDlg::~CSfxStubDlg() { delete window_; }

void CSfxStubDlg::Run() {
  window_->show();
  while (window_->shown()) Fl::wait();
}

// A text that is refused gives an empty path, and the chooser then starts in the working folder.
void CSfxStubDlg::OnBrowse() {
  const std::string chosen =
      ChooseSfxFolder(ResolveSfxDestination(destination_, SfxHomeFolder(), SfxOwnFolder(archivePath_)).path);
  if (chosen.empty()) return;
  destinationEdit_->value(chosen.c_str());
  // Stores the chosen folder in destination_, with the same limit as typed text; value() alone
  // would change only what is shown.
  destinationEdit_->do_callback();
  destinationEdit_->take_focus();
}

void CSfxStubDlg::OnCancel() {
  if (!running_) {
    window_->hide();
    return;
  }
  cancelRequested_ = true;  // answered between two entries, with the confirmation
}

// Reads the request and clears it, so one press is asked about once. If the extraction goes on,
// only another press raises it again.
bool CSfxStubDlg::CancelRequested() {
  const bool requested = cancelRequested_;
  cancelRequested_ = false;
  return requested;
}

// Cancel stays active during a run, as it is the way to stop it.
void CSfxStubDlg::SetRunning(bool running) {
  running_ = running;
  // The casts give the list one element type, without which the loop could not deduce it.
  for (Fl_Widget* widget : {static_cast<Fl_Widget*>(unzipButton_), static_cast<Fl_Widget*>(browseButton_),
                            static_cast<Fl_Widget*>(destinationEdit_), static_cast<Fl_Widget*>(recreateFolders_),
                            static_cast<Fl_Widget*>(overwriteFiles_)}) {
    if (running)
      widget->deactivate();
    else
      widget->activate();
  }
}

void CSfxStubDlg::OnUnzip() {
  // Events are handled during a run, so this can be reached again before the first call has
  // returned.
  if (running_) return;
  const bool recreate = recreateFolders_->value() != 0;
  const bool overwrite = overwriteFiles_->value() != 0;
  if (destination_.empty()) {
    OnBrowse();
    window_->redraw();
    // Still empty means that the chooser was cancelled.
    if (destination_.empty()) return;
  }
  const SfxDestination resolved = ResolveSfxDestination(destination_, SfxHomeFolder(), SfxOwnFolder(archivePath_));
  // A refusal starts nothing: the last result stays as it was and the dialog remains open for
  // another text.
  if (!resolved.refusal.empty()) {
    FitLabel(status_, kSfxTextNoDestination);
    fl_message_title(kSfxCaption);
    fl_message_icon()->label("!");
    fl_message("%s", (std::string(kSfxTextNoDestination) + "\n" + resolved.refusal + ".").c_str());
    destinationEdit_->take_focus();
    return;
  }
  // The edit shows the folder the members go into, which is not always the text as typed.
  destination_ = resolved.path;
  destinationEdit_->value(destination_.c_str());

  SetRunning(true);
  int count = 0;
  // The dialog is passed along as the user data of OnSfxEngineEvent, through which the run reports
  // back.
  lastResult_ = ExtractSfxArchive(archivePath_, this, destination_, count, recreate, overwrite, OnSfxEngineEvent);
  SetRunning(false);
  const char* text = SfxResultText(lastResult_);
  if (lastResult_ == SfxRunResult::Done) {
    // Position 0 empties the bar again next to the closing text.
    ShowProgress(text, 0, SfxEventGlobals().entryCount);
    SfxWait(0.4);
  } else {
    FitLabel(status_, text);
  }
  // Leaves the final text readable before the window goes: 0.9 seconds in all after success, 0.5
  // otherwise. The window closes in both cases.
  SfxWait(0.5);
  window_->hide();
}

void CSfxStubDlg::ShowProgress(const std::string& text, int position, int range) {
  if (!window_->shown()) return;
  // An archive without entries would give a range of 0 to 0, so 1 is used instead.
  progress_->maximum(range > 0 ? static_cast<float>(range) : 1.0f);
  progress_->value(static_cast<float>(position));
  FitLabel(status_, text);
  window_->redraw();
  // Handles waiting events and redraws. A press of Cancel during the extraction gets through here.
  Fl::check();
}

void CSfxStubDlg::ShowOpenFailure(const std::string& reason) {
  FitLabel(status_, reason);
  fl_message_title(kSfxTextOpenFailureCaption);
  fl_message_icon()->label("i");
  // The text goes in as an argument and not as the format, so a "%" in it is shown as it is.
  fl_message("%s", SfxOpenFailureText(reason).c_str());
}

void CSfxStubDlg::ShowZipError(int code, const std::string& path) {
  fl_message_title(kSfxTextZipErrorCaption);
  fl_message_icon()->label("!");
  // fl_close is FLTK's global text for the button of a message box; it is put back afterwards so
  // that other boxes keep theirs.
  const char* close = fl_close;
  fl_close = "OK";
  fl_message("%s", SfxZipErrorText(code, path).c_str());
  fl_close = close;
}

void CSfxStubDlg::ShowFailures(const std::vector<std::string>& failures, const std::string& linksNote) {
  std::string text = failures.empty() ? std::string() : "These files could not be extracted:\n";
  // At most 20 are listed to keep the box on the screen: of 25 failures, 20 are named and "... and
  // 5 more" follows.
  const std::size_t shown = std::min<std::size_t>(failures.size(), 20);
  for (std::size_t i = 0; i < shown; ++i) text += "\n" + failures[i];
  if (failures.size() > shown) text += "\n... and " + std::to_string(failures.size() - shown) + " more";
  // The blank line is added only when failures stand above the note; a note on its own starts the
  // text.
  if (!linksNote.empty()) text += (text.empty() ? "" : "\n\n") + linksNote + ".";
  fl_message_title(kSfxCaption);
  fl_message_icon()->label("!");
  fl_message("%s", text.c_str());
}
