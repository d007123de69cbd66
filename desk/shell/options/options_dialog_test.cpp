/*
 * Drives the Options dialog through its widgets and checks what reaches the options in memory, the
 * settings behind them and the tool bars. A typical test sets values in the fixture's options
 * object, opens a dialog on it, finds controls by object name, clicks or types, and ends with OK
 * or Cancel. Saved then writes the options out and reads them back through a second store, so the
 * comparison covers the whole trip. The program around the dialog is played by the frame link,
 * whose callbacks record calls or answer from fixture fields. Option values have to be in place
 * before the dialog opens, since the controls show them from the start.
 */
#include "desk/shell/options/options_dialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

#include <filesystem>
#include <memory>

#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "shellmenu/shell_menu.h"
#include "shellmenu/shell_menu_options.h"
#include "platform/ui/testing/qt_test_app.h"
#include "platform/ui/readable_colour.h"
#include "testing/test_env.h"

namespace {

using options_dialog::ToolbarPreview;

// What the dialog did to the toolbars.
class RecordingToolbars : public ToolbarPreview {
 public:
  void LoadSkin(int row) override { loads.push_back(row); }
  void ShowCaptions(bool on) override { captions.push_back(on); }
  void AllowCustomization(bool on) override { customization.push_back(on); }
  // The calls are kept in order, so a test can compare a whole sequence of previews. The numbers
  // are stored toolbar ids, one more than the row in the skin list: row 2 is recorded as 3, and 0
  // is the default skin.
  std::vector<int> loads;
  std::vector<bool> captions, customization;
};

// Gives each test its own settings file, options store and frame link. The dialog receives plain
// pointers to the options and the settings, so a dialog must be gone before the fixture is.
class OptionsDialogTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // The folder is named after the running test, so that tests do not read each other's registry
    // file.
    folder = parvel_test::MakeDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    settings = registry::Store(folder + "/registry.reg");
    options = std::make_unique<COptionsStore>(COptionsStore::kProgramKey, settings);
    options->Load();
    link.toolbars = &toolbars;
    // Both callbacks go through the fixture, so a test can change the answer while a dialog is
    // open and the dialog's next question sees it.
    link.associationsMissing = [this] { return missing; };
    link.registerAssociations = [this] { ++registrations; };
  }
  // A page of -1 leaves the choice to the dialog, which then takes the remembered page. The dialog
  // is shown without a modal loop, so the test carries on and can work its controls directly.
  std::unique_ptr<COptionsDialog> Open(int page = -1) {
    auto dialog = std::make_unique<COptionsDialog>(options.get(), &settings, link, page);
    dialog->show();
    return dialog;
  }
  // Looks through all descendants, so a control is found whichever page it sits on. A missing one
  // is reported by name and returned as null; ASSERT cannot be used here because it needs a
  // function returning void.
  template <typename W = CImageButton>
  static W* Find(const COptionsDialog& dialog, const QString& name) {
    W* widget = dialog.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  static int Checked(const COptionsDialog& dialog, const char* name) { return Find(dialog, name)->GetCheck(); }
  static void Click(const COptionsDialog& dialog, const char* name) { Find(dialog, name)->click(); }
  // Setting the index from code does not emit activated, which Qt reserves for a choice by the
  // user. The signal is therefore sent by hand, even when the row was current already.
  static void Choose(const COptionsDialog& dialog, const char* name, int row) {
    auto* combo = Find<QComboBox>(dialog, name);
    combo->setCurrentIndex(row);
    emit combo->activated(row);
  }
  // The store as it reads back from the settings after the caller's save.
  COptionsValues Saved() {
    // Save must report 1 before anything is compared. The values then come from a fresh store, so
    // one that changed in memory but was never written shows up as a difference.
    EXPECT_EQ(options->Save(), 1);
    COptionsStore reread(COptionsStore::kProgramKey, settings);
    reread.Load();
    return reread;
  }

  std::string folder;
  registry::Store settings;
  std::unique_ptr<COptionsStore> options;
  OptionsFrameLink link;
  RecordingToolbars toolbars;
  bool missing = false;
  int registrations = 0;
};

