/*
 * Builds the dialog in a fixed order: the value structs are loaded, the page builders make their
 * controls from them, and then the tree and the starting page are set. Clicks write into the
 * structs at once, while the editable texts and the theme list are read in accept. From there
 * accept applies the shortcuts, stores the structs, registers the associations and remembers the
 * page. The page number ties the parts together: kPageLooks, the array of built pages and the
 * numbers used in BuildTree follow one order.
 */
#include "desk/shell/options/options_dialog.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unistd.h>

#include <filesystem>

#include "common/ui/dialogs/about_box.h"
#include "common/ui/widgets/dialog_fonts.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/shell/utility_kit_shell.h"
#include "desk/shell/start/desk_settings_keys.h"
#include "desk/shell/options/options_dialog_controls.h"
#include "platform/registry/registry_store.h"
#include "platform/ui/readable_colour.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/ui/theme_icons.h"

namespace {

// Disabled switches that only show what is stored (the removable media) stay readable on the pages'
// tinted background, still softer than the enabled texts.
constexpr double kDisabledOnTint = 7.0;

// Gives ReadableOn the window colour, the present disabled colour and the active colour of each
// text role, and takes the result as the new disabled colour. Enabled texts keep theirs, as no
// other colour group is written. The constructor calls this before it builds the pages, and Qt
// passes the dialog's palette down to its child widgets.
void ReadableDisabledTexts(QWidget& dialog) {
  QPalette colours = dialog.palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    colours.setColor(QPalette::Disabled, role,
                     parvel_ui::ReadableOn(colours.color(QPalette::Window), colours.color(QPalette::Disabled, role),
                                           colours.color(QPalette::Active, role), kDisabledOnTint));
  dialog.setPalette(colours);
}

constexpr int kOptionsTemplate = 479;
// The key under which accept writes SettingsCurPage and the constructor reads it back.
const std::string kOptionsPanelsKey = kDeskSettingsKey + "\\OptionsPanels";

// The tab's text, the name of a theme icon, and the standard Qt picture handed to ThemeIcon along
// with that name.
struct PageLook {
  const char* caption;
  const char* icon;
  QStyle::StandardPixmap fallback;
};
// Indexed by tab number. The tabs and the tree both take their icons from here, so a row moved
// here must also move in the constructor's page array and in the numbers BuildTree passes.
const PageLook kPageLooks[options_dialog::kPageCount] = {
    {"General", "preferences-system", QStyle::SP_ComputerIcon},
    {"Directories", "folder", QStyle::SP_DirIcon},
    {"Compression & Encryption", "package-x-generic", QStyle::SP_DriveHDIcon},
    {"StartUp", "system-run", QStyle::SP_MediaPlay},
    {"MultiVolumes", "media-floppy", QStyle::SP_DriveFDIcon},
    {"Skins & Themes", "preferences-desktop-theme", QStyle::SP_DesktopIcon},
    {"Explorer Integration", "system-file-manager", QStyle::SP_DirOpenIcon},
    {options_dialog::kCompanionName, "system-search", QStyle::SP_FileDialogContentsView},
};

// Whether a program runs for this user: a process whose file is the program.
bool ProgramRuns(const std::string& program) {
  std::error_code error;
  // The exe links in /proc name the real file, so links in the wanted path are resolved first; a
  // program started through a symbolic link would not compare equal otherwise.
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(program, error);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Process folders have names made of digits alone; entries such as meminfo or self are passed
    // over.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // The link of another user's process often cannot be read. Its error is kept in a variable of
    // its own, and such an entry just does not match.
    std::error_code linkError;
    const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
    if (!linkError && exe == wanted) return true;
  }
  return false;
}

}  // namespace

