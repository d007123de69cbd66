// The stub's dialogs driven as a person would, under an X server of its own: the test types into
// the real widgets and presses the buttons of the modal prompts from a timer.
// GoogleTest first: the X11 headers behind fl_draw.H define names it uses.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser_.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/fl_draw.H>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "sfxstub/sfx_dialogs.h"
#include "sfxstub/sfx_engine_event.h"
#include "sfxstub/sfx_fixture.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// Searches depth first, the parent before its children, and returns the first match. A match that
// returns false for every widget turns the search into a walk over the whole tree, which
// KeepBoxText and ExpectLabelsFit rely on.
Fl_Widget* FindWidget(Fl_Widget* root, const std::function<bool(Fl_Widget*)>& match) {
  if (!root) return nullptr;
  if (match(root)) return root;
  if (Fl_Group* group = root->as_group()) {
    for (int i = 0; i < group->children(); ++i)
      if (Fl_Widget* found = FindWidget(group->child(i), match)) return found;
  }
  return nullptr;
}

// The label must match exactly, including the "&" that marks a shortcut key. Hidden widgets are
// found too.
Fl_Widget* ByLabel(Fl_Widget* root, const char* label) {
  return FindWidget(root, [&](Fl_Widget* w) { return w->label() && std::strcmp(w->label(), label) == 0; });
}

// Actions run, in order, on each modal window as it comes up (a prompt's buttons are pressed this way).
std::vector<std::function<void(Fl_Window*)>>& PendingModalActions() {
  // One queue for the whole process: an action no window has used up stays for the next modal
  // window, even one of a later test.
  static std::vector<std::function<void(Fl_Window*)>> pending;
  return pending;
}

// Gives at most one action to one modal window per tick. The timer is set again only after the
// action has returned, so an action that calls Fl::wait itself is not interrupted by this poll.
void PollModal(void*) {
  auto& pending = PendingModalActions();
  Fl_Window* modal = nullptr;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->modal() && w->shown()) modal = w;
  if (modal && !pending.empty()) {
    // Taken off the queue before it runs, so that no action can run twice.
    auto next = std::move(pending.front());
    pending.erase(pending.begin());
    next(modal);
  }
  // An empty queue lets the timer end; WhenModal starts it again.
  if (!pending.empty()) Fl::repeat_timeout(0.05, PollModal);
}

// Must be called before the step that opens the window, because that step does not return until
// the window is closed.
void WhenModal(std::function<void(Fl_Window*)> action) {
  PendingModalActions().push_back(std::move(action));
  // A second timer would take actions off the queue at twice the pace, perhaps two for the same
  // window.
  if (!Fl::has_timeout(PollModal)) Fl::add_timeout(0.05, PollModal);
}

// The next box that comes up is closed; *shown gets its text that holds part.
void KeepBoxText(const char* part, std::string* shown) {
  WhenModal([part, shown](Fl_Window* box) {
    FindWidget(box, [part, shown](Fl_Widget* w) {
      if (w->label() && std::strstr(w->label(), part)) *shown = w->label();
      return false;
    });
    // Hiding the box ends the modal loop that waits for it, so the code that showed it goes on.
    box->hide();
  });
}

// Runs the button's callback directly, without a mouse event. For "UnZIP" it returns only when the
// whole run is over, prompts included. A missing button fails the test but leaves only this
// function.
void Press(Fl_Window* window, const char* label) {
  Fl_Widget* button = ByLabel(window, label);
  ASSERT_NE(button, nullptr) << label;
  button->do_callback();
}

// Every text drawn inside its box fits there: labels of boxes and check boxes (after the check).
void ExpectLabelsFit(Fl_Widget* root) {
  FindWidget(root, [](Fl_Widget* w) {
    const bool checkBox = dynamic_cast<Fl_Check_Button*>(w) != nullptr;
    // Left out are empty and hidden labels, labels drawn outside their widget, and those starting
    // with "@", which FLTK draws as symbols.
    if (!w->label() || !*w->label() || !w->visible() || (!checkBox && !dynamic_cast<Fl_Box*>(w)) ||
        !(w->align() & FL_ALIGN_INSIDE) || w->label()[0] == '@') {
      return false;
    }
    fl_font(w->labelfont(), w->labelsize());
    // A width of 0 going in tells fl_measure not to wrap, so the full length of each line is
    // measured.
    int width = 0, height = 0;
    fl_measure(w->label(), width, height, 0);
    // The label starts to the right of the check: at label size 10 that is 17 pixels, the same
    // allowance SfxCheckBox makes.
    if (checkBox) width += w->labelsize() + 7;
    EXPECT_LE(width, w->w()) << '"' << w->label() << "\" in " << (w->window() ? w->window()->label() : "");
    return false;
  });
}

class SfxDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("zip");
    dir = parvel_test::MakeDir("dlg");
    WriteFile(dir + "/src/a.txt", "alpha\n");
    WriteFile(dir + "/src/sub/b.txt", "beta\n");
    out = parvel_test::MakeDir("dlg-out");
    // The event state is global, so an "All" answered in one test would otherwise silence the
    // overwrite prompt in the next.
    SfxEventGlobals() = SfxEventState{};
  }
  // Packs the contents of src and puts the stub in front. The options in extra go before the ".",
  // which makes the entry names relative to src.
  std::string Make(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {"zip", "-qr", dir + "/p.zip"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(".");
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return nothing.
    EXPECT_EQ(RunTool(argv, nullptr, dir + "/src"), 0);
    sfx_test::WriteSelfExtractor("stub", dir + "/p.zip", dir + "/setup");
    return dir + "/setup";
  }
  void Type(CSfxStubDlg& dialog, const std::string& text) {
    // A secret input is an Fl_Input too; asking for the normal type makes sure that the folder's
    // edit is meant.
    auto* edit = static_cast<Fl_Input*>(FindWidget(
        &dialog.Window(), [](Fl_Widget* w) { return dynamic_cast<Fl_Input*>(w) && w->type() == FL_NORMAL_INPUT; }));
    ASSERT_NE(edit, nullptr);
    edit->value(text.c_str());
    // Setting value() from code does not run the callback, and the dialog learns the text only
    // through it.
    edit->do_callback();
  }
  std::string dir, out;
};

TEST_F(SfxDialogTest, UnzipExtractsIntoTheTypedFolderAndCloses) {
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  Type(dialog, out + "/");  // a trailing separator is dropped
  // Without this tick b.txt would land directly in the target folder, as the overwrite test shows.
  static_cast<Fl_Button*>(ByLabel(&dialog.Window(), "&Recreate folders"))->value(1);
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(dialog.Destination(), out);
  EXPECT_EQ(dialog.LastResult(), 0);
  EXPECT_NE(ByLabel(&dialog.Window(), "Decompression OK!"), nullptr);
  EXPECT_FALSE(dialog.Window().shown());
  EXPECT_EQ(ReadFile(out + "/sub/b.txt"), "beta\n");
}

// "Recreate folders" stays unticked, so sub/b.txt is written as b.txt and both files in the way
// are hit.
TEST_F(SfxDialogTest, TheOverwritePromptAnswersAllForTheRest) {
  WriteFile(out + "/a.txt", "mine");
  WriteFile(out + "/b.txt", "mine");
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  Type(dialog, out);
  // Only one action is queued: a second prompt would find no answer and the run would not end.
  WhenModal([](Fl_Window* prompt) {
    EXPECT_STREQ(prompt->label(), "Parvel Ostrel SFX v10 - Replace/Overwrite file?");
    EXPECT_NE(ByLabel(prompt, "Already exists. Overwrite ?"), nullptr);
    Press(prompt, "&All");
  });
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha\n");
  EXPECT_EQ(ReadFile(out + "/b.txt"), "beta\n");
  EXPECT_EQ(SfxEventGlobals().rememberedOverwrite, 3);
}

// The prompt names the self-extractor in its "File:" box.
TEST_F(SfxDialogTest, ThePasswordPromptMasksAndLimitsItsField) {
  const std::string sfx = Make({"-P", "opensesame"});
  CSfxStubDlg dialog(sfx);
  dialog.Window().show();
  Type(dialog, out);
  WhenModal([sfx](Fl_Window* prompt) {
    EXPECT_STREQ(prompt->label(), "Parvel Ostrel SFX v10 - Password Required!");
    EXPECT_NE(ByLabel(prompt, sfx.c_str()), nullptr) << sfx;
    // The line about a wrong password belongs to a repeated question and must be absent from the
    // first one.
    EXPECT_EQ(ByLabel(prompt, "That password was wrong; try again."), nullptr);
    auto* edit = static_cast<Fl_Input*>(
        FindWidget(prompt, [](Fl_Widget* w) { return dynamic_cast<Fl_Secret_Input*>(w) != nullptr; }));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maximum_size(), 128);
    edit->value("opensesame");
    Press(prompt, "OK");
  });
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(dialog.LastResult(), 0);
  EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha\n");
}

// With nothing typed, UnZIP opens the folder chooser. Cancelling it returns before the extraction
// starts, so the last result keeps its initial -1 and the window stays open.
TEST_F(SfxDialogTest, AnEmptyFolderOpensTheBrowserAndCancellingItKeepsTheDialog) {
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  WhenModal([](Fl_Window* browser) { Press(browser, "Cancel"); });
  Press(&dialog.Window(), "UnZIP");
  EXPECT_TRUE(dialog.Window().shown());
  EXPECT_EQ(dialog.LastResult(), -1);
  EXPECT_TRUE(fs::is_empty(out));
  // The launch box exists but is hidden; the search by label finds it all the same.
  EXPECT_FALSE(ByLabel(&dialog.Window(), "&Launch file after extraction")->visible());
}

