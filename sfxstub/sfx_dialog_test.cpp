// The stub's dialogs driven as a person would, under the X server of xvfb-run: the test types into
// the real widgets and presses the buttons of the modal prompts from a timer.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Secret_Input.H>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "sfxstub/sfx_dialogs.h"
#include "sfxstub/sfx_engine_event.h"
#include "sfxstub/sfx_fixture.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

Fl_Widget* FindWidget(Fl_Widget* root, const std::function<bool(Fl_Widget*)>& match) {
  if (!root) return nullptr;
  if (match(root)) return root;
  if (Fl_Group* group = root->as_group()) {
    for (int i = 0; i < group->children(); ++i)
      if (Fl_Widget* found = FindWidget(group->child(i), match)) return found;
  }
  return nullptr;
}

Fl_Widget* ByLabel(Fl_Widget* root, const char* label) {
  return FindWidget(root, [&](Fl_Widget* w) { return w->label() && std::strcmp(w->label(), label) == 0; });
}

// Actions run, in order, on each modal window as it comes up (a prompt's buttons are pressed this way).
std::vector<std::function<void(Fl_Window*)>>& PendingModalActions() {
  static std::vector<std::function<void(Fl_Window*)>> pending;
  return pending;
}

void PollModal(void*) {
  auto& pending = PendingModalActions();
  Fl_Window* modal = nullptr;
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->modal() && w->shown()) modal = w;
  if (modal && !pending.empty()) {
    auto next = std::move(pending.front());
    pending.erase(pending.begin());
    next(modal);
  }
  if (!pending.empty()) Fl::repeat_timeout(0.05, PollModal);
}

void WhenModal(std::function<void(Fl_Window*)> action) {
  PendingModalActions().push_back(std::move(action));
  if (!Fl::has_timeout(PollModal)) Fl::add_timeout(0.05, PollModal);
}

void Press(Fl_Window* window, const char* label) {
  Fl_Widget* button = ByLabel(window, label);
  ASSERT_NE(button, nullptr) << label;
  button->do_callback();
}

class SfxDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("zip");
    dir = parvel_test::MakeDir("dlg");
    WriteFile(dir + "/src/a.txt", "alpha\n");
    WriteFile(dir + "/src/sub/b.txt", "beta\n");
    out = parvel_test::MakeDir("dlg-out");
    SfxEventGlobals() = SfxEventState{};
  }
  std::string Make(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {"zip", "-qr", dir + "/p.zip"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(".");
    EXPECT_EQ(RunTool(argv, nullptr, dir + "/src"), 0);
    sfx_test::WriteSelfExtractor("stub", dir + "/p.zip", dir + "/setup");
    return dir + "/setup";
  }
  void Type(CSfxStubDlg& dialog, const std::string& text) {
    auto* edit = static_cast<Fl_Input*>(FindWidget(&dialog.Window(), [](Fl_Widget* w) { return dynamic_cast<Fl_Input*>(w) && w->type() == FL_NORMAL_INPUT; }));
    ASSERT_NE(edit, nullptr);
    edit->value(text.c_str());
    edit->do_callback();
  }
  std::string dir, out;
};

TEST_F(SfxDialogTest, UnzipExtractsIntoTheTypedFolderAndCloses) {
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  Type(dialog, out + "/");  // a trailing separator is dropped
  static_cast<Fl_Button*>(ByLabel(&dialog.Window(), "&Recreate folders"))->value(1);
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(dialog.Destination(), out);
  EXPECT_EQ(dialog.LastResult(), 0);
  EXPECT_NE(ByLabel(&dialog.Window(), "Decompression OK!"), nullptr);
  EXPECT_FALSE(dialog.Window().shown());
  EXPECT_EQ(ReadFile(out + "/sub/b.txt"), "beta\n");
}

TEST_F(SfxDialogTest, TheOverwritePromptAnswersAllForTheRest) {
  WriteFile(out + "/a.txt", "mine");
  WriteFile(out + "/b.txt", "mine");
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  Type(dialog, out);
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

TEST_F(SfxDialogTest, ThePasswordPromptMasksAndLimitsItsField) {
  CSfxStubDlg dialog(Make({"-P", "opensesame"}));
  dialog.Window().show();
  Type(dialog, out);
  WhenModal([](Fl_Window* prompt) {
    EXPECT_STREQ(prompt->label(), "Parvel Ostrel SFX v10 - Password Required!");
    auto* edit = static_cast<Fl_Input*>(FindWidget(prompt, [](Fl_Widget* w) { return dynamic_cast<Fl_Secret_Input*>(w) != nullptr; }));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maximum_size(), 128);
    edit->value("opensesame");
    Press(prompt, "OK");
  });
  Press(&dialog.Window(), "UnZIP");
  EXPECT_EQ(dialog.LastResult(), 0);
  EXPECT_EQ(ReadFile(out + "/a.txt"), "alpha\n");
}

TEST_F(SfxDialogTest, AnEmptyFolderOpensTheBrowserAndCancellingItKeepsTheDialog) {
  CSfxStubDlg dialog(Make());
  dialog.Window().show();
  WhenModal([](Fl_Window* browser) { Press(browser, "Cancel"); });
  Press(&dialog.Window(), "UnZIP");
  EXPECT_TRUE(dialog.Window().shown());
  EXPECT_EQ(dialog.LastResult(), -1);
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_FALSE(ByLabel(&dialog.Window(), "&Launch file after extraction")->visible());
}

}  // namespace