// options must not be null and must outlive the dialog, as it is read here and written in accept.
// settings may be null: the page is then not remembered and the Reset button stays disabled. link
// is moved from, so the body works with m_link.
COptionsDialog::COptionsDialog(COptionsStore* options, registry::Store* settings, OptionsFrameLink link,
                               int requestedPage, QWidget* parent)
    : CParvelOstrelGradientDlg(kOptionsTemplate, parent),
      m_options(options),
      m_settings(settings),
      m_link(std::move(link)) {
  setWindowTitle("Parvel Quendar v10 - Settings & Options");
  ReadableDisabledTexts(*this);
  // BuildDirectories calls chooseFolder without testing it, so an empty one is replaced here. The
  // link's other functions are tested where they are called.
  if (!m_link.chooseFolder)
    m_link.chooseFolder = [](QWidget* owner, int titleId, const std::string& initial) {
      return CUtilityKit::BrowseForFolder(owner, titleId, initial.c_str());
    };
  // These are the ids that the Directories page hands to chooseFolder as titleId.
  CStringTable::Add({{options_dialog::kBrowseStartUpFolder, "Browse for default Start-Up folder"},
                     {options_dialog::kBrowseUnZipFolder, "Browse for default archive UnZip folder"},
                     {options_dialog::kBrowseAddFolder, "Browse for default archive Add folder"}});
  const bool missing = m_link.associationsMissing && m_link.associationsMissing();
  // The structs are loaded before any page is built, because the builders take the first state of
  // their controls from them. The order of pages does not settle this alone: BuildGeneral also
  // reads m_startUp for its copy of the start-up switch.
  m_general.Load(*options, missing);
  m_startUp.Load(*options);
  m_directories.Load(*options);
  m_compression.Load(*options);
  m_multiVolume.Load(*options);
  m_explorer.Load(*options);
  m_skins.Load(*options, m_link.toolbars);

  m_tabs = new QTabWidget;
  m_tabs->setObjectName("pages");
  m_tabs->setUsesScrollButtons(true);
  // The place in this array becomes the tab index, which is also the number expected from
  // PageForTreeItem.
  QWidget* pages[options_dialog::kPageCount] = {BuildGeneral(),  BuildDirectories(),  BuildCompression(),
                                                BuildStartUp(),  BuildMultiVolumes(), BuildSkins(),
                                                BuildExplorer(), BuildCompanion()};
  // Qt takes a single & in a tab's text as the mark of a shortcut key. Doubled, the ampersand of
  // "Skins & Themes" is shown.
  for (int i = 0; i < options_dialog::kPageCount; ++i)
    m_tabs->addTab(pages[i], ThemeIcon(kPageLooks[i].icon, kPageLooks[i].fallback),
                   QString::fromUtf8(kPageLooks[i].caption).replace('&', "&&"));
  BuildTree();

  registry::Value remembered;
  int rememberedPage = 0;
  // A value that is missing or not a DWORD leaves page 0. The cast through a signed 32-bit number
  // brings a stored negative back, so 4294967295 reads as -1. FirstPage then weighs the result
  // against requestedPage.
  if (m_settings && m_settings->GetValue(kOptionsPanelsKey, "SettingsCurPage", &remembered) == registry::kOk &&
      remembered.type == registry::kTypeDword)
    rememberedPage = static_cast<int>(static_cast<std::int32_t>(remembered.number));
  m_tabs->setCurrentIndex(options_dialog::FirstPage(requestedPage, rememberedPage));
  // The tree starts on the page's item, or its first focus would choose the first item's page.
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if (options_dialog::PageForTreeItem((*it)->text(0).toStdString()) == m_tabs->currentIndex()) {
      // The right tab is already showing, so the blocker keeps currentItemChanged from choosing a
      // page again. Signals flow once more when it goes out of scope.
      const QSignalBlocker quiet(m_tree);
      m_tree->setCurrentItem(*it);
      break;
    }

  auto* ok = new CImageButton("OK", nullptr, kImageButtonHoverPush);
  ok->setObjectName("ok");
  SetBold(ok);
  auto* cancel = new CImageButton("Cancel", nullptr, kImageButtonHoverPush);
  cancel->setObjectName("cancel");
  for (CImageButton* button : {ok, cancel}) button->setMinimumSize(84, 26);
  connect(ok, &QAbstractButton::clicked, this, &COptionsDialog::accept);
  connect(cancel, &QAbstractButton::clicked, this, &COptionsDialog::reject);
  SetDefaultButton(ok);
  SetFooterAnchor(ok);
  m_footerText = "Parvel Quendar v10";
  CreateDialogFont("Tahoma", 23, 700, true, false);

  auto* body = new QHBoxLayout;
  body->addWidget(m_tree);
  body->addWidget(m_tabs, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // The tree, the tabs and the buttons were made without a parent. Placing their layouts in the
  // dialog's own layout makes them its children, so they are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
}

// The number given with each item picks only its icon from kPageLooks. The page it opens is found
// from its text through PageForTreeItem, so these texts are keys as well as labels. m_tabs must
// exist by the time an item becomes current.
void COptionsDialog::BuildTree() {
  m_tree = new QTreeWidget;
  m_tree->setObjectName("pageTree");
  m_tree->setHeaderHidden(true);
  m_tree->setFixedWidth(180);
  // Without a parent the item goes to the top level of m_tree.
  const auto item = [this](QTreeWidgetItem* parent, const char* text, int look) {
    auto* entry = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_tree, {text});
    entry->setIcon(0, ThemeIcon(kPageLooks[look].icon, kPageLooks[look].fallback));
    entry->setToolTip(0, text);
    return entry;
  };
  QTreeWidgetItem* general = item(nullptr, "General", 0);
  QFont bold = general->font(0);
  bold.setBold(true);
  general->setFont(0, bold);
  item(general, "Directories", 1);
  item(general, "Compression", 2);
  QTreeWidgetItem* encryption = item(general, "Encryption", 2);
  // Encryption has no row of its own in kPageLooks: it starts with the picture of row 2, shared
  // with Compression, and gets its own here.
  encryption->setIcon(0, ThemeIcon("dialog-password", QStyle::SP_DialogYesButton));
  item(nullptr, "StartUp", 3);
  item(nullptr, "MultiVolumes", 4);
  item(nullptr, "Skins & Themes", 5);
  item(nullptr, "Explorer Integration", 6);
  item(nullptr, options_dialog::kCompanionName, 7);
  general->setExpanded(true);
  // A tree item shows its page; a tab click does not move the tree.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    // Qt passes null when no item is current, for example once the tree is emptied.
    if (!current) return;
    const int page = options_dialog::PageForTreeItem(current->text(0).toStdString());
    // A negative number stands for a text without a page, and the tabs stay where they are.
    if (page >= 0) m_tabs->setCurrentIndex(page);
  });
}