// An explicit page wins over the remembered one, and numbers past the last tab are brought back to
// it: a request for 8 shows 7, and so does a remembered 12. Only -1 means remembered here; -5 with
// 3 stored opens page 0.
TEST_F(OptionsDialogTest, OpensOnTheRequestedOrRememberedPageAndTheTreeChoosesPages) {
  const struct {
    int requested;
    int remembered;  // -2: nothing stored
    int shown;
  } kCases[] = {{-1, -2, 0}, {-1, 1, 1}, {0, 4, 0}, {5, 1, 5}, {8, 0, 7}, {-5, 3, 0}, {-1, 12, 7}};
  for (const auto& c : kCases) {
    // Removes what the previous case stored, so that the -2 case really starts with no remembered
    // page.
    settings.DeleteKey("HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\OptionsPanels", true);
    if (c.remembered != -2)
      settings.SetDword("HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\OptionsPanels",
                        "SettingsCurPage", static_cast<std::uint32_t>(c.remembered));
    auto dialog = Open(c.requested);
    EXPECT_EQ(dialog->Tabs()->currentIndex(), c.shown) << c.requested << " " << c.remembered;
  }

  auto dialog = Open(0);
  EXPECT_EQ(dialog->Tabs()->count(), 8);
  const struct {
    const char* item;
    int tab;
  } kItems[] = {{"Directories", 1},          {"Compression", 2},         {"StartUp", 3},
                {"Encryption", 2},           {"MultiVolumes", 4},        {"Skins & Themes", 5},
                {"Explorer Integration", 6}, {"Parvel Orlisk Files", 7}, {"General", 0}};
  for (const auto& item : kItems) {
    // The search is recursive because items may lie below others, and exact so that one name gives
    // one item. Compression and Encryption are separate items that lead to the same tab, 2.
    const QList<QTreeWidgetItem*> found = dialog->Tree()->findItems(item.item, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << item.item;
    dialog->Tree()->setCurrentItem(found[0]);
    EXPECT_EQ(dialog->Tabs()->currentIndex(), item.tab) << item.item;
    // A tab title writes a literal ampersand as two, since a single one marks a shortcut key.
    // Halving them gives the text the user sees, which for tab 2 joins the names of both its
    // items.
    EXPECT_EQ(dialog->Tabs()->tabText(item.tab).replace("&&", "&").toStdString(),
              item.tab == 2   ? "Compression & Encryption"
              : item.tab == 7 ? "Parvel Orlisk Files"
                              : item.item);
  }
  // A tab click leaves the tree where it was; OK remembers the tab showing.
  dialog->Tabs()->setCurrentIndex(4);
  // General is the last entry of the table above, so it is still the current item although tab 4
  // is showing.
  EXPECT_EQ(dialog->Tree()->currentItem()->text(0), "General");
  // The tree starts on the item of the page that opens, so that its first focus keeps that page.
  auto onCompression = Open(2);
  EXPECT_EQ(onCompression->Tree()->currentItem()->text(0), "Compression");
  onCompression->Tree()->setFocus();
  EXPECT_EQ(onCompression->Tabs()->currentIndex(), 2);
  // This presses OK in the first dialog, which shows tab 4. The second one is still open on page 2
  // and must not influence what is remembered.
  Click(*dialog, "ok");
  auto again = Open(-1);
  EXPECT_EQ(again->Tabs()->currentIndex(), 4);
}

// OK with nothing touched must be a round trip: each page loads its values and writes the same
// ones back. Cancel must leave the options, the session password and the settings file alone, even
// after edits on several pages.
TEST_F(OptionsDialogTest, OkWithoutChangesWritesEveryValueBackAndCancelWritesNothing) {
  options->PromptOnViewCommand = 0;
  options->StartUpMode = 18;
  options->folder_slots[1] = {1, 1, "/srv/last", "/srv/fixed"};
  // The row and its value have to agree, because OK stores the value belonging to the row. Row 4
  // of the level list stands for 9.
  options->CompressionIndexInCombo = 4;
  options->CompressionValueMode = 9;
  options->AddFilesValueMode = 1;  // the value of the stored path-mode row, as the pages store it
  options->EncryptionUsed = 3;
  options->MVolUserCustomSize = "524,288";
  options->ShellCntxCascadeMenus = 1;
  options->CurrentToolbarId = 3;
  options->CurrentWinXPThemeUsed = 2;
  // Copies just the value part of the store, which is also what the casts below compare. The
  // session password is not in that comparison and is checked separately.
  const COptionsValues before = *options;
  {
    auto dialog = Open();
    Click(*dialog, "ok");
  }
  EXPECT_TRUE(static_cast<const COptionsValues&>(*options) == before);
  // OK must not load the skin again when the choice is still the one the dialog opened with.
  EXPECT_TRUE(toolbars.loads.empty());

  // The file's bytes are taken after the OK above and before the cancelled dialog. The file may
  // not exist at this point, so its absence is allowed for on both readings.
  const std::string file = settings.file();
  const std::string stored = std::filesystem::exists(file) ? parvel_test::ReadFile(file) : std::string();
  {
    auto dialog = Open();
    // The edits cover a check box, a menu switch, a list and the password, so a page that wrote
    // its values on change instead of at OK would be caught.
    Click(*dialog, "promptOnUnzip");
    Click(*dialog, "shellMenu0");
    Choose(*dialog, "level", 0);
    Find<QLineEdit>(*dialog, "password")->setText("secret");
    Click(*dialog, "cancel");
  }
  EXPECT_TRUE(static_cast<const COptionsValues&>(*options) == before);
  EXPECT_EQ(options->SessionPassword(), "");
  EXPECT_EQ(std::filesystem::exists(file) ? parvel_test::ReadFile(file) : std::string(), stored);
}

// The start-up switch has a box on two pages but a single stored value. A click on either box must
// move the other at once, since both write the same value at OK and a stale one could undo the
// change.
TEST_F(OptionsDialogTest, GeneralAndStartUpPagesEditOneStartUpSwitch) {
  const struct {
    int stored;
    const char* clickedOn;  // nullptr: no click
    int saved;
  } kCases[] = {{0, "generalNoStartUpDialog", 1},
                {1, "generalNoStartUpDialog", 0},
                {0, "startUpNoStartUpDialog", 1},
                {1, nullptr, 1}};
  for (const auto& c : kCases) {
    options->StartUpCheckShowDlg = c.stored;
    auto dialog = Open();
    EXPECT_EQ(Checked(*dialog, "generalNoStartUpDialog"), c.stored);
    EXPECT_EQ(Checked(*dialog, "startUpNoStartUpDialog"), c.stored);
    if (c.clickedOn) Click(*dialog, c.clickedOn);
    // Both boxes follow the one value.
    EXPECT_EQ(Checked(*dialog, "generalNoStartUpDialog"), c.saved);
    EXPECT_EQ(Checked(*dialog, "startUpNoStartUpDialog"), c.saved);
    Click(*dialog, "ok");
    EXPECT_EQ(Saved().StartUpCheckShowDlg, c.saved) << c.stored << (c.clickedOn ? c.clickedOn : "");
  }

  options->PromptOnViewCommand = 1;
  options->PromptOnZipCommand = 0;
  auto dialog = Open();
  EXPECT_EQ(Checked(*dialog, "promptOnView"), 1);
  EXPECT_EQ(Checked(*dialog, "promptOnUnzip"), 0);
  Click(*dialog, "promptOnView");
  // The box named promptOnUnzip is stored in PromptOnZipCommand. The two prompts start opposite
  // and are both flipped, so swapping their values by mistake would fail.
  Click(*dialog, "promptOnUnzip");
  Click(*dialog, "ok");
  const COptionsValues saved = Saved();
  EXPECT_EQ(saved.PromptOnViewCommand, 0);
  EXPECT_EQ(saved.PromptOnZipCommand, 1);
}

// Four codes have a radio button: 16, 18, 19 and 21. Code 20 has none, yet it survives OK with
// nothing checked. Other numbers, such as 17 or -3, show as no action and are stored as 21.
TEST_F(OptionsDialogTest, StartUpActionKeepsKnownCodesAndTakesNoActionForTheRest) {
  const struct {
    int stored;
    const char* checked;  // nullptr: none
    int saved;
  } kCases[] = {{16, "startUpNew", 16},  {18, "startUpOpen", 18}, {19, "startUpFavorites", 19}, {20, nullptr, 20},
                {21, "startUpNone", 21}, {17, "startUpNone", 21}, {-3, "startUpNone", 21}};
  for (const auto& c : kCases) {
    options->StartUpMode = c.stored;
    auto dialog = Open();
    // The expected name is tested for null before the comparison, because comparing a std::string
    // with a null pointer is undefined. For code 20 all four radios must read 0.
    for (const char* radio : {"startUpNew", "startUpOpen", "startUpFavorites", "startUpNone"})
      EXPECT_EQ(Checked(*dialog, radio), c.checked && std::string(radio) == c.checked ? 1 : 0) << c.stored << radio;
    Click(*dialog, "ok");
    EXPECT_EQ(Saved().StartUpMode, c.saved) << c.stored;
  }
  // The last case left 21 in the options, so this dialog opens with startUpNone checked and the
  // click has to uncheck it.
  auto dialog = Open();
  Click(*dialog, "startUpFavorites");
  EXPECT_EQ(Checked(*dialog, "startUpNone"), 0);
  Click(*dialog, "ok");
  EXPECT_EQ(Saved().StartUpMode, 19);
}

// In each combination of answers at opening and at OK, the associations are registered exactly
// once. What was missing at opening affects the box's bold type and not the number of
// registrations.
TEST_F(OptionsDialogTest, MissingAssociationsAreTakenBackAtOk) {
  const struct {
    bool missingAtOpening;
    bool missingAtOk;
    int registrations;
  } kCases[] = {
      {false, false, 1},  // in place: set again so the icon follows the skin
      {true, true, 1},    // missing: OK takes them back
      {true, false, 1},   // put back meanwhile: refreshed like any in place
      {false, true, 1},   // lost while the dialog was open: taken back too
  };
  for (const auto& c : kCases) {
    missing = c.missingAtOpening;
    registrations = 0;
    auto dialog = Open();
    CImageButton* box = Find(*dialog, "associate");
    // Checked and fixed either way; bold when they are missing.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->GetCheck(), 1);
    EXPECT_EQ(box->font().bold(), c.missingAtOpening);
    // Changes the answer behind the open dialog, as another program taking over the file types
    // would.
    missing = c.missingAtOk;
    Click(*dialog, "ok");
    EXPECT_EQ(registrations, c.registrations) << c.missingAtOpening << c.missingAtOk;
  }
}

// A box is ticked when its shortcut file exists. OK creates files for newly ticked boxes, removes
// them for unticked ones, and leaves a file alone when its box did not change.
TEST_F(OptionsDialogTest, ShortcutsAreMadeAndRemovedAsTicked) {
  const std::string program = folder + "/ParvelDesk";
  parvel_test::WriteFile(program, "#!/bin/sh\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // Place 0 is the desktop and place 1 the applications menu, matching the boxes shortcut0 and
  // shortcut1. The applications folder is not created by the test, so OK has to make it.
  const std::string places[2] = {folder + "/Desktop/" + options_dialog::kShortcutName,
                                 folder + "/applications/" + options_dialog::kShortcutName};
  link.programPath = program;
  link.shortcutPath = [&places](int place) { return places[place]; };
  // The desktop's shortcut exists already, with a text of its own that OK must not rewrite.
  std::filesystem::create_directories(folder + "/Desktop");
  parvel_test::WriteFile(places[0], "[Desktop Entry]\nType=Application\nName=Mine\nExec=/elsewhere\n");
  {
    auto dialog = Open();
    EXPECT_EQ(Checked(*dialog, "shortcut0"), 1);
    EXPECT_EQ(Checked(*dialog, "shortcut1"), 0);
    Click(*dialog, "shortcut1");
    Click(*dialog, "ok");
  }
  EXPECT_EQ(parvel_test::ReadFile(places[0]), "[Desktop Entry]\nType=Application\nName=Mine\nExec=/elsewhere\n");
  ASSERT_TRUE(std::filesystem::exists(places[1]));
  const std::string entry = parvel_test::ReadFile(places[1]);
  EXPECT_NE(entry.find(program), std::string::npos);
  // The menu files it under its categories and shows the program's own picture.
  EXPECT_NE(entry.find("\nCategories=Utility;Archiving;"), std::string::npos) << entry;
  const std::size_t icon = entry.find("\nIcon=");
  ASSERT_NE(icon, std::string::npos) << entry;
  // The key with its leading line break is 6 characters, so the path starts at icon + 6, and the
  // search for its end starts one past that break. With icon at 20 and /a.png following, the path
  // starts at 26, the next break is at 32, and 32 - 20 - 6 gives its 6 characters.
  const std::string iconFile = entry.substr(icon + 6, entry.find('\n', icon + 1) - icon - 6);
  // Loading the picture proves that the entry names an existing file in a format Qt can read, not
  // merely some path.
  EXPECT_FALSE(QImage(QString::fromStdString(iconFile)).isNull()) << iconFile;
  EXPECT_EQ(parvel_test::RunTool({"desktop-file-validate", places[1]}), 0) << entry;
  {
    auto dialog = Open();
    EXPECT_EQ(Checked(*dialog, "shortcut1"), 1);
    // This unticks the desktop's box. The file goes although its text was not written by the
    // dialog.
    Click(*dialog, "shortcut0");
    Click(*dialog, "ok");
  }
  EXPECT_FALSE(std::filesystem::exists(places[0]));
  EXPECT_TRUE(std::filesystem::exists(places[1]));
  // Unticked and cancelled: nothing goes.
  {
    auto dialog = Open();
    Click(*dialog, "shortcut1");
    Click(*dialog, "cancel");
  }
  EXPECT_TRUE(std::filesystem::exists(places[1]));
}

// The reset acts on the click itself and not at OK, so the Cancel that follows must not bring the
// warnings back. It deletes the warning keys of both programs and nothing beside them.
TEST_F(OptionsDialogTest, ResetClearsBothProgramsWarningsAtOnce) {
  const std::string desk = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings";
  const std::string inPlace = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Ostrel InPlaceApp\\ParvelInPlace\\Settings";
  {
    auto dialog = Open();
    EXPECT_FALSE(Find(*dialog, "resetWarnings")->isEnabled());
  }
  // The keys are written before the next dialog opens, since the button has to be enabled from the
  // start. A warning is stored for each program, so clearing one alone would fail.
  settings.SetDword(desk + "\\WarningMessageBoxes", "ZIPFileCouldNotLoad", 1);
  settings.SetDword(inPlace + "\\WarningMessageBoxes", "SomeWarning", 1);
  // This value sits beside the in-place tool's warning key and must outlive the reset.
  settings.SetDword(inPlace, "Other", 7);
  auto dialog = Open();
  CImageButton* reset = Find(*dialog, "resetWarnings");
  ASSERT_TRUE(reset->isEnabled());
  reset->click();
  EXPECT_FALSE(reset->isEnabled());
  Click(*dialog, "cancel");
  EXPECT_FALSE(settings.KeyExists(desk + "\\WarningMessageBoxes"));
  EXPECT_FALSE(settings.KeyExists(inPlace + "\\WarningMessageBoxes"));
  registry::Value other;
  EXPECT_EQ(settings.GetValue(inPlace, "Other", &other), registry::kOk);
  // The in-place tool's settings alone still offer the reset.
  EXPECT_TRUE(Find(*Open(), "resetWarnings")->isEnabled());
}

// A slot holds its number, the flag for using the last folder, the last folder, and the fixed one.
// At OK the edited text goes to the folder of the radio then selected, and the other folder keeps
// its value. In the fourth case the box shows /fixed, the last-folder radio is clicked, and /fixed
// ends up in both.
TEST_F(OptionsDialogTest, FolderSlotsStoreTheTextInTheFolderTheirRadioNames) {
  const struct {
    int useLast;
    const char* click;  // radio clicked, or nullptr
    const char* typed;  // nullptr: leave the text
    COptionsValues::FolderSlot saved;
  } kCases[] = {
      {1, nullptr, "/data/new", {1, 1, "/data/new", "/fixed"}},
      {0, nullptr, "/data/new", {1, 0, "/last", "/data/new"}},
      {1, "fixedFolder1", "", {1, 0, "/last", ""}},
      {0, "lastFolder1", nullptr, {1, 1, "/fixed", "/fixed"}},
  };
  for (const auto& c : kCases) {
    options->folder_slots[1] = {1, c.useLast, "/last", "/fixed"};
    auto dialog = Open();
    auto* combo = Find<CMyHistoryComboBox>(*dialog, "folder1");
    EXPECT_EQ(combo->currentText(), c.useLast ? "/last" : "/fixed");
    // The text can be edited only under the fixed folder. The first case still types into the
    // greyed box, which works because setEditText does not ask whether the widget is enabled.
    EXPECT_EQ(combo->isEnabled(), c.useLast == 0);
    if (c.click) Click(*dialog, c.click);
    if (c.typed) combo->setEditText(c.typed);
    Click(*dialog, "ok");
    EXPECT_TRUE(Saved().folder_slots[1] == c.saved) << c.useLast << (c.click ? c.click : "");
  }

  // Browsing puts the chosen folder at the top; a cancelled picker changes nothing.
  std::string answer = "/picked";
  int titleId = 0;
  // The picker reads answer by reference, so the test can change the reply between two clicks. An
  // empty reply stands for a cancelled picker.
  link.chooseFolder = [&](QWidget*, int title, const std::string&) {
    titleId = title;
    return answer;
  };
  options->folder_slots[2] = {2, 0, "", "/start"};
  auto dialog = Open();
  Click(*dialog, "browse2");
  EXPECT_EQ(titleId, options_dialog::kBrowseAddFolder);
  EXPECT_EQ(Find<CMyHistoryComboBox>(*dialog, "folder2")->currentText(), "/picked");
  answer.clear();
  Click(*dialog, "browse2");
  EXPECT_EQ(Find<CMyHistoryComboBox>(*dialog, "folder2")->currentText(), "/picked");
  Click(*dialog, "ok");
  EXPECT_EQ(Saved().folder_slots[2].always_use, "/picked");
}

// Follows one dialog through the compression and encryption controls, then checks rows, values and
// the password separately. The password lives in the store for the session and is asked for there
// rather than among the saved values.
TEST_F(OptionsDialogTest, CompressionChoicesStoreTheirRowsAndValues) {
  options->AddFilesIndexInCombo = 7;  // outside the table: the first row
  options->EncryptionUsed = 0;
  options->SetSessionPassword("kept");
  auto dialog = Open();
  EXPECT_EQ(Find<QComboBox>(*dialog, "pathMode")->currentIndex(), 0);
  EXPECT_EQ(Find<QComboBox>(*dialog, "level")->currentText(), "Normal");
  auto* password = Find<QLineEdit>(*dialog, "password");
  EXPECT_EQ(password->text(), "kept");
  EXPECT_FALSE(password->isEnabled());
  EXPECT_FALSE(Find(*dialog, "mask")->isEnabled());
  // A programmatic change of row is enough here: choosing an encryption method must enable the
  // password box without a click by the user.
  Find<QComboBox>(*dialog, "encryption")->setCurrentIndex(4);
  EXPECT_TRUE(password->isEnabled());
  // Masked although the store holds "MaskPasswrd" 0: nobody chose that.
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), 'X');
  // Clicking unmasks the text without losing it. It also records that the user has now chosen, so
  // 0 in MaskPasswrd counts from here on, unlike the 0 it started with.
  Click(*dialog, "mask");
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->text(), "kept");
  password->setText("new one");
  // Rows and stored numbers differ: row 3 of the level is 7, and row 2 of the add action is 1.
  Choose(*dialog, "level", 3);
  Choose(*dialog, "addAction", 2);
  Choose(*dialog, "pathMode", 2);
  Click(*dialog, "recursive");
  Click(*dialog, "boost");
  Click(*dialog, "ok");
  EXPECT_EQ(options->SessionPassword(), "new one");
  const COptionsValues saved = Saved();
  EXPECT_EQ(saved.EncryptionUsed, 4);
  EXPECT_EQ(saved.MaskPasswrd, 0);
  EXPECT_EQ(saved.MaskPasswrdChosen, 1);
  EXPECT_EQ(saved.CompressionIndexInCombo, 3);
  EXPECT_EQ(saved.CompressionValueMode, 7);
  EXPECT_EQ(saved.AddFilesActionIndexInCombo, 2);
  EXPECT_EQ(saved.AddFilesActionValueMode, 1);
  EXPECT_EQ(saved.AddFilesIndexInCombo, 2);
  EXPECT_EQ(saved.AddFilesValueMode, 2);
  EXPECT_EQ(saved.ZipRecursive, 0);
  EXPECT_EQ(saved.BoostCompressionWithEnhancedDeflate, 1);
  // An emptied password box clears the run's password.
  auto cleared = Open();
  Find<QLineEdit>(*cleared, "password")->clear();
  Click(*cleared, "ok");
  EXPECT_EQ(options->SessionPassword(), "");
}

