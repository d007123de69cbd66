/*
 * Carries out an in-place zip, either at once or through a dialog, and answers what the run asks
 * on the way. The constructor makes the selection for one path; Run reads a list into it, if the
 * source is one, and then zips directly or shows the box. Both ways end in Zip, which passes the
 * dialog itself to RunZip as its services, so the archive work, the question and the notes are
 * called back from there. The outcome is left in m_result.
 */
#include "inplace/zip_in_place_dlg.h"

#include <QMessageBox>
#include <QStringList>

#include <cstdio>

#include "common/ui/dialogs/extended_file_dlg.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "common/zip/zip_command_runner.h"
#include "inplace/in_place_failure.h"
#include "platform/zipkit/zip_result.h"

namespace {

// The two option labels stand in the order of the option enum below; reorder one and the other
// must follow, or the delete text lands on the recursive box.
const InPlaceDlgTexts kTexts = {
    102,
    "Parvel Ostrel - InPlace ZIP",
    "Create or Update ZIP",
    "ZIP File Name:",
    "&ZIP",
    {"&Delete original file(s) after ZIPPING", "&Apply to sub-folders (recursive)"},
    "Software\\Parvel\\Parvel Ostrel ZipTavrin\\ComboBxEx\\ZIPInPlaceFolders",
    "SmallZIPInPlaceDlg",
};

// Names are always stored below the selection's folder, so there is no choice of relative paths.
enum { kDeleteOption, kRecursiveOption };

constexpr int kZipFailedText = 109;

constexpr int kActionUpdate = 3;
constexpr int kLevel = 7;

}  // namespace

// m_selection is built from m_list and m_source, so both must stay declared before it; the source
// parameter itself is already moved from by then. A list gives an empty path here, and its
// selection stays empty until Run reads the file.
CSmallZIPInPlaceDlg::CSmallZIPInPlaceDlg(IInPlaceServices& services, std::string zipName, std::string source,
                                         int action, bool list, QWidget* parent)
    : CInPlaceDlg(kTexts, services.HelpFile(), parent),
      m_services(services),
      m_source(std::move(source)),
      m_list(list),
      m_selection(SingleZipSelection(m_list ? std::string() : m_source, zipName, action)),
      m_options(ZipInPlaceOptions::Load()) {}

CSmallZIPInPlaceDlg::~CSmallZIPInPlaceDlg() {
  // A direct run uses fixed options, so it leaves the user's stored ones alone.
  if (m_shown) m_options.Save();
}

void CSmallZIPInPlaceDlg::Run() {
  // The list is read before the flag below is tested, since a list can itself ask for the direct
  // run.
  if (m_list && !LoadSelectionList(m_source, &m_selection)) {
    using namespace CUtilityKit;
    MessageBoxFromStrings(nullptr, 105, 104, MessageBoxKind::Ok | MessageBoxKind::IconWarning);
    m_result = zipkit::kNothingSelected;
    return;
  }
  if (m_selection.directFlag) {
    // Recursive on and delete off, whatever is stored: without the box nobody has chosen to delete
    // anything.
    Zip(m_selection.zipName, {1, 0});
    return;
  }
  m_shown = true;
  RestorePlacement();
  DoModal();
}

void CSmallZIPInPlaceDlg::OnInitDialog() {
  Box()->setEditText(QString::fromStdString(m_selection.zipName));
  Option(kDeleteOption)->SetCheck(m_options.deleteFlag);
  CImageButton* recursive = Option(kRecursiveOption);
  recursive->SetCheck(m_options.recursiveFlag);
  // Without a folder among the items the option has nothing to act on.
  recursive->setEnabled(m_selection.folderFlag != 0);
  const auto describe = [this, recursive] {
    SetNote(QString::fromStdString(ZipScopeText(m_selection, m_source, recursive->GetCheck())));
  };
  connect(recursive, &QAbstractButton::clicked, this, describe);
  // The check was set before the connection was made, so the first note needs this call.
  describe();
  CInPlaceDlg::OnInitDialog();
}

// Takes over the boxes however the dialog is closed, a cancel included; the destructor then saves
// them.
void CSmallZIPInPlaceDlg::done(int result) {
  m_options.deleteFlag = Option(kDeleteOption)->GetCheck();
  m_options.recursiveFlag = Option(kRecursiveOption)->GetCheck();
  SavePlacement();
  CInPlaceDlg::done(result);
}

