/*
 * Lets the user choose where and how one archive is unzipped, and serves as the IUnZipServices of
 * the run that follows. Run either starts RunUnZip directly or shows the dialog, whose OnAction
 * starts it with the values on screen. RunUnZip then calls back into this object for listing,
 * passwords, extraction, questions and messages. The outcome is left in m_result and m_cancelled,
 * and m_failures carries the member notes from the last extraction to the message shown after it.
 */
#include "inplace/unzip_in_place_dlg.h"

#include <QMessageBox>

#include <cstdio>

#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "common/zip/zip_command_runner.h"
#include "inplace/in_place_failure.h"
#include "inplace/unzip_series.h"
#include "platform/shell/launcher.h"
#include "platform/zipkit/zip_result.h"

namespace {

const InPlaceDlgTexts kTexts = {
    361,
    "Parvel Ostrel - InPlace UnZIP",
    "InPlace UnZIP (Extract)",
    "UnZIP To Location:",
    "&UnZIP",
    {"&Delete original ZIP after UnZIPPING", "&Recreate original folders when UnZIPPING", "&Overwrite existing files"},
    "Software\\Parvel\\Parvel Ostrel ZipTavrin\\ComboBxEx\\UnZIPInPlaceFolders",
    "SmallUnZIPInPlaceDlg",
};

// Indexes into the option texts above, so both must keep the same order. It differs from the field
// order of UnZipInPlaceOptions, where overwrite comes before recreate.
enum { kDeleteOption, kRecreateOption, kOverwriteOption };

}  // namespace

CQuorlixOstrelInPlaceUnZIPDlg::CQuorlixOstrelInPlaceUnZIPDlg(IInPlaceServices& services, std::string archive,
                                                             int action, QWidget* parent)
    : CInPlaceDlg(kTexts, services.HelpFile(), parent),
      m_services(services),
      m_archive(std::move(archive)),
      m_action(action),
      m_options(UnZipInPlaceOptions::Load()) {}

CQuorlixOstrelInPlaceUnZIPDlg::~CQuorlixOstrelInPlaceUnZIPDlg() {
  // A direct run leaves the saved options as they were.
  if (m_shown) m_options.Save();
}

// Takes effect only when called before Run, since OnInitDialog reads both values once for the
// note.
void CQuorlixOstrelInPlaceUnZIPDlg::SetPlace(std::size_t index, std::size_t count) {
  m_index = index;
  m_count = count;
}

void CQuorlixOstrelInPlaceUnZIPDlg::Run() {
  if (m_action > 0) {
    // The braces follow the field order delete, overwrite, recreate: a direct run keeps the
    // archive, asks before overwriting and recreates folders, whatever the saved options say. An
    // action above 2 gives an empty destination, which RunUnZip refuses with -1.
    m_result = RunUnZip(m_archive, DirectUnZipDestination(m_archive, m_action), {0, 0, 1}, *this);
  } else {
    m_shown = true;
    RestorePlacement();
    m_cancelled = DoModal() != IDOK;
  }
  // A cancel can also come after the dialog was accepted, or in a direct run, at the password
  // prompt for instance; it then shows only as kStopped in the result.
  m_cancelled = m_cancelled || m_result == zipkit::kStopped;
}

void CQuorlixOstrelInPlaceUnZIPDlg::OnInitDialog() {
  // The folder the archive lies in stands first until the history holds other folders.
  Box()->setEditText(QString::fromStdString(CUtilityKit::ExtractFolder(m_archive)));
  Box()->LoadHistory();
  Option(kDeleteOption)->SetCheck(m_options.deleteFlag);
  Option(kOverwriteOption)->SetCheck(m_options.overwriteFlag);
  Option(kRecreateOption)->SetCheck(m_options.recreateFlag);
  SetNote(QString::fromStdString(UnZipArchiveLine(m_archive, m_index, m_count)));
  CInPlaceDlg::OnInitDialog();
}

// Copies the check boxes into m_options whatever the result is, so the destructor saves the user's
// choices after Cancel too.
void CQuorlixOstrelInPlaceUnZIPDlg::done(int result) {
  m_options.deleteFlag = Option(kDeleteOption)->GetCheck();
  m_options.overwriteFlag = Option(kOverwriteOption)->GetCheck();
  m_options.recreateFlag = Option(kRecreateOption)->GetCheck();
  SavePlacement();
  CInPlaceDlg::done(result);
}

// The text of the box is the destination just as it stands; when it is empty, RunUnZip shows an
// error and extracts nothing.
void CQuorlixOstrelInPlaceUnZIPDlg::OnAction() {
  UnZipInPlaceOptions chosen;
  chosen.deleteFlag = Option(kDeleteOption)->GetCheck();
  chosen.overwriteFlag = Option(kOverwriteOption)->GetCheck();
  chosen.recreateFlag = Option(kRecreateOption)->GetCheck();
  m_result = RunUnZip(m_archive, Box()->currentText().toStdString(), chosen, *this);
}