// Each list saves both the row and the number the row stands for. The table uses pointers to
// members, so one loop can check three pairs of fields; row 2 of the level list, for example, must
// store index 2 and value 5.
TEST_F(OptionsDialogTest, EveryRowOfTheAddListsStoresItsIndexAndItsNumber) {
  const struct {
    const char* combo;
    int COptionsValues::*index;
    int COptionsValues::*value;
    std::vector<int> numbers;
  } kLists[] = {
      {"pathMode", &COptionsValues::AddFilesIndexInCombo, &COptionsValues::AddFilesValueMode, {0, 1, 2}},
      {"addAction", &COptionsValues::AddFilesActionIndexInCombo, &COptionsValues::AddFilesActionValueMode, {4, 3, 1}},
      {"level", &COptionsValues::CompressionIndexInCombo, &COptionsValues::CompressionValueMode, {0, 1, 5, 7, 9}},
  };
  for (const auto& list : kLists) {
    for (int row = 0; row < static_cast<int>(list.numbers.size()); ++row) {
      auto dialog = Open();
      EXPECT_EQ(Find<QComboBox>(*dialog, list.combo)->count(), static_cast<int>(list.numbers.size()));
      Choose(*dialog, list.combo, row);
      Click(*dialog, "ok");
      const COptionsValues saved = Saved();
      EXPECT_EQ(saved.*list.index, row) << list.combo;
      EXPECT_EQ(saved.*list.value, list.numbers[row]) << list.combo << " row " << row;
      // Shown again on the row it was left on.
      EXPECT_EQ(Find<QComboBox>(*Open(), list.combo)->currentIndex(), row) << list.combo;
    }
  }
}