// The same switch sits on the General and the StartUp page. A click on either comes through here,
// so the value and both boxes agree. The pointers start as null and are filled by the two page
// builders, hence the test.
void COptionsDialog::SetNoStartUpDialog(bool on) {
  m_startUp.noStartUpDialog = on ? 1 : 0;
  for (CImageButton* box : m_noStartUpBoxes)
    if (box) box->SetCheck(on ? 1 : 0);
}

// Clicks on this page change m_general and m_startUp, which reach the store on OK. Reset is
// different: it works on the settings at once.
QWidget* COptionsDialog::BuildGeneral() {
  auto* page = new COptionsPage("generalPage");
  auto* layout = new QVBoxLayout(page);

  QGroupBox* shortcuts = BoldGroup("Program Shortcuts");
  auto* shortcutLayout = new QVBoxLayout(shortcuts);
  const char* kShortcutTexts[options_dialog::kShortcutPlaces] = {"Place a Shortcut on the &Desktop",
                                                                 "Place a Shortcut in the Applications &Menu"};
  for (int place = 0; place < options_dialog::kShortcutPlaces; ++place) {
    // Without a shortcutPath function the path stays empty, so the place counts as having no
    // shortcut and its box is disabled.
    const std::string path = m_link.shortcutPath ? m_link.shortcutPath(place) : std::string();
    const bool exists = !path.empty() && std::filesystem::exists(path);
    // Both flags start from what is on disk now. A click changes shortcutWanted alone, which lets
    // ApplyShortcuts compare the wish with the state at opening.
    m_general.shortcutWanted[place] = m_general.shortcutExisted[place] = exists;
    CImageButton* box = Plain(CheckBox(kShortcutTexts[place], QStringLiteral("shortcut%1").arg(place), exists));
    // The box needs both a place for the shortcut and a program to start, the same two conditions
    // ApplyShortcuts tests before it acts.
    box->setEnabled(!path.empty() && !m_link.programPath.empty());
    connect(box, &QAbstractButton::clicked, this,
            [this, place, box] { m_general.shortcutWanted[place] = box->GetCheck() != 0; });
    shortcutLayout->addWidget(box);
  }
  layout->addWidget(shortcuts);

  QGroupBox* prompts = BoldGroup("User Prompts");
  auto* promptLayout = new QVBoxLayout(prompts);
  CImageButton* view = Plain(CheckBox("Prompt on &View File Command", "promptOnView", m_general.promptOnView));
  CImageButton* unzip = Plain(CheckBox("Prompt on &UnZip File Command", "promptOnUnzip", m_general.promptOnUnzip));
  connect(view, &QAbstractButton::clicked, this, [this, view] { m_general.promptOnView = view->GetCheck(); });
  connect(unzip, &QAbstractButton::clicked, this, [this, unzip] { m_general.promptOnUnzip = unzip->GetCheck(); });
  promptLayout->addWidget(view);
  promptLayout->addWidget(unzip);
  layout->addWidget(prompts);

  QGroupBox* program = BoldGroup("Program Settings");
  auto* programLayout = new QVBoxLayout(program);
  m_noStartUpBoxes[0] = Plain(CheckBox("&No StartUp Selection Dialog when Program Starts", "generalNoStartUpDialog",
                                       m_startUp.noStartUpDialog));
  connect(m_noStartUpBoxes[0], &QAbstractButton::clicked, this,
          [this] { SetNoStartUpDialog(m_noStartUpBoxes[0]->GetCheck() != 0); });
  programLayout->addWidget(m_noStartUpBoxes[0]);
  // Checked and fixed: OK takes missing archive types back, and the bold text says they are missing.
  CImageButton* associate = Plain(CheckBox("&Associate ZIP Files with Parvel Quendar", "associate", 1));
  if (m_general.associationsMissing) SetBold(associate);
  associate->setEnabled(false);
  programLayout->addWidget(associate);
  layout->addWidget(program);

  auto* resetRow = new QHBoxLayout;
  auto* resetText = new CTransparentStatic("Show again every warning message marked \"Do not show again\"");
  resetText->setObjectName("resetText");
  resetText->setWordWrap(true);
  auto* reset = new CImageButton("&Reset", nullptr, kImageButtonHoverPush);
  reset->setObjectName("resetWarnings");
  reset->setMinimumSize(84, 26);
  // The click handler uses m_settings without a test; with a null pointer the button is disabled
  // and the handler is not reached by a click.
  const bool resettable = m_settings && options_dialog::WarningsResettable(*m_settings);
  reset->setEnabled(resettable);
  // The text stays readable on every theme's gradient; the button alone shows whether Reset can act.
  connect(reset, &QAbstractButton::clicked, this, [this, reset] {
    options_dialog::ResetWarnings(*m_settings);
    reset->setEnabled(false);
  });
  resetRow->addWidget(resetText, 1);
  resetRow->addWidget(reset);
  layout->addLayout(resetRow);
  layout->addStretch(1);
  return page;
}