TEST_F(SfxDialogTest, EveryTextFitsItsBoxAndLongNamesKeepTheirEnd) {
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  ExpectLabelsFit(&dialog.Window());
  dialog.ShowProgress("Decompression OK!", 2, 2);
  ExpectLabelsFit(&dialog.Window());
  // Far wider than the status box, with two-byte characters near the end, so that the shortening
  // has to cut and must keep the tail whole.
  const std::string name = "/tmp/" + std::string(120, 'd') + "/a \xC3\xA9t\xC3\xA9 member.txt";
  dialog.ShowProgress(name, 1, 2);
  const Fl_Widget* status = ByLabel(&dialog.Window(), "Processing:");
  ASSERT_NE(status, nullptr);
  const Fl_Widget* shortened = FindWidget(&dialog.Window(), [](Fl_Widget* w) {
    // Longer than three characters, because the browse button's label is exactly "...".
    return w->label() && std::strlen(w->label()) > 3 && std::strncmp(w->label(), "...", 3) == 0;
  });
  ASSERT_NE(shortened, nullptr);
  const std::string shown = shortened->label();
  const std::string end = "/a \xC3\xA9t\xC3\xA9 member.txt";
  // Keeps the subtraction in the next check from going below zero.
  ASSERT_GT(shown.size(), end.size());
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
  ExpectLabelsFit(&dialog.Window());
  // Both questions get a path of over 200 characters, and their labels must still fit their boxes.
  for (const std::function<void()>& ask :
       {std::function<void()>([] { AskUserOverwrite("/home/someone/" + std::string(200, 'x') + "/report.txt"); }),
        std::function<void()>([] {
          std::string password;
          AskUserPassword(password, "/home/someone/" + std::string(200, 'x') + "/setup", true);
        })}) {
    WhenModal([](Fl_Window* prompt) {
      ExpectLabelsFit(prompt);
      // Only the password question has this label, and it is asked here with again set, so the
      // wrong-password line must be there.
      if (ByLabel(prompt, "Enter Password here:")) {
        EXPECT_NE(ByLabel(prompt, "That password was wrong; try again."), nullptr) << "after a wrong one";
      }
      Press(prompt, "Cancel");
    });
    ask();
  }
}

// The prompts' icon is the suite's logo in its colours, not a shape filled black.
TEST_F(SfxDialogTest, ThePromptsShowTheLogoAsTheirIcon) {
  for (const std::function<void()>& ask :
       {std::function<void()>([] { AskUserOverwrite("/home/someone/report.txt"); }), std::function<void()>([] {
          std::string password;
          AskUserPassword(password);
        })}) {
    WhenModal([](Fl_Window* prompt) {
      Fl_Widget* icon = FindWidget(prompt, [](Fl_Widget* w) { return dynamic_cast<SfxLogo*>(w) != nullptr; });
      ASSERT_NE(icon, nullptr) << prompt->label();
      // The icon is X(21) by Y(20), or 31 by 32 pixels, 992 in all. A fifth is 198.4, so at least
      // 199 pixels must have the box's colour and at most 198 may be dark.
      const int pixels = icon->w() * icon->h();
      int dark = 0, box = 0;
      // A busy X server maps and exposes the prompt some time after it is shown: read until the logo stands
      // there, or for five seconds.
      for (int tries = 0; tries < 100 && box * 5 <= pixels; ++tries) {
        // The first try reads at once; later ones first let FLTK handle the events that expose the
        // window.
        if (tries > 0) Fl::wait(0.05);
        Fl::flush();
        // fl_read_image reads from the current drawing target, which has to be the prompt.
        prompt->make_current();
        // Given no buffer, fl_read_image allocates one with new[], which the unique_ptr frees. No
        // alpha is asked for, so there are three bytes per pixel.
        std::unique_ptr<uchar[]> rgb(fl_read_image(nullptr, icon->x(), icon->y(), icon->w(), icon->h()));
        ASSERT_NE(rgb, nullptr);
        // Each try counts afresh; otherwise the pixels of half-drawn earlier tries would add up.
        dark = box = 0;
        for (int i = 0; i < pixels; ++i) {
          const uchar* p = rgb.get() + 3 * i;
          // The teeth (48, 48, 56) count as dark, but the brown edge does not, as its red is 90.
          if (p[0] < 64 && p[1] < 64 && p[2] < 64) ++dark;
          if (std::abs(p[0] - 0xD8) < 16 && std::abs(p[1] - 0xA2) < 16 && std::abs(p[2] - 0x4A) < 16) ++box;
        }
      }
      EXPECT_LT(dark * 5, pixels) << prompt->label();
      EXPECT_GT(box * 5, pixels) << prompt->label();
      Press(prompt, "Cancel");
    });
    ask();
  }
}