// Switching multi-volume use off greys the controls but loses none of their contents. The media
// boxes are disabled even while the switch is on, and their stored flags must come through OK
// unchanged.
TEST_F(OptionsDialogTest, MultiVolumeSwitchGreysItsControlsAndKeepsTheMediaValues) {
  options->UseMVolSettings = 1;
  options->MVolFormatMedia = 1;
  options->MVolWipeMediaFlag = 1;
  options->MVolUserCustomSize = "1,457,664";
  auto dialog = Open();
  auto* size = Find<QComboBox>(*dialog, "volumeSize");
  EXPECT_EQ(size->currentText(), "1,457,664");
  EXPECT_TRUE(size->isEnabled());
  EXPECT_EQ(Checked(*dialog, "formatMedia"), 1);
  EXPECT_FALSE(Find(*dialog, "formatMedia")->isEnabled());
  // The picture is taken before the click, so that the grey one can be shown to be different and
  // not just free of colour.
  const QImage colour = Find<QLabel>(*dialog, "volumeIcon0")->pixmap().toImage();
  Click(*dialog, "useMultiVolume");
  EXPECT_FALSE(size->isEnabled());
  EXPECT_FALSE(Find(*dialog, "cdFirst")->isEnabled());
  const QImage grey = Find<QLabel>(*dialog, "volumeIcon0")->pixmap().toImage();
  EXPECT_NE(grey, colour);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      const QColor pixel = grey.pixelColor(x, y);
      EXPECT_TRUE(pixel.red() == pixel.green() && pixel.green() == pixel.blue()) << x << "," << y;
    }
  // The size is changed while its box is greyed and must still be saved, so OK may not skip
  // disabled controls.
  size->setEditText("650,000");
  Click(*dialog, "ok");
  const COptionsValues saved = Saved();
  EXPECT_EQ(saved.UseMVolSettings, 0);
  EXPECT_EQ(saved.MVolUserCustomSize, "650,000");
  EXPECT_EQ(saved.MVolFormatMedia, 1);
  EXPECT_EQ(saved.MVolWipeMediaFlag, 1);
  EXPECT_EQ(saved.MVolLowFormatMedia, 0);
}