QWidget* COptionsDialog::BuildStartUp() {
  auto* page = new COptionsPage("startUpPage");
  auto* layout = new QVBoxLayout(page);
  auto* headline = new CTransparentStatic("Choose what Parvel Quendar does each time it starts");
  SetBold(headline);
  layout->addWidget(headline);
  QGroupBox* group = BoldGroup("StartUp Action");
  auto* groupLayout = new QVBoxLayout(group);
  // code is the value kept in m_startUp.action. If the loaded action is none of these four, no
  // radio is set here and the value stays as it is until one is clicked.
  const struct {
    int code;
    const char* text;
    const char* name;
  } kActions[] = {{21, "&Take No Action", "startUpNone"},
                  {16, "&Create New ZIP", "startUpNew"},
                  {18, "&Open Existing ZIP Dialog", "startUpOpen"},
                  {19, "Open &Existing ZIP Using Favorites Dialog", "startUpFavorites"}};
  for (const auto& action : kActions) {
    CImageButton* radio = Plain(RadioButton(action.text, action.name, "StartUpSettings"));
    if (m_startUp.action == action.code) radio->SetCheck(1);
    // code is captured as a copy, since action refers into kActions, which is gone when the page
    // is finished.
    connect(radio, &QAbstractButton::clicked, this, [this, code = action.code] { m_startUp.action = code; });
    groupLayout->addWidget(radio);
  }
  layout->addWidget(group);
  m_noStartUpBoxes[1] = CheckBox("&No StartUp Selection Dialog when Parvel Quendar starts", "startUpNoStartUpDialog",
                                 m_startUp.noStartUpDialog);
  connect(m_noStartUpBoxes[1], &QAbstractButton::clicked, this,
          [this] { SetNoStartUpDialog(m_noStartUpBoxes[1]->GetCheck() != 0); });
  layout->addWidget(m_noStartUpBoxes[1]);
  layout->addStretch(1);
  return page;
}