// Reads the boxes afresh, because m_options still has the loaded values until done runs.
void CSmallZIPInPlaceDlg::OnAction() {
  ZipInPlaceOptions chosen;
  chosen.deleteFlag = Option(kDeleteOption)->GetCheck();
  chosen.recursiveFlag = Option(kRecursiveOption)->GetCheck();
  Zip(Box()->currentText().toStdString(), chosen);
}

void CSmallZIPInPlaceDlg::Zip(const std::string& zipName, const ZipInPlaceOptions& options) {
  m_result = RunZip(zipName, m_selection, options, *this);
  // Stopped by the user: no error of the zip's.
  if (m_result == 0 || m_result == zipkit::kStopped || m_result == kOriginalsNotDeleted) return;
  // The selected items are read, the archive's folder is written into.
  std::vector<InPlacePath> paths;
  // For a list m_source is the list file, not an item to zip, so it is left out of the paths
  // examined.
  if (m_selection.entries.empty() && !m_list) paths.push_back({CleanPath(m_source), false});
  for (const SelectionEntry& entry : m_selection.entries) paths.push_back({entry.path, false});
  // Cleaned first, so that a bare "r.zip" typed while in /w is judged by the folder /w and not by
  // an empty one.
  paths.push_back({CUtilityKit::ExtractFolder(CleanPath(zipName)), true});
  std::string details = InPlaceFailureDetails(m_result, paths);
  const std::string target = ZipTargetNote(zipName, m_result);
  if (!target.empty()) details += (details.empty() ? "" : "\n") + target;
  ShowFailure(kZipFailedText, WithMemberFailures(details, m_services.MemberFailures()));
}

void CSmallZIPInPlaceDlg::OnBrowse() {
  CXTendedFileDlg dialog(true, QStringLiteral("zip"), QString(), 0, QString(), this);
  dialog.SetApplication(&m_services.FileDialogs());
  dialog.SetInitialFolder(QString::fromStdString(CUtilityKit::ExtractFolder(Box()->currentText().toStdString())));
  QString fileName;
  if (!dialog.PromptFileName(this, fileName, QStringLiteral("ZIP Files (*.zip)|*.zip|All Files (*.*)|*.*||"), 0, 106,
                             false) ||
      fileName.isEmpty())
    return;
  // Selecting the history entry changes the edit text too, so the picked name is written last.
  Box()->AddToHistory(fileName, false);
  Box()->setCurrentIndex(0);
  Box()->setEditText(fileName);
}

// The name may be a temporary one chosen by RunZip, so it must be used as given, not replaced by
// the box's text.
int CSmallZIPInPlaceDlg::AddFiles(const std::string& zipName, const std::string& fileSpec,
                                  const std::string& includeList, const std::string& baseFolder, int pathMode,
                                  int recurse) {
  m_services.ShowBusyWindow();
  const int result =
      CZipCommandRunner::AddFilesToZip(nullptr, this, zipName.c_str(), fileSpec.c_str(), includeList.c_str(), nullptr,
                                       nullptr, 0, baseFolder.empty() ? nullptr : baseFolder.c_str(), nullptr,
                                       kActionUpdate, pathMode, kLevel, recurse, 0, m_services.KitProgress());
  m_services.HideBusyWindow();
  return result;
}

// Any result but IDOK counts as No and keeps the originals.
bool CSmallZIPInPlaceDlg::ConfirmDeleteOriginals(int count) {
  CWarnMessageBoxOnOff box(105, 400, QStringLiteral("SessionDeleteZIP"), this, QString(), count, true, 6);
  return box.DoModal() == IDOK;
}

CArchiveHoldings CSmallZIPInPlaceDlg::ArchiveHoldings(const std::string& zipName) { return HeldZipMembers(zipName); }

// The archive is sound: files kept for want of proof are a note; a file the system would not delete is
// a warning with its reason, and the run ends non-zero (kOriginalsNotDeleted, no second box).
void CSmallZIPInPlaceDlg::TellUndeleted(const HeldDeletions& deletions) {
  // Either list may be empty, and front() is only reached when its list is not; with both filled
  // the box shows two lines.
  QStringList lines;
  if (!deletions.kept.empty())
    lines << tr("%n file(s) kept, as the archive does not hold them as they are, the first: %1", nullptr,
                static_cast<int>(deletions.kept.size()))
                 .arg(QString::fromStdString(deletions.kept.front()));
  if (!deletions.failed.empty())
    lines << tr("%n file(s) could not be deleted, the first: %1", nullptr, static_cast<int>(deletions.failed.size()))
                 .arg(QString::fromStdString(FirstUndeletedText(deletions)));
  NoteBox(lines.join(QLatin1Char('\n')).toStdString(), !deletions.failed.empty())->exec();
}