// The master switch, shellMenu0, disables the other eight boxes and the heading, but their values
// are still saved as they stand.
TEST_F(OptionsDialogTest, ContextMenuMasterSwitchDisablesTheOthersWithoutChangingThem) {
  options->ShellCntxMenusUsage = 1;
  options->ShellCntxShowIconswMenus = 1;
  options->ShellCntxUseAddMenuItem2 = 0;
  auto dialog = Open();
  EXPECT_EQ(Checked(*dialog, "shellMenu2"), 1);
  EXPECT_EQ(Checked(*dialog, "shellMenu4"), 0);
  // The fourth box is clicked before the master switch, while it can still take a click. Its new
  // value, 1, must be saved although the box is grey by the time OK is pressed.
  Click(*dialog, "shellMenu4");
  Click(*dialog, "shellMenu0");
  for (int i = 1; i < 9; ++i) EXPECT_FALSE(Find(*dialog, QStringLiteral("shellMenu%1").arg(i))->isEnabled()) << i;
  EXPECT_FALSE(Find<QWidget>(*dialog, "commandsHeading")->isEnabled());
  Click(*dialog, "ok");
  const COptionsValues saved = Saved();
  EXPECT_EQ(saved.ShellCntxMenusUsage, 0);
  EXPECT_EQ(saved.ShellCntxShowIconswMenus, 1);
  EXPECT_EQ(saved.ShellCntxUseAddMenuItem2, 1);
  EXPECT_EQ(saved.ShellCntxUseAddMenuItem1, 1);
  EXPECT_EQ(saved.ShellCntxCascadeMenus, 0);
}