QWidget* COptionsDialog::BuildCompanion() {
  auto* page = new COptionsPage("companionPage");
  auto* layout = new QVBoxLayout(page);
  auto* headline = new CTransparentStatic(options_dialog::kCompanionName);
  SetBold(headline);
  layout->addWidget(headline);
  auto* about = new CTransparentStatic(
      "Lists the ZIP files of a folder or finds them by name, size and contents, then extracts, tests, "
      "deletes or encodes many archives at once, logging every result.");
  about->setWordWrap(true);
  layout->addWidget(about);
  // With no program folder the path is empty, and that counts as not installed.
  const std::string program =
      m_link.programFolder.empty() ? std::string() : m_link.programFolder + "/" + options_dialog::kCompanionProgram;
  // The file must be executable for this user, not just present. This is found out once, while the
  // page is built.
  const bool installed = !program.empty() && access(program.c_str(), X_OK) == 0;
  auto* state = new CTransparentStatic;
  state->setObjectName("companionState");
  state->setWordWrap(true);
  // installed is the answer kept from above, while ProgramRuns searches the processes anew at each
  // call. The lambda holds copies because the start button's handler uses it later.
  const auto refresh = [state, program, installed] {
    state->setText(!installed ? QString("Not installed: %1 was not found.").arg(QString::fromStdString(program))
                   : ProgramRuns(program) ? QString("Installed and running.")
                                          : QString("Installed, not running."));
  };
  refresh();
  layout->addWidget(state);
  auto* start = new CImageButton("&Start Parvel Orlisk Files", nullptr, kImageButtonHoverPush);
  start->setObjectName("startCompanion");
  start->setMinimumHeight(26);
  start->setEnabled(installed);
  connect(start, &QAbstractButton::clicked, this, [program, refresh] {
    CUtilityKit::LaunchProgram(program.c_str(), "", nullptr);
    refresh();
  });
  auto* row = new QHBoxLayout;
  row->addWidget(start);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  return page;
}

