// parvel_shot DIALOG PNG [--theme N]: renders one dialog of the toolkit to a PNG under the offscreen
// platform, so that what a person would see can be looked at. "parvel_shot --list" names the dialogs.
// Settings go to a private scratch store, never the user's.
#include <QMessageBox>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/browse_folder_dlg.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/dialogs/password_prompt_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/dialogs/extract_to_dlg.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "common/ui/widgets/hover_button.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/label_ctrl.h"
#include "common/ui/widgets/resize_form_view_gradient.h"
#include "common/ui/widgets/resize_gradient_dialog.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/progress/taskbar_notifier.h"
#include "common/ui/dialogs/tip_of_the_day_dlg.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/settings_store_notice.h"
#include "common/ui/dialogs/tree_prop_sheet.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "platform/ui/settings_store.h"

namespace {

// A small picture with a magenta key colour, as the button bitmaps come.
QPixmap SampleBitmap() {
  // The fill comes first, so what the box leaves free keeps the exact key colour. With its
  // one-pixel outline the box reaches from (2, 3) to (13, 12).
  QPixmap bitmap(16, 16);
  bitmap.fill(QColor(255, 0, 255));
  QPainter painter(&bitmap);
  painter.setBrush(QColor(0x20, 0x70, 0xC0));
  painter.setPen(Qt::black);
  painter.drawRect(2, 3, 11, 9);
  painter.fillRect(4, 5, 7, 2, Qt::white);
  return bitmap;
}

QPixmap SampleStrip() {
  const QColor faces[4] = {QColor(0xD0, 0xD8, 0xE8), QColor(0x80, 0x90, 0xB0), QColor(0xF0, 0xF4, 0xFF),
                           QColor(0xA0, 0xC8, 0x80)};
  QPixmap strip(4 * 48, 48);
  QPainter painter(&strip);
  for (int i = 0; i < 4; ++i) {
    painter.fillRect(i * 48, 0, 48, 48, faces[i]);
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the size given, so 47 fills the face exactly;
    // with 48 it would run into the next face.
    painter.drawRect(i * 48, 0, 47, 47);
    painter.drawText(QRect(i * 48, 0, 48, 48), Qt::AlignCenter, QString::number(i));
  }
  return strip;
}

void AddDemoTexts() {
  CStringTable::Add({{9001, "Delete the selected files?"},
                     {9002, "The files selected in \"%s\" are removed from the archive. This cannot be undone."},
                     {9003, "The archive could not be opened."},
                     {9004, "The file %s is not a ZIP archive or it is damaged."},
                     {9005, "Are you sure you would like to delete current ZIP file '%s'?"}});
}

// The widgets are made without a parent. Adding them to a layout installed on the dialog hands
// them to the dialog, which deletes them, so the returned pointer owns the whole window.
std::unique_ptr<QWidget> GradientDialog() {
  auto dialog = std::make_unique<CParvelOstrelGradientDlg>(100, nullptr);
  dialog->setWindowTitle("Gradient dialog");
  auto* layout = new QVBoxLayout(dialog.get());
  auto* headline = new CTransparentStatic("Themed background");
  headline->setFont(QFont(headline->font().family(), -1, QFont::Bold));
  layout->addWidget(headline);
  layout->addWidget(new CTransparentStatic(
      "The background runs from the theme's start colour at the top to its end colour at the bottom; "
      "the footer is engraved left of the OK button."));
  layout->addStretch();
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new CImageButton("OK", nullptr, kImageButtonHoverPush);
  ok->setMinimumWidth(84);
  row->addWidget(ok);
  layout->addLayout(row);
  dialog->SetFooterAnchor(ok);
  dialog->CreateDialogFont("DejaVu Sans", 21, 700, true, false);
  dialog->m_footerText = "Parvel Quendar v10";
  dialog->resize(460, 220);
  return dialog;
}

std::unique_ptr<QWidget> ResizeGradientDialog() {
  auto dialog = std::make_unique<CParvelOstrelResizeGradientDlg>(101, nullptr);
  dialog->setWindowTitle("Resizable gradient dialog");
  auto* layout = new QVBoxLayout(dialog.get());
  layout->addWidget(new CTransparentStatic("A resizable dialog with a size grip."));
  layout->addStretch();
  dialog->resize(360, 200);
  return dialog;
}

std::unique_ptr<QWidget> FormView() {
  auto view = std::make_unique<CQuorlixOstrelResizeFormViewGradient>();
  auto* layout = new QVBoxLayout(view.get());
  layout->addWidget(new CTransparentStatic("A docked pane's form, in the desktop scheme's colours."));
  layout->addStretch();
  view->resize(240, 320);
  return view;
}

std::unique_ptr<QWidget> Labels() {
  auto dialog = std::make_unique<CParvelOstrelGradientDlg>(102, nullptr);
  auto* layout = new QGridLayout(dialog.get());
  int row = 0;
  const struct {
    const char* text;
    std::uint32_t style;
  } statics[] = {
      {"Left, wrapping: a longer text that needs more than one line to be shown in full.", SS_LEFT},
      {"Centred", SS_CENTER},
      {"Right", SS_RIGHT},
      {"Centred on one line, vertically", SS_CENTER | SS_CENTERIMAGE},
      {"/home/user/Documents/archives/2026/a very long path/that.zip", SS_PATHELLIPSIS | SS_CENTERIMAGE},
      {"End ellipsis on a text much longer than the space it is given here", SS_ENDELLIPSIS | SS_CENTERIMAGE}};
  for (const auto& entry : statics) {
    auto* label = new CTransparentStatic(entry.text, nullptr, entry.style);
    label->setMinimumWidth(300);
    layout->addWidget(label, row++, 0, 1, 2);
  }
  auto* label = new CLabelCtrl("Label with its own colours");
  label->SetBackgroundColor(RGB(0x20, 0x40, 0x80), false);
  label->SetTextColor(RGB(0xFF, 0xFF, 0xFF), false);
  label->SetFontNameAndSize("DejaVu Serif", 12, false);
  label->SetTextOffset(6, 2, false);
  // row is not advanced here: after the six statics in rows 0 to 5, this label and the bold one
  // share row 6, and the icon goes to row 7.
  layout->addWidget(label, row, 0);
  auto* bold = new CLabelCtrl("Bold label", nullptr, SS_CENTER | SS_CENTERIMAGE);
  bold->SetBold(true, false);
  bold->setMinimumSize(120, 30);
  layout->addWidget(bold, row++, 1);
  auto* icon = new CLabelCtrl;
  icon->SetIcon(dialog->style()->standardIcon(QStyle::SP_MessageBoxInformation), false);
  layout->addWidget(icon, row++, 0);
  dialog->resize(420, 330);
  return dialog;
}

std::unique_ptr<QWidget> Buttons() {
  auto dialog = std::make_unique<CParvelOstrelGradientDlg>(103, nullptr);
  auto* layout = new QGridLayout(dialog.get());
  const struct {
    int kind;
    const char* text;
  } kinds[] = {{kImageButtonFlat, "0 Flat"},
               {kImageButtonPush, "1 Push"},
               {kImageButtonHoverPush, "2 Hover push"},
               {kImageButtonDropDown, "3 Drop-down"},
               {kImageButtonHoverDropDown, "4 Hover drop-down"},
               {kImageButtonSplit, "5 Split"},
               {kImageButtonHoverSplit, "6 Hover split"},
               {kImageButtonToggle, "7 Toggle (checked)"},
               {kImageButtonHoverToggle, "8 Hover toggle"},
               {kImageButtonCheckBox, "9 Check box (checked)"},
               {kImageButtonRadio, "10 Radio (checked)"},
               {kImageButtonHyperlink, "11 www.example.org"}};
  int index = 0;
  for (const auto& entry : kinds) {
    auto* button = new CImageButton(entry.text, nullptr, entry.kind);
    button->setMinimumWidth(170);
    if (entry.kind == kImageButtonToggle || entry.kind == kImageButtonCheckBox || entry.kind == kImageButtonRadio) {
      button->SetCheck(1);
    }
    if (entry.kind == kImageButtonPush) {
      button->SetFocusStyle(2);
      button->SetDefaultButton(true);
    }
    layout->addWidget(button, index / 2, index % 2);
    ++index;
  }
  auto* withBitmap = new CImageButton("Bitmap", nullptr, kImageButtonPush);
  withBitmap->SetBitmap(SampleBitmap());
  layout->addWidget(withBitmap, index / 2, 0);
  auto* disabled = new CImageButton("Disabled bitmap", nullptr, kImageButtonPush);
  disabled->SetBitmap(SampleBitmap());
  disabled->setEnabled(false);
  layout->addWidget(disabled, index / 2, 1);
  // index counts cells, two to a row. The twelve kinds filled rows 0 to 5 and the bitmap pair row
  // 6, so two steps take 12 to 14: the next pair lands in row 7 and the hover button in row 8.
  ++index;
  ++index;
  auto* unchecked = new CImageButton("Check box", nullptr, kImageButtonCheckBox);
  layout->addWidget(unchecked, index / 2, 0);
  auto* wrapped = new CImageButton("Word-wrapped caption over two lines", nullptr, kImageButtonPush);
  wrapped->SetTextMode(3);
  wrapped->setMinimumHeight(44);
  layout->addWidget(wrapped, index / 2, 1);
  auto* hover = new CHoverButton;
  hover->LoadStrip(SampleStrip());
  hover->SetTooltipText("Hover button");
  layout->addWidget(hover, index / 2 + 1, 0);
  dialog->resize(400, 360);
  return dialog;
}

// Makes five pages whose titles carry their place in the tree as parts joined by "::". With group
// set, the shot has the second top-level entry selected instead of the page the sheet opens with.
std::unique_ptr<QWidget> TreeSheet(bool group) {
  auto sheet = std::make_unique<CTreePropSheet>("Tree property sheet");
  sheet->SetPageTreeMode(true, true, true);
  sheet->SetGroupMessageFormat("Choose one of the pages of \"%s\" in the tree.");
  QPixmap folder = SampleBitmap();
  // An icon has no key colour, so the magenta is turned into a mask here; without it the tree
  // would show magenta around each picture.
  folder.setMask(folder.createMaskFromColor(QColor(255, 0, 255)));
  sheet->SetDefaultImages(QIcon(folder), QIcon(folder));
  for (const char* title :
       {"Appearance::Colours", "Appearance::Fonts", "Network::Proxy", "Network::Time\\::Out", "About"}) {
    auto* page = new CTreePropPage(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new CImageButton("An option of this page", nullptr, kImageButtonCheckBox));
    layout->addWidget(new CImageButton("Another option", nullptr, kImageButtonCheckBox));
    layout->addStretch(1);
    sheet->AddPage(page);
  }
  sheet->Create();
  if (group) sheet->PageTree()->setCurrentItem(sheet->PageTree()->topLevelItem(1));
  sheet->resize(520, 320);
  return sheet;
}

// buttonsKind 1 takes text 9003 with 0 as the first text id. Any other kind takes the question
// 9001 with 9002, whose %s is the place for the archive name passed along.
std::unique_ptr<QWidget> WarnBox(int buttonsKind, int iconKind, bool detail) {
  AddDemoTexts();
  auto box = std::make_unique<CWarnMessageBoxOnOff>(buttonsKind == 1 ? 0 : 9001, buttonsKind == 1 ? 9003 : 9002,
                                                    "ShotWarning", nullptr, "Reports 2026.zip", -1, false, buttonsKind);
  box->SetIconKind(iconKind);
  if (detail) box->SetDetailText(9004, "notes.txt");
  return box;
}

// A question about a file deep down a tree: the whole path has to show.
std::unique_ptr<QWidget> WarnBoxWithPath() {
  AddDemoTexts();
  QString path = QStringLiteral("/home/user");
  // Each part adds 22 characters to the 10 of "/home/user": after eight the path has 186, still
  // under 190, so a ninth brings it to 208, and the file name makes 219.
  for (int i = 0; path.size() < 190; ++i) path += QStringLiteral("/project-archives-%1").arg(2020 + i);
  path += QStringLiteral("/backup.zip");
  auto box = std::make_unique<CWarnMessageBoxOnOff>(9001, 9005, "ShotWarningPath", nullptr, path);
  box->SetDetailText(9004, QStringLiteral("/srv/") + QString(150, QChar('n')) + QStringLiteral(".txt"));
  return box;
}

std::unique_ptr<QWidget> Encryption(bool locked) {
  // Static because the dialog is given its address and is still in use after this function
  // returns; a local store would be gone by then. Both settings are written on each call, so
  // nothing is carried over from a call with the other value of locked.
  static COptionsStore options;
  options.ChooseMaskPasswords(!locked);
  options.EncryptionUsed = locked ? 1 : 4;
  auto dialog = std::make_unique<CZIPandAESForAddEncryptionDlg>(&options, nullptr);
  dialog->SetLocked(locked);
  return dialog;
}

// The file and folder dialogs open on the source tree's top folder, which every machine has.
std::unique_ptr<QWidget> AddFiles(bool expanded) {
  static COptionsStore options;
  // Written before the dialog is made, so that the value is there from its start. It lands in the
  // scratch store, since main sets that up before it calls a builder.
  kAddFilesExpansion.Write(parvel_ui::ProfileKey(), expanded ? 1 : 0);
  auto dialog = std::make_unique<CXTAddFilesDialog>("Add to ZIP");
  dialog->SetCaption("Add Files to Backup.zip");
  dialog->SetInitialFolder(PARVEL_SOURCE_DIR, true);
  dialog->SetOptionsStore(&options);
  return dialog;
}

// Plays two reports into the window as an operation would, one for the current file with 45 and
// one for the overall line with 62, before the window is shown.
std::unique_ptr<QWidget> Progress() {
  auto dialog = std::make_unique<COperationProgressDlg>();
  std::int32_t first = 0;
  std::int32_t second = 0;
  dialog->OnOperationCallback(256, "/home/user/Documents/archives/2026/a rather long folder name/report.txt", 45,
                              nullptr, nullptr, &first, &second, nullptr, nullptr, nullptr);
  dialog->OnOperationCallback(257, "Processing ZIP File [2/3]", 62, nullptr, nullptr, &first, &second, nullptr, nullptr,
                              nullptr);
  // The constructor makes the window application-modal. The change has to come before main shows
  // it, because Qt does not apply a new modality to a window already visible.
  dialog->setWindowModality(Qt::NonModal);
  return dialog;
}

std::unique_ptr<QWidget> TipOfTheDay() {
  // Relies on main having made the scratch folder: getenv gives null for an unset variable, and a
  // std::string cannot be made from that.
  const std::string tips = std::string(getenv("PARVEL_CONFIG_DIR")) + "/tips.txt";
  if (std::FILE* file = std::fopen(tips.c_str(), "w")) {
    // Only the two newlines split the text: the tip is one line of the file although it is joined
    // from two literals.
    std::fputs(
        "; shown one a line\n"
        "Double-click an archive in the list to open it in a window of its own; a second start of the "
        "program with another archive opens it in the same program.\n",
        file);
    std::fclose(file);
  }
  return std::make_unique<CParvelOstrelSpecialTipOfTheDay>(QString::fromStdString(tips), nullptr);
}

// The notifier over a skin drawn here: a rounded card whose magenta corners are cut away.
std::unique_ptr<QWidget> TaskbarNotifier() {
  static QWidget parent;
  parent.setGeometry(0, 0, 640, 480);
  QImage skin(240, 96, QImage::Format_RGB32);
  skin.fill(qRgb(255, 0, 255));
  {
    QPainter painter(&skin);
    // Smoothed edges would hold colours between the outline and magenta, which no longer equal the
    // key and would stay as a pink fringe when the corners are cut away.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient face(0, 0, 0, skin.height());
    face.setColorAt(0, QColor(0xF4, 0xF8, 0xFF));
    face.setColorAt(1, QColor(0xC8, 0xD8, 0xF0));
    painter.setPen(QColor(0x50, 0x70, 0xA0));
    painter.setBrush(face);
    painter.drawRoundedRect(QRect(0, 0, skin.width() - 1, skin.height() - 1), 8, 8);
    painter.drawPixmap(10, 18, QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  }
  auto notifier = std::make_unique<CTaskbarNotifier>();
  notifier->Create(&parent);
  notifier->SetSkin(skin, 255, 0, 255);
  notifier->SetTitle("Files added");
  notifier->SetText("Three files were added to the archive.");
  notifier->Show(4, false, 600, 5000, 400);
  // The ticks are given by hand: main handles pending events only once before it takes the
  // picture, which leaves no time for a timer to bring the notifier into view.
  for (int i = 0; i < 200; ++i) notifier->OnTimer();
  return notifier;
}

// Maps each name on the command line to a function that builds its dialog. Nothing is built until
// main calls the chosen function, so --list makes no window. The map is a function static, so an
// iterator from one call may be compared with end() from another. Being a std::map, it lists the
// names in sorted order.
const std::map<std::string, std::function<std::unique_ptr<QWidget>()>>& Dialogs() {
  static const std::map<std::string, std::function<std::unique_ptr<QWidget>()>> dialogs = {
      {"gradient", GradientDialog},
      {"resize-gradient", ResizeGradientDialog},
      {"form-view", FormView},
      {"labels", Labels},
      {"buttons", Buttons},
      {"warn-yesno", [] { return WarnBox(0, 0, false); }},
      {"warn-ok", [] { return WarnBox(1, 2, true); }},
      {"warn-path", WarnBoxWithPath},
      {"settings-notice",
       []() -> std::unique_ptr<QWidget> {
         return MakeSettingsStoreNoticeBox(
             {"/home/ann/.config/parvel/registry.reg", "/home/ann/.config/parvel/registry.reg.damaged-20260101-120000",
              "line 3: key line without \"]\""},
             nullptr);
       }},
      {"encryption", [] { return Encryption(false); }},
      {"encryption-locked", [] { return Encryption(true); }},
      {"progress", Progress},
      {"add-files", [] { return AddFiles(true); }},
      {"add-files-simple", [] { return AddFiles(false); }},
      {"extract-to",
       [] {
         static COptionsStore options;
         return std::make_unique<CXTendedUnZipToDlg>(PARVEL_SOURCE_DIR, &options);
       }},
      {"browse-folder", [] { return std::make_unique<CXTendedBrowseForFolderDialog>(PARVEL_SOURCE_DIR); }},
      {"about", [] { return std::make_unique<CAboutBoxGenericModule>("Parvel Quendar v10", "", nullptr, true); }},
      {"tip-of-the-day", TipOfTheDay},
      {"taskbar-notifier", TaskbarNotifier},
      {"password", [] { return std::make_unique<CParvelPasswordCallback>(nullptr); }},
      {"tree-sheet", [] { return TreeSheet(false); }},
      {"tree-sheet-group", [] { return TreeSheet(true); }},
      {"ask-overwrite",
       [] {
         return std::make_unique<CParvelAskUsrCallback>(0, 0, "/home/user/Documents/Reports 2026/summary.txt",
                                                        "Reports 2026/summary.txt", nullptr);
       }},
  };
  return dialogs;
}

// Exit code 2 means a wrong call, here and for an unknown dialog name; 1 means that the scratch
// folder or the picture could not be written.
int Usage() {
  std::fprintf(stderr, "usage: parvel_shot DIALOG PNG [--theme 0-5] | parvel_shot --list\n");
  return 2;
}

// A scratch settings folder, so that a shot never reads or writes the user's settings.
std::string MakeScratchConfig() {
  const std::filesystem::path base = std::filesystem::temp_directory_path() / "parvel-shot-XXXXXX";
  // mkdtemp creates the folder and writes its unique ending over the six X in place, so it needs a
  // writable copy of the path.
  std::string pattern = base.string();
  // An empty result tells main that there is no folder, and main has to stop before any settings
  // are touched.
  if (!mkdtemp(pattern.data())) return std::string();
  // The final 1 replaces a value inherited from the caller's environment, which could name a real
  // settings folder.
  setenv("PARVEL_CONFIG_DIR", pattern.c_str(), 1);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which loads the platform plugin in its constructor. The final
  // 0 keeps a platform the caller has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Parvel Quendar v10");
  QApplication::setStyle(QStyleFactory::create("Fusion"));

  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() == 1 && args[0] == "--list") {
    for (const auto& entry : Dialogs()) std::printf("%s\n", entry.first.c_str());
    return 0;
  }
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--theme")) return Usage();
  // The name is looked up before the scratch folder is made, so a wrong name leaves nothing to
  // remove.
  const auto found = Dialogs().find(args[0].toStdString());
  if (found == Dialogs().end()) {
    std::fprintf(stderr, "parvel_shot: no dialog named %s (see --list)\n", qPrintable(args[0]));
    return 2;
  }

  // Comes before the theme is written and before a builder runs, as both can use the settings
  // store.
  const std::string scratch = MakeScratchConfig();
  if (scratch.empty()) {
    std::fprintf(stderr, "parvel_shot: cannot make a scratch settings folder\n");
    return 1;
  }
  // toInt gives 0 for text that is not a number. The theme is stored before the builder runs, so
  // the dialog can find it from the start.
  if (args.size() == 4) kThemeSetting.Write(parvel_ui::ProfileKey(), args[3].toInt());

  int result = 0;
  {
    // The inner block destroys the dialog before the scratch folder goes, so anything it saves on
    // closing still has its place.
    std::unique_ptr<QWidget> widget = found->second();
    widget->show();
    // Delivers the pending show, layout and paint events; no exec() runs here, so without this the
    // picture could be taken of an unfinished window.
    QApplication::processEvents();
    if (!widget->grab().save(args[1], "PNG")) {
      std::fprintf(stderr, "parvel_shot: cannot write %s\n", qPrintable(args[1]));
      // Recorded and not returned at once, so that the scratch folder is still removed below.
      result = 1;
    }
  }
  // With an error code remove_all reports failure without throwing: a folder that cannot be
  // removed neither ends the program nor changes its result.
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return result;
}