// Ties each box to its real effect: with one box cleared, the menu built from the saved settings
// must lack exactly that command. Three commands apply to a plain file and three to an archive, so
// two remain in either case.
TEST_F(OptionsDialogTest, EachContextMenuBoxNamesTheCommandItTakesOffTheMenu) {
  using shellmenu::MenuCommand;
  const std::vector<shellmenu::SelectedItem> files = {{"/d/a.txt", false}};
  const std::vector<shellmenu::SelectedItem> zip = {{"/d/a.zip", false}};
  const struct {
    const char* box;
    const char* text;
    MenuCommand removed;
    bool onZip;
  } kCases[] = {
      {"shellMenu3", "&Add To...", MenuCommand::kZipDialog, false},
      {"shellMenu4", "&Zip-In-Place Files using Parvel Quendar", MenuCommand::kZipWithDesk, false},
      {"shellMenu5", "&Add To <archive>", MenuCommand::kZipToName, false},
      {"shellMenu6", "&Extract To...", MenuCommand::kUnzipDialog, true},
      {"shellMenu7", "&UnZip-In-Place here", MenuCommand::kUnzipHere, true},
      {"shellMenu8", "&UnZip-In-Place To <folder>", MenuCommand::kUnzipToFolder, true},
  };
  for (const auto& c : kCases) {
    // Every case starts with the master switch and all six commands on, because the previous case
    // saved its own box as off.
    for (int COptionsValues::*value :
         {&COptionsValues::ShellCntxMenusUsage, &COptionsValues::ShellCntxUseAddMenuItem1,
          &COptionsValues::ShellCntxUseAddMenuItem2, &COptionsValues::ShellCntxUseAddMenuItem3,
          &COptionsValues::ShellCntxUseExtractionMenuItem1, &COptionsValues::ShellCntxUseExtractionMenuItem2,
          &COptionsValues::ShellCntxUseExtractionMenuItem3})
      options.get()->*value = 1;
    auto dialog = Open();
    CImageButton* box = Find(*dialog, c.box);
    EXPECT_EQ(box->text(), c.text);
    ASSERT_EQ(box->GetCheck(), 1) << c.box;
    Click(*dialog, c.box);
    Click(*dialog, "ok");
    // Called for its side effect: it writes the options to the settings, which is where the menu
    // reads its switches from.
    Saved();
    const shellmenu::ShellMenu menu =
        shellmenu::BuildShellMenu(c.onZip ? zip : files, shellmenu::ReadShellMenuOptions(settings));
    std::vector<MenuCommand> shown;
    for (const shellmenu::MenuItem& item : menu.items) shown.push_back(item.command);
    EXPECT_EQ(shown.size(), 2u) << c.box;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), c.removed), 0) << c.text;
  }
}