namespace {

// The program's picture as the icon of its shortcuts, in the user's icon folder (the logo's white made
// clear); empty when it cannot be written, and the shortcut goes without.
std::string ProgramIconFile() {
  const std::string folder = safefs::DataHome() + "/icons/hicolor/96x96/apps";
  const std::string path = folder + "/" + options_dialog::kShortcutIconName + ".png";
  std::error_code error;
  // The error is not looked at: if the folder could not be made, the save below fails and the
  // result is empty.
  std::filesystem::create_directories(folder, error);
  QPixmap logo = ParvelLogo();
  logo.setMask(logo.createMaskFromColor(Qt::white));
  return logo.save(QString::fromStdString(path), "PNG") ? path : std::string();
}

}  // namespace

// Acts on the difference between the wish and the state at opening, as PlanShortcut reads it. It
// changes files directly and not the options store, so accept is its only caller.
void COptionsDialog::ApplyShortcuts() const {
  if (m_link.programPath.empty() || !m_link.shortcutPath) return;
  for (int place = 0; place < options_dialog::kShortcutPlaces; ++place) {
    const std::string path = m_link.shortcutPath(place);
    if (path.empty()) continue;
    // A shortcut that cannot be made or removed leaves no message; the next place follows.
    switch (options_dialog::PlanShortcut(m_general.shortcutWanted[place], m_general.shortcutExisted[place])) {
      case options_dialog::ShortcutStep::kDelete: {
        std::error_code ignored;
        // The form with an error code does not throw when the removal fails, and a file that is
        // already gone is no error to it.
        std::filesystem::remove(path, ignored);
        break;
      }
      case options_dialog::ShortcutStep::kCreate: {
        // The picture is written only when a shortcut is really made, and again for each one.
        const std::string icon = ProgramIconFile();
        CUtilityKit::CreateShortcut(m_link.programPath.c_str(), path.c_str(), "ParvelDesk", icon.c_str(),
                                    options_dialog::kShortcutCategories);
        break;
      }
      case options_dialog::ShortcutStep::kKeep:
        break;
    }
  }
}

void COptionsDialog::accept() {
  // Typed text has no handler of its own, so it is fetched now. The folder is taken even where the
  // "last folder" choice has disabled its box.
  for (int i = 0; i < 3; ++i) m_directories.folders[i].shown = m_folderCombos[i]->currentText().toStdString();
  m_compression.password = m_password->text().toStdString();
  m_multiVolume.size = m_sizeCombo->currentText().toStdString();
  // Theme 0 is the system theme and has its own radio button, so the list begins with theme 1 and
  // its row 2 means theme 3. For theme 0 the list is not read, as its row would replace that
  // choice.
  if (m_skins.theme != 0) m_skins.theme = m_themeCombo->currentIndex() + 1;

  ApplyShortcuts();
  m_general.Store(*m_options);
  m_directories.Store(*m_options);
  m_compression.Store(*m_options);
  m_multiVolume.Store(*m_options);
  m_startUp.Store(*m_options);
  m_skins.Store(*m_options);
  m_explorer.Store(*m_options);
  // Every OK registers the associations again: missing ones, even those lost while the dialog was
  // open, are taken back, and ones in place follow the skin's archive icon.
  if (m_link.registerAssociations) m_link.registerAssociations();
  if (m_settings)
    m_settings->SetDword(kOptionsPanelsKey, "SettingsCurPage", static_cast<std::uint32_t>(m_tabs->currentIndex()));
  CParvelOstrelGradientDlg::accept();
}

// Skin choices have already reached the toolbars through ApplySkin and must be taken back. The
// other structs have not been stored, so they need no undoing.
void COptionsDialog::reject() {
  m_skins.Cancel();
  CParvelOstrelGradientDlg::reject();
}
