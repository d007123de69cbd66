// The Options dialog's pages of folders, compression, volumes, the file-manager menu and the skins.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/settings/history_values.h"
#include "common/ui/dialogs/add_files_rules.h"
#include "common/ui/widgets/dialog_fonts.h"
#include "common/ui/dialogs/encryption_kinds.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "desk/shell/start/main_frame_rules.h"
#include "desk/shell/options/options_dialog.h"
#include "desk/shell/options/options_dialog_controls.h"
#include "platform/ui/theme_icons.h"

namespace {

// The row number is what the caller keeps as its value, so the order of rows carries meaning and
// is not just for display. A selected number outside the rows leaves the combo without a
// selection.
void Fill(QComboBox* combo, std::span<const AddFilesOptionRow> rows, int selected) {
  for (const AddFilesOptionRow& row : rows) combo->addItem(QString::fromUtf8(row.text));
  combo->setCurrentIndex(selected);
}

QComboBox* ListCombo(const char* name) {
  auto* combo = Plain(new QComboBox);
  combo->setObjectName(QString::fromLatin1(name));
  return combo;
}

}  // namespace

// Makes three groups of the same form, one for each folder. The index i joins kSlots,
// m_directories.folders and m_folderCombos, so the three must keep the same order. The radios
// write useLast at once, while the folder's text stays in its box until accept reads it.
QWidget* COptionsDialog::BuildDirectories() {
  auto* page = new COptionsPage("directoriesPage");
  auto* layout = new QVBoxLayout(page);
  auto* headline = new CTransparentStatic("Where the folder prompts of these commands start");
  SetBold(headline);
  layout->addWidget(headline);
  // Each slot has its own radioGroup name, so a choice for one folder leaves the radios of the
  // other two alone.
  const struct {
    const char* group;
    const char* last;
    const char* radioGroup;
    int prompt;
    const char* history;
  } kSlots[] = {{"Start - Up Folder", "Last &Open ZIP Folder", "OpenZip_FolderGroup",
                 options_dialog::kBrowseStartUpFolder, "DefStartUpFolder"},
                {"Default UnZip Folder", "Last &UnZIP Folder", "UnZip_FolderGroup", options_dialog::kBrowseUnZipFolder,
                 "DefUnZipToFolder"},
                {"Default Add Folder", "Last &Add Folder", "AddFiles_FolderGroup", options_dialog::kBrowseAddFolder,
                 "DefAddFolder"}};
  for (int i = 0; i < 3; ++i) {
    QGroupBox* group = BoldGroup(kSlots[i].group);
    auto* grid = new QGridLayout(group);
    CImageButton* last = RadioButton(kSlots[i].last, QStringLiteral("lastFolder%1").arg(i), kSlots[i].radioGroup);
    SetBold(last);
    CImageButton* fixed = Plain(RadioButton("&Folder", QStringLiteral("fixedFolder%1").arg(i), kSlots[i].radioGroup));
    auto* combo = Plain(new CMyHistoryComboBox);
    combo->setObjectName(QStringLiteral("folder%1").arg(i));
    // The key is made from the slot's own history name, which keeps the three lists of earlier
    // folders apart.
    combo->m_keyPath = ComboHistory::GroupKey(kSlots[i].history);
    combo->setEditText(QString::fromStdString(m_directories.folders[i].shown));
    m_folderCombos[i] = combo;
    auto* browse = Plain(new CImageButton("...", nullptr, kImageButtonHoverPush));
    browse->setObjectName(QStringLiteral("browse%1").arg(i));
    browse->setFixedSize(32, 24);
    // The box and its browse button matter only for a fixed folder. The pointers are captured as
    // copies because the click handlers below keep using this lambda after the loop has moved on.
    const auto follow = [combo, browse](bool useLast) {
      combo->setEnabled(!useLast);
      browse->setEnabled(!useLast);
    };
    (m_directories.folders[i].useLast ? last : fixed)->SetCheck(1);
    // Sets the first enabled state from the loaded value; later changes come from the two radios.
    follow(m_directories.folders[i].useLast);
    connect(last, &QAbstractButton::clicked, this, [this, i, follow] {
      m_directories.folders[i].useLast = true;
      follow(true);
    });
    connect(fixed, &QAbstractButton::clicked, this, [this, i, follow] {
      m_directories.folders[i].useLast = false;
      follow(false);
    });
    // prompt is copied out of kSlots, which no longer exists when the button is clicked. The
    // picker starts at the text now in the box, even if it was just typed.
    connect(browse, &QAbstractButton::clicked, this, [this, combo, prompt = kSlots[i].prompt] {
      const std::string chosen = m_link.chooseFolder(this, prompt, combo->currentText().toStdString());
      // An empty answer means the picker was cancelled, and the box keeps its text.
      if (chosen.empty()) return;
      // At the top of the list, saved with the list when the box goes.
      combo->AddToHistory(QString::fromStdString(chosen), false);
      // Makes the new entry the box's current text, which is what accept reads.
      combo->setCurrentIndex(0);
    });
    grid->addWidget(last, 0, 0, 1, 3);
    grid->addWidget(fixed, 1, 0);
    grid->addWidget(combo, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
  }
  layout->addStretch(1);
  return page;
}

// The lists and check boxes write into m_compression as they are used. The password is the
// exception: its text stays in m_password until accept. The encryption kind decides, through
// PasswordEnabled, whether the password controls can be used.
QWidget* COptionsDialog::BuildCompression() {
  auto* page = new COptionsPage("compressionPage");
  auto* layout = new QVBoxLayout(page);
  QGroupBox* zip = BoldGroup("Compression");
  auto* grid = new QGridLayout(zip);
  QComboBox* pathMode = ListCombo("pathMode");
  Fill(pathMode, kAddFilesPathModes, m_compression.pathMode);
  QComboBox* action = ListCombo("addAction");
  Fill(action, kAddFilesActions, m_compression.addAction);
  QComboBox* level = ListCombo("level");
  Fill(level, kAddFilesLevels, m_compression.level);
  // activated is sent for a choice made by the user and not for setCurrentIndex, so filling the
  // lists does not write values back.
  connect(pathMode, &QComboBox::activated, this, [this](int row) { m_compression.pathMode = row; });
  connect(action, &QComboBox::activated, this, [this](int row) { m_compression.addAction = row; });
  connect(level, &QComboBox::activated, this, [this](int row) { m_compression.level = row; });
  // The buddy gets the focus when the letter after & is pressed with Alt. A plain label cannot
  // take it itself.
  const auto caption = [](const char* text, QWidget* buddy) {
    auto* label = Plain(new QLabel(QString::fromUtf8(text)));
    label->setBuddy(buddy);
    return label;
  };
  grid->addWidget(caption("ZIP &Action", pathMode), 0, 0);
  grid->addWidget(pathMode, 0, 1);
  grid->addWidget(caption("&Add Files Mode", action), 1, 0);
  grid->addWidget(action, 1, 1);
  grid->addWidget(caption("&Compression", level), 2, 0);
  grid->addWidget(level, 2, 1);
  CImageButton* boost = Plain(CheckBox("&Boost Compression Capability", "boost", m_compression.boost));
  CImageButton* recursive = Plain(CheckBox("&Recursive (Include Sub-Folders)", "recursive", m_compression.recursive));
  connect(boost, &QAbstractButton::clicked, this, [this, boost] { m_compression.boost = boost->GetCheck(); });
  connect(recursive, &QAbstractButton::clicked, this,
          [this, recursive] { m_compression.recursive = recursive->GetCheck(); });
  grid->addWidget(boost, 3, 0, 1, 2);
  grid->addWidget(recursive, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  layout->addWidget(zip);

  QGroupBox* encryption = BoldGroup("Encryption");
  auto* encGrid = new QGridLayout(encryption);
  QComboBox* kind = ListCombo("encryption");
  // The rows follow kEncryptionKindTable, and m_compression.encryption holds the row number.
  for (const EncryptionKindEntry& entry : kEncryptionKindTable) kind->addItem(QString::fromUtf8(entry.name));
  kind->setCurrentIndex(m_compression.encryption);
  m_password = Plain(new QLineEdit(QString::fromStdString(m_compression.password)));
  m_password->setObjectName("password");
  auto* maskStyle = new CPasswordMaskStyle;
  // setStyle does not take ownership of the style. As a child of the line edit it is deleted along
  // with it.
  maskStyle->setParent(m_password);
  m_password->setStyle(maskStyle);
  CImageButton* mask = Plain(CheckBox("Hide Password (display using 'X')", "mask", m_compression.mask));
  // Both controls follow PasswordEnabled, which answers from m_compression. A new kind has to be
  // stored there before this is called.
  const auto enable = [this, mask] {
    m_password->setEnabled(m_compression.PasswordEnabled());
    mask->setEnabled(m_compression.PasswordEnabled());
  };
  // Only how the text shows changes; the text stays.
  const auto applyMask = [this] {
    m_password->setEchoMode(m_compression.mask ? QLineEdit::Password : QLineEdit::Normal);
  };
  // This signal also comes when code changes the row. It is connected after setCurrentIndex, so
  // the first selection does not reach it, and enable is called by hand further down.
  connect(kind, &QComboBox::currentIndexChanged, this, [this, enable](int row) {
    m_compression.encryption = row;
    enable();
  });
  connect(mask, &QAbstractButton::clicked, this, [this, mask, applyMask] {
    m_compression.mask = mask->GetCheck();
    applyMask();
  });
  // Neither lambda has run yet at this point; the two calls bring the fields in line with the
  // loaded encryption kind and mask.
  enable();
  applyMask();
  encGrid->addWidget(caption("&Encryption Type", kind), 0, 0);
  encGrid->addWidget(kind, 0, 1);
  encGrid->addWidget(caption("&Password", m_password), 1, 0);
  encGrid->addWidget(m_password, 1, 1);
  encGrid->addWidget(mask, 2, 0, 1, 2);
  encGrid->setColumnStretch(1, 1);
  layout->addWidget(encryption);
  auto* note = new CTransparentStatic("The password is kept until the program ends; it is never saved.");
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addStretch(1);
  return page;
}

// The first check box switches the whole feature, and follow carries its state to the controls
// that depend on it. The volume size is read from its box in accept; the two check boxes that can
// be used write into m_multiVolume on each click.
QWidget* COptionsDialog::BuildMultiVolumes() {
  auto* page = new COptionsPage("multiVolumePage");
  auto* layout = new QVBoxLayout(page);
  QGroupBox* group = BoldGroup("Multi-Volume ZIP Settings");
  auto* groupLayout = new QVBoxLayout(group);
  CImageButton* use = CheckBox("&Create Multi-Volume ZIP files", "useMultiVolume", m_multiVolume.use);
  SetBold(use);
  groupLayout->addWidget(use);
  CImageButton* fixedMedia =
      Plain(RadioButton("Create Multi-volume ZIP files on &Non-Removable media", "nonRemovable", QString()));
  // This does not come from a stored value. The other media choices are disabled below, which
  // leaves this one as the choice in force.
  fixedMedia->SetCheck(1);
  CImageButton* removable =
      Plain(RadioButton("Create Multi-volume ZIP files on &Removable media", "removable", QString()));
  CImageButton* format = Plain(RadioButton("&Format Removable Media", "formatMedia", QString()));
  // Format, low-level format and wipe show their loaded values and have no click handlers, so OK
  // hands back the values that were loaded.
  format->SetCheck(m_multiVolume.formatMedia);
  CImageButton* low = Plain(CheckBox("&Low Level Media Format", "lowFormat", m_multiVolume.lowFormatMedia));
  CImageButton* wipe = Plain(RadioButton("&Wipe Removable Media", "wipeMedia", QString()));
  wipe->SetCheck(m_multiVolume.wipeMedia);
  // Removable media are not written here; their switches show what is stored and keep it.
  for (CImageButton* media : {removable, format, low, wipe}) media->setEnabled(false);
  m_sizeCombo = Plain(new QComboBox);
  m_sizeCombo->setObjectName("volumeSize");
  // Sizes other than the four offered can be typed. The value is handled here as text, separators
  // included: "524,288" goes to m_multiVolume.size in just that form.
  m_sizeCombo->setEditable(true);
  m_sizeCombo->addItems({"1,457,664", "524,288", "262,144", "131,072"});
  // Adding items to an empty combo selects the first, which would show 1,457,664. Setting the text
  // afterwards brings the stored size back, even if it is not in the list.
  m_sizeCombo->setEditText(QString::fromStdString(m_multiVolume.size));
  auto* sizeCaption = Plain(new QLabel("ZIP &Multi-Volume Size (editable):"));
  sizeCaption->setBuddy(m_sizeCombo);
  auto* bytes = Plain(new QLabel("Bytes"));
  CImageButton* cdFirst =
      Plain(CheckBox("Force Central-&Directory at the beginning of the ZIP", "cdFirst", m_multiVolume.forceCdFirst));
  auto* note =
      Plain(new CImageButton("Note:  Please use this feature with caution since it may create NON-Standard ZIP Files!",
                             nullptr, kImageButtonFlat));
  note->setObjectName("note");
  note->SetTextMode(3);
  note->setMinimumHeight(40);
  const QIcon colour[2] = {ThemeIcon("drive-harddisk", QStyle::SP_DriveHDIcon),
                           ThemeIcon("media-floppy", QStyle::SP_DriveFDIcon)};
  // The grey pictures are made once here, so switching the feature only exchanges pixmaps.
  const QIcon grey[2] = {CUtilityKit::CreateGrayIcon(colour[0], 32), CUtilityKit::CreateGrayIcon(colour[1], 32)};
  QLabel* icons[2] = {new QLabel, new QLabel};
  icons[0]->setObjectName("volumeIcon0");
  icons[1]->setObjectName("volumeIcon1");
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(sizeCaption);
  sizeRow->addWidget(m_sizeCombo, 1);
  sizeRow->addWidget(bytes);
  auto* mediaRow = new QHBoxLayout;
  auto* mediaColumn = new QVBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{fixedMedia, removable, format, low, wipe})
    mediaColumn->addWidget(widget);
  mediaRow->addLayout(mediaColumn, 1);
  mediaRow->addWidget(icons[0], 0, Qt::AlignTop);
  mediaRow->addWidget(icons[1], 0, Qt::AlignTop);
  groupLayout->addLayout(mediaRow);
  groupLayout->addLayout(sizeRow);
  groupLayout->addWidget(cdFirst);
  groupLayout->addWidget(note);
  // The lambda holds copies of the widget pointers and of both icon arrays, as the click handler
  // needs them after this function has returned. The removable-media switches are left out of its
  // list on purpose of the rule above: turning the feature on must not enable them.
  const auto follow = [=, this](bool on) {
    // The list's type is written out because these widgets are of different classes, from which no
    // common type could be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{fixedMedia, cdFirst, m_sizeCombo, sizeCaption, bytes, note})
      widget->setEnabled(on);
    for (int i = 0; i < 2; ++i) icons[i]->setPixmap((on ? colour[i] : grey[i]).pixmap(32, 32));
  };
  follow(m_multiVolume.use != 0);
  // use is not among the widgets that follow disables, so the feature can be switched on again.
  connect(use, &QAbstractButton::clicked, this, [this, use, follow] {
    m_multiVolume.use = use->GetCheck();
    follow(m_multiVolume.use != 0);
  });
  connect(cdFirst, &QAbstractButton::clicked, this,
          [this, cdFirst] { m_multiVolume.forceCdFirst = cdFirst->GetCheck(); });
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

// Box i edits m_explorer.values[i], and box 0 is the main switch for the other eight. Switching it
// off disables them but leaves their values alone, so the earlier choices are there again when it
// is switched on.
QWidget* COptionsDialog::BuildExplorer() {
  auto* page = new COptionsPage("explorerPage");
  auto* layout = new QVBoxLayout(page);
  QGroupBox* group = BoldGroup("File Manager Context Menu");
  auto* groupLayout = new QVBoxLayout(group);
  // The position of a text is its index in m_explorer.values. Moving a text without its value
  // would make a box edit a different command.
  const char* kTexts[9] = {"&Enable Parvel Quendar Right Click Context Menu Commands", "&Cascade Context Menu Items",
                           "&Show Icons in Context Menus", "&Add To...",
                           // The second add command opens ParvelDesk, the third adds to the named archive.
                           "&Zip-In-Place Files using Parvel Quendar", "&Add To <archive>", "&Extract To...",
                           "&UnZip-In-Place here", "&UnZip-In-Place To <folder>"};
  auto* heading = new CTransparentStatic("Context Menu Commands");
  heading->setObjectName("commandsHeading");
  SetBold(heading);
  std::vector<CImageButton*> boxes;
  // The commands sit indented under their heading.
  auto* commands = new QVBoxLayout;
  commands->setContentsMargins(16, 0, 0, 0);
  for (int i = 0; i < 9; ++i) {
    CImageButton* box = CheckBox(kTexts[i], QStringLiteral("shellMenu%1").arg(i), m_explorer.values[i]);
    if (i == 0)
      SetBold(box);
    else
      SetPlain(box);
    // Boxes 0 to 2 go straight into the group. On reaching box 3 the heading and the indented
    // layout are added, so they come below box 2, and boxes 3 to 8 then go into that layout.
    if (i == 3) {
      groupLayout->addWidget(heading);
      groupLayout->addLayout(commands);
    }
    (i >= 3 ? commands : groupLayout)->addWidget(box);
    connect(box, &QAbstractButton::clicked, this, [this, i, box] { m_explorer.values[i] = box->GetCheck(); });
    boxes.push_back(box);
  }
  // boxes is copied into the lambda, so it has to be complete by now; a box added later would not
  // follow. Counting starts at 1 because the main switch must stay usable to be turned on again.
  const auto follow = [boxes, heading](bool on) {
    for (std::size_t i = 1; i < boxes.size(); ++i) boxes[i]->setEnabled(on);
    heading->setEnabled(on);
  };
  follow(m_explorer.values[0] != 0);
  // Box 0 now has two click handlers. Qt runs them in the order they were connected, so the one
  // from the loop has stored the new value before follow reads it.
  connect(boxes[0], &QAbstractButton::clicked, this, [this, follow] { follow(m_explorer.values[0] != 0); });
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

// Takes the first icon that is not null: the one from the link, the dialog's window icon, then a
// package icon from the theme. m_preview is used without a test, so BuildSkins creates the label
// before its first call.
void COptionsDialog::RefreshPreview() {
  QIcon icon = m_link.previewIcon ? m_link.previewIcon() : QIcon();
  if (icon.isNull()) icon = windowIcon().isNull() ? ThemeIcon("package-x-generic", QStyle::SP_FileIcon) : windowIcon();
  m_preview->setPixmap(icon.pixmap(32, 32));
}

// The two halves work differently. Skin, caption and customization choices go through the methods
// of m_skins, and a picked skin refreshes the preview. A theme is just a number in m_skins until
// OK.
QWidget* COptionsDialog::BuildSkins() {
  auto* page = new COptionsPage("skinsPage");
  auto* layout = new QVBoxLayout(page);

  QGroupBox* toolbars = BoldGroup("Toolbar Skins");
  auto* toolbarGrid = new QGridLayout(toolbars);
  CImageButton* defaultSkin =
      Plain(RadioButton("&Default Parvel Quendar Toolbar Skin", "defaultSkin", "ToolbarSettings"));
  CImageButton* otherSkin = Plain(RadioButton("&Choose A Different Toolbar Skin", "otherSkin", "ToolbarSettings"));
  QComboBox* skins = ListCombo("skin");
  // Row 0 of the table is the default skin, which has its own radio button, so the list begins
  // with row 1: table row 3 stands at list index 2. The table ends at an entry with a null name.
  for (int row = 1; ToolbarSkinTable[row].name; ++row) skins->addItem(QString::fromUtf8(ToolbarSkinTable[row].name));
  const int row = m_skins.row();
  (row == 0 ? defaultSkin : otherSkin)->SetCheck(1);
  // A row outside the table leaves the list without a selection.
  skins->setCurrentIndex(row == 0 ? 0 : row - 1 < skins->count() ? row - 1 : -1);
  // The list can be used only while a skin other than the default is chosen.
  skins->setEnabled(row != 0);
  CImageButton* captions = Plain(CheckBox("&Show Text with Images on Toolbars", "captions", m_skins.captions()));
  CImageButton* customize = Plain(CheckBox("&Allow Toolbars Customization", "customize", m_skins.customization()));
  m_preview = new QLabel;
  m_preview->setObjectName("skinPreview");
  m_preview->setAlignment(Qt::AlignCenter);
  m_preview->setMinimumSize(48, 40);
  m_previewCaption = Plain(new QLabel("New ZIP"));
  m_previewCaption->setObjectName("skinPreviewCaption");
  m_previewCaption->setAlignment(Qt::AlignCenter);
  m_previewCaption->setVisible(m_skins.captions());
  RefreshPreview();
  // The skin is applied before the preview is refreshed, because previewIcon reports the toolbar's
  // button as it looks at that moment.
  const auto pick = [this](int picked) {
    m_skins.ApplySkin(picked);
    RefreshPreview();
  };
  connect(defaultSkin, &QAbstractButton::clicked, this, [skins, pick] {
    skins->setEnabled(false);
    pick(0);
  });
  // Choosing this radio applies the skin on which the list stands, without waiting for a pick from
  // the list. The 1 added turns the list index back into a table row.
  connect(otherSkin, &QAbstractButton::clicked, this, [skins, pick] {
    skins->setEnabled(true);
    pick(skins->currentIndex() + 1);
  });
  // activated leaves out changes made by code, so the setCurrentIndex above does not apply a skin
  // while the page is being built.
  connect(skins, &QComboBox::activated, this, [pick](int index) { pick(index + 1); });
  connect(captions, &QAbstractButton::clicked, this, [this, captions] {
    m_skins.SetCaptions(captions->GetCheck() != 0);
    // The label follows what m_skins reports after the change and not the box itself.
    m_previewCaption->setVisible(m_skins.captions());
  });
  connect(customize, &QAbstractButton::clicked, this,
          [this, customize] { m_skins.SetCustomization(customize->GetCheck() != 0); });
  auto* preview = new QVBoxLayout;
  preview->addWidget(m_preview);
  preview->addWidget(m_previewCaption);
  preview->addStretch(1);
  toolbarGrid->addWidget(defaultSkin, 0, 0);
  toolbarGrid->addWidget(otherSkin, 1, 0);
  toolbarGrid->addWidget(skins, 2, 0);
  toolbarGrid->addWidget(captions, 3, 0);
  toolbarGrid->addWidget(customize, 4, 0);
  // The preview spans the five rows of the first column, and its trailing stretch keeps it at the
  // top.
  toolbarGrid->addLayout(preview, 0, 1, 5, 1);
  toolbarGrid->setColumnStretch(0, 1);
  layout->addWidget(toolbars);

  QGroupBox* themes = BoldGroup("Dialog Themes");
  auto* themeLayout = new QVBoxLayout(themes);
  CImageButton* systemTheme = Plain(RadioButton("&Use Default Windows [XP] Theme", "systemTheme", "ThemesSettings"));
  CImageButton* otherTheme = Plain(RadioButton("&Choose A Different Windows XP Theme", "otherTheme", "ThemesSettings"));
  // This list has no handler. A pick made after the radio was clicked stays in the list until
  // accept reads it.
  m_themeCombo = ListCombo("theme");
  // Theme 0 belongs to the radio button for the system theme, so the names start at 1 and theme n
  // stands at row n - 1.
  for (int theme = 1; theme < options_dialog::SkinsValues::kThemes; ++theme)
    m_themeCombo->addItem(options_dialog::kThemeNames[theme]);
  (m_skins.theme == 0 ? systemTheme : otherTheme)->SetCheck(1);
  // Theme 3 selects row 2. Theme 0 has no row, so the disabled list rests on its first one.
  m_themeCombo->setCurrentIndex(m_skins.theme == 0 ? 0 : m_skins.theme - 1);
  m_themeCombo->setEnabled(m_skins.theme != 0);
  connect(systemTheme, &QAbstractButton::clicked, this, [this] {
    // The 0 also tells accept to leave the list unread.
    m_skins.theme = 0;
    m_themeCombo->setEnabled(false);
  });
  connect(otherTheme, &QAbstractButton::clicked, this, [this, systemTheme, otherTheme] {
    // A list without a selection gives -1 + 1 = 0, which is the system theme, and the next line
    // then sets that radio instead.
    m_skins.theme = m_themeCombo->currentIndex() + 1;
    (m_skins.theme == 0 ? systemTheme : otherTheme)->SetCheck(1);
    m_themeCombo->setEnabled(true);
  });
  themeLayout->addWidget(systemTheme);
  themeLayout->addWidget(otherTheme);
  themeLayout->addWidget(m_themeCombo);
  auto* themeNote = Plain(new CTransparentStatic("A new theme shows in the dialogs opened after OK."));
  themeLayout->addWidget(themeNote);
  layout->addWidget(themes);
  layout->addStretch(1);
  return page;
}