void CQuorlixOstrelInPlaceUnZIPDlg::OnBrowse() {
  std::string folder = CUtilityKit::BrowseForFolder(this, 102, Box()->currentText().toStdString().c_str());
  // An empty answer means no folder was chosen, and the box keeps its text.
  if (folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  Box()->AddToHistory(QString::fromStdString(folder), false);
  Box()->setCurrentIndex(0);
  // Comes last because selecting an entry of an editable combo box replaces the edit text with
  // that entry's.
  Box()->setEditText(QString::fromStdString(folder));
}

int CQuorlixOstrelInPlaceUnZIPDlg::Extract(const std::string& archive, const std::string& destination,
                                           const std::string& fileSpec, const std::string& password, int recreateFlag,
                                           int overwriteMode) {
  // The window must be up before the runner starts: without one, KitProgress answers the reports
  // with 0 and nothing is shown.
  m_services.ShowBusyWindow();
  const int result = CZipCommandRunner::ExtractFromZip(
      nullptr, this, archive.c_str(), fileSpec.c_str(), destination.c_str(), nullptr,
      password.empty() ? nullptr : password.c_str(), 1, 0, recreateFlag, overwriteMode, m_services.KitProgress());
  m_services.HideBusyWindow();
  // Copied at once, since the services hold the notes of the last runner call only; ShowError and
  // ShowLinksNotMade read this copy.
  m_failures = m_services.MemberFailures();
  return result;
}

std::vector<std::string> CQuorlixOstrelInPlaceUnZIPDlg::EncryptedMembers(const std::string& archive,
                                                                         std::size_t* memberCount) {
  ZipMemberListing items;
  std::int32_t count = 0;
  std::vector<std::string> names;
  *memberCount = 0;
  // A failed listing looks like an archive without encrypted members: RunUnZip asks for no
  // password, and the extraction that follows reports what is wrong.
  if (CZipCommandRunner::ListZipMembers(nullptr, this, archive.c_str(), &items, &count, nullptr) != 0) return names;
  *memberCount = items.Size();
  for (ZipMemberListing::Cursor member(items); !member.AtEnd(); member.Next())
    if (member.Current().attributes & kItemEncryptedBit) names.push_back(member.Current().name);
  return names;
}

bool CQuorlixOstrelInPlaceUnZIPDlg::AskPassword(std::string* password) { return m_services.AskPassword(password); }

// Each extraction replaces m_failures, so after a second password attempt the box names the
// members of that attempt alone.
void CQuorlixOstrelInPlaceUnZIPDlg::ShowError(const std::string& details) {
  ShowFailure(107, WithMemberFailures(details, m_failures));
}

bool CQuorlixOstrelInPlaceUnZIPDlg::ConfirmDeleteArchive(const std::string& archive) {
  CWarnMessageBoxOnOff box(105, 397, QStringLiteral("SessionDeleteZIP"), this, QString::fromStdString(archive), -1,
                           true, 6);
  // Any answer but IDOK keeps the archive. RunUnZip gets here only after every member was found on
  // disk.
  return box.DoModal() == IDOK;
}

MembersOnDiskCheck CQuorlixOstrelInPlaceUnZIPDlg::CheckMembersOnDisk(const std::string& archive,
                                                                     const std::string& destination,
                                                                     bool recreateFolders,
                                                                     const std::string& password) {
  // The leading :: is essential: without it the name would find this method, which takes the same
  // arguments, and recurse without end.
  return ::CheckMembersOnDisk(archive, destination, recreateFolders, password);
}

void CQuorlixOstrelInPlaceUnZIPDlg::ShowArchiveKept(const std::string& text) {
  // NoteBox and ShowFailure do their own logging; here the line is written separately, and before
  // exec, which waits until the box is closed.
  std::fprintf(stderr, "ParvelInPlace: %s\n", InPlaceLogLine(text).c_str());
  MessageBox(CStringTable::Load(105).toStdString(), text)->exec();
}

void CQuorlixOstrelInPlaceUnZIPDlg::ShowLinksNotMade(const std::string& text) {
  NoteBox(WithMemberFailures(text, m_failures), false)->exec();
}

// Nothing is reported when the desktop cannot show the folder: the files are there all the same.
void CQuorlixOstrelInPlaceUnZIPDlg::OpenFolder(const std::string& folder) {
  // When set, m_openFolder receives the folder in place of the desktop. This also happens after a
  // run whose archive could not be deleted.
  if (m_openFolder) {
    m_openFolder(folder);
  } else {
    shell::OpenTarget(folder);
  }
}