// Skins are shown on the live tool bars while the dialog is open. OK keeps what is already loaded,
// and Cancel has to restore the skin, captions and customization found at opening.
TEST_F(OptionsDialogTest, SkinPreviewLoadsOnlyNewRowsAndCancelPutsTheOpeningBack) {
  const struct {
    // Id 0 is the default skin, and any other id selects list row id - 1, so 3 is row 2. Id 9 is
    // beyond the list: no row is selected, yet OK must leave 9 in place.
    int stored;
    const char* radio;
    int comboRow;  // -1: no selection
  } kOpenings[] = {{0, "defaultSkin", 0}, {3, "otherSkin", 2}, {9, "otherSkin", -1}};
  for (const auto& o : kOpenings) {
    options->CurrentToolbarId = o.stored;
    // Clears the records in the same object, so the pointer held by the frame link stays valid.
    toolbars = {};
    auto dialog = Open();
    EXPECT_EQ(Checked(*dialog, o.radio), 1) << o.stored;
    EXPECT_EQ(Find<QComboBox>(*dialog, "skin")->currentIndex(), o.comboRow) << o.stored;
    EXPECT_EQ(Find<QComboBox>(*dialog, "skin")->isEnabled(), o.stored != 0);
    EXPECT_TRUE(toolbars.loads.empty());
    Click(*dialog, "ok");
    EXPECT_EQ(Saved().CurrentToolbarId, o.stored);
  }

  options->CurrentToolbarId = 0;
  options->ShowTextUnderCurrentToolbar = 1;
  options->EnableToolbarsCustomization = 1;
  toolbars = {};
  {
    auto dialog = Open();
    Click(*dialog, "otherSkin");  // the combo's first row, "Cube"
    Choose(*dialog, "skin", 2);   // "Cube, Gold"
    Choose(*dialog, "skin", 2);   // the same again: nothing to load
    Click(*dialog, "captions");
    EXPECT_FALSE(Find<QWidget>(*dialog, "skinPreviewCaption")->isVisible());
    Click(*dialog, "customize");
    Click(*dialog, "cancel");
  }
  // Other skin loads row 0 as id 1, row 2 loads 3, the repeated choice loads nothing, and Cancel
  // loads the opening id 0.
  EXPECT_EQ(toolbars.loads, (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(toolbars.captions, (std::vector<bool>{false, true}));
  EXPECT_EQ(toolbars.customization, (std::vector<bool>{false, true}));
  EXPECT_EQ(options->CurrentToolbarId, 0);
  EXPECT_EQ(options->ShowTextUnderCurrentToolbar, 1);

  toolbars = {};
  auto dialog = Open();
  Click(*dialog, "otherSkin");
  Choose(*dialog, "skin", 6);
  Click(*dialog, "captions");
  Click(*dialog, "ok");
  // Row 6 is id 7. There is no third load, because OK finds the chosen skin already showing.
  EXPECT_EQ(toolbars.loads, (std::vector<int>{1, 7}));
  const COptionsValues saved = Saved();
  EXPECT_EQ(saved.CurrentToolbarId, 7);
  EXPECT_EQ(saved.ShowTextUnderCurrentToolbar, 0);
  EXPECT_EQ(saved.EnableToolbarsCustomization, 1);
}

// Stored 0 is the system's theme and 1 to 5 are list rows 0 to 4, so row 4 saves 5. A row picked
// while the system's theme is selected is ignored, and a number outside the list, such as 8, is
// saved as 0.
TEST_F(OptionsDialogTest, DialogThemeComesFromTheListOnlyWhenChosen) {
  const struct {
    int stored;
    const char* radio;  // clicked, or nullptr
    int listRow;        // chosen in the list, or -1
    int saved;
  } kCases[] = {
      {0, "otherTheme", 4, 5}, {2, nullptr, 0, 1}, {3, "systemTheme", 1, 0}, {0, nullptr, 3, 0}, {8, nullptr, -1, 0}};
  for (const auto& c : kCases) {
    options->CurrentWinXPThemeUsed = c.stored;
    auto dialog = Open();
    auto* list = Find<QComboBox>(*dialog, "theme");
    EXPECT_EQ(list->isEnabled(), c.stored > 0 && c.stored < 6);
    if (c.radio) Click(*dialog, c.radio);
    // Works on a greyed list too, which is how the fourth case changes the row without selecting
    // the other theme.
    if (c.listRow >= 0) list->setCurrentIndex(c.listRow);
    Click(*dialog, "ok");
    EXPECT_EQ(Saved().CurrentWinXPThemeUsed, c.saved) << c.stored;
  }
}

}  // namespace

namespace {

// The darkest and the lightest colour of a picture: a caption's text and the background behind it.
std::pair<QColor, QColor> DarkestAndLightest(const QImage& picture) {
  // The search starts from the opposite extremes, so the first darker or lighter pixel replaces
  // them. On ties the colour met first stays.
  QColor darkest = Qt::white, lightest = Qt::black;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      if (colour.lightness() < darkest.lightness()) darkest = colour;
      if (colour.lightness() > lightest.lightness()) lightest = colour;
    }
  return {darkest, lightest};
}

// The switches of the removable media only show what is stored, and read clearly on the tinted page.
TEST_F(OptionsDialogTest, TheMultiVolumePagesDisabledSwitchesReadOnItsTint) {
  auto dialog = Open(4);
  // Lets pending layout and paint events run first, so that the positions and the picture taken
  // below are those of the finished page.
  QApplication::processEvents();
  for (const char* name : {"removable", "formatMedia", "wipeMedia"}) {
    SCOPED_TRACE(name);
    CImageButton* media = Find(*dialog, name);
    ASSERT_FALSE(media->isEnabled());
    // The caption's part of the button, right of its mark, on the page's own background.
    const QImage caption =
        dialog->grab(QRect(media->mapTo(dialog.get(), QPoint(24, 0)), media->size() - QSize(24, 0))).toImage();
    // Smoothed letters have many shades between text and page. The darkest pixel comes closest to
    // the real text colour and the lightest to the background, which makes the pair suitable for a
    // contrast check.
    const auto [text, background] = DarkestAndLightest(caption);
    EXPECT_GE(parvel_ui::ContrastRatio(text, background), parvel_ui::kReadableContrast)
        << text.name().toStdString() << " on " << background.name().toStdString();
  }
}

}  // namespace