// The window manager's icon: the logo's colours where its shapes are, transparent around them.
TEST(SfxLogoPixelsTest, TheIconIsTheLogoOnATransparentGround) {
  for (const int side : {16, 32, 48}) {
    const std::vector<unsigned char> pixels = SfxLogoPixels(side);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(side * side * 4));
    // Takes a point on the logo's grid of 96 and packs its pixel as red, green, blue, alpha from
    // the top byte down. At side 16 the point (24, 50) is pixel (4, 8), at byte (8 * 16 + 4) * 4 =
    // 528.
    const auto rgba = [&](int units_x, int units_y) {
      const int x = units_x * side / 96, y = units_y * side / 96;
      const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
      return static_cast<unsigned>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    EXPECT_EQ(rgba(2, 2) & 0xFF, 0u) << side << ": the corner is transparent";
    EXPECT_EQ(rgba(2, 90) & 0xFF, 0u) << side;
    EXPECT_EQ(rgba(24, 50), 0xD8A24AFFu) << side << ": the box";
    // At 16 pixels the lid's 14 units of height become (14 * 16 + 48) / 96 = 2 rows, and both are
    // edge.
    if (side < 32) continue;  // smaller, the lid and the slider are their edges alone
    EXPECT_EQ(rgba(48, 20), 0xB77E2CFFu) << side << ": the lid";
    EXPECT_EQ(rgba(48, 74), 0x9AA0B0FFu) << side << ": the zip's slider";
  }
}

// "~/..." is the home folder and the edit then shows the folder the members went into; "~name" is
// refused with its reason in a box, and the dialog stays for another folder.
TEST_F(SfxDialogTest, TheHomeFolderIsTypedAsTildeAndWhatIsNotUnderstoodIsSaid) {
  const std::string home = std::getenv("HOME");
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  Type(dialog, "~bob/out");
  std::string shown;
  // Queued before the press, since the message box holds up OnUnzip until it is closed.
  KeepBoxText("cannot be used", &shown);
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(shown,
            "That folder cannot be used:\n\"~bob/out\" is not understood: only \"~\" and \"~/...\" name your home "
            "folder.");
  EXPECT_EQ(dialog.LastResult(), -1) << "nothing was run";
  EXPECT_TRUE(dialog.Window().shown());

  // The same dialog is used again: a refusal must leave it able to run with another folder.
  Type(dialog, "~/sfxout/");
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(dialog.Destination(), home + "/sfxout");
  EXPECT_EQ(ReadFile(home + "/sfxout/a.txt"), "alpha\n");
}

// An archive that cannot be read says why in its box, as the status line does.
TEST_F(SfxDialogTest, AnUnreadableArchiveNamesTheCauseInItsBox) {
  const std::string sfx = Make();
  const auto size = fs::file_size(sfx);
  fs::resize_file(sfx, size - 200);  // the end of the archive is gone
  CSfxStubDlg dialog(sfx);
  dialog.Window().show();
  Type(dialog, out);
  std::string shown;
  KeepBoxText("Unexpectedly", &shown);
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(shown,
            "Has Terminated Unexpectedly!\nThe archive in this self-extractor cannot be read: no ZIP archive "
            "found.");
  EXPECT_EQ(dialog.LastResult(), 1025);
  EXPECT_TRUE(fs::is_empty(out));
}

// Neither the file nor the hidden folder may be listed, and the rest must come sorted after "../".
TEST_F(SfxDialogTest, TheFolderChooserListsFoldersAndGivesThePickedOne) {
  const std::string root = parvel_test::MakeDir("choose");
  WriteFile(root + "/file.txt", "not a folder");
  fs::create_directories(root + "/two/inner");
  fs::create_directories(root + "/one");
  fs::create_directories(root + "/.hidden");
  WhenModal([](Fl_Window* chooser) {
    auto* list = static_cast<Fl_Hold_Browser*>(
        FindWidget(chooser, [](Fl_Widget* w) { return dynamic_cast<Fl_Hold_Browser*>(w) != nullptr; }));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    for (int i = 1; i <= list->size(); ++i) lines.push_back(list->text(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"../", "one/", "two/"}));
    // Browser lines count from 1, so 3 is "two/". The callback without a double click only picks
    // the folder; it does not open it.
    list->value(3);
    list->do_callback();
    Press(chooser, "OK");
  });
  // The start folder does not exist, so the chooser climbs two levels to root before it lists
  // anything.
  EXPECT_EQ(ChooseSfxFolder(root + "/missing/below"), root + "/two");
  WhenModal([](Fl_Window* chooser) { Press(chooser, "Cancel"); });
  EXPECT_EQ(ChooseSfxFolder(root), "");
}

}  // namespace
