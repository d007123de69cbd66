// The in-place UnZIP dialog: the destination (history box and folder picker) and three options, with a
// line naming the archive, or, for actions 1 and 2, the extraction at once without showing anything.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "inplace/in_place_dlg.h"
#include "inplace/in_place_failure.h"
#include "inplace/in_place_services.h"
#include "inplace/unzip_in_place.h"

class CQuorlixOstrelInPlaceUnZIPDlg : public CInPlaceDlg, public IUnZipServices {
  Q_OBJECT
 public:
  // services: the application's, for the dialog's life.
  CQuorlixOstrelInPlaceUnZIPDlg(IInPlaceServices& services, std::string archive, int action, QWidget* parent);
  ~CQuorlixOstrelInPlaceUnZIPDlg() override;

  // The archive's place among several of one command (index from 0), which the dialog names.
  void SetPlace(std::size_t index, std::size_t count);
  // Where the destination of a successful extraction goes to be opened; at once, by default.
  void SetFolderOpener(std::function<void(const std::string& folder)> open) { m_openFolder = std::move(open); }

  // The direct run, or the dialog until the user extracts or cancels.
  void Run();
  // 0 after an extraction, or when the user cancelled the dialog; otherwise why it failed.
  int Result() const { return m_result; }
  // The user cancelled the dialog, or a question or the extraction (with Stop).
  bool Cancelled() const { return m_cancelled; }

  int Extract(const std::string& archive, const std::string& destination, const std::string& fileSpec,
              const std::string& password, int recreateFlag, int overwriteMode) override;
  std::vector<std::string> EncryptedMembers(const std::string& archive, std::size_t* memberCount) override;
  bool AskPassword(std::string* password) override;
  void ShowError(const std::string& details) override;
  MembersOnDiskCheck CheckMembersOnDisk(const std::string& archive, const std::string& destination,
                                        bool recreateFolders, const std::string& password) override;
  bool ConfirmDeleteArchive(const std::string& archive) override;
  void ShowArchiveKept(const std::string& text) override;
  void ShowLinksNotMade(const std::string& text) override;
  void OpenFolder(const std::string& folder) override;

 protected:
  void OnInitDialog() override;
  void OnAction() override;
  void OnBrowse() override;
  void done(int result) override;

 private:
  IInPlaceServices& m_services;
  std::string m_archive;
  int m_action;
  UnZipInPlaceOptions m_options;
  bool m_shown = false;
  int m_result = 0;
  bool m_cancelled = false;
  std::size_t m_index = 0, m_count = 1;
  MemberFailureNotes m_failures;  // of the last extraction
  std::function<void(const std::string&)> m_openFolder;
};
