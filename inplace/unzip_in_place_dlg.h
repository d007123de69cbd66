// The in-place UnZIP dialog: the destination (history box and folder picker) and three options, or,
// for actions 1 and 2, the extraction at once without showing anything.
#pragma once

#include <string>
#include <vector>

#include "inplace/in_place_dlg.h"
#include "inplace/unzip_in_place.h"

class CQuorlixOstrelInPlaceUnZIPDlg : public CInPlaceDlg, public IUnZipServices {
  Q_OBJECT
 public:
  CQuorlixOstrelInPlaceUnZIPDlg(std::string archive, int action, QWidget* parent);
  ~CQuorlixOstrelInPlaceUnZIPDlg() override;

  // The direct run, or the dialog until the user extracts or cancels.
  void Run();
  // 0 after an extraction, or when the user cancelled the dialog; otherwise why it failed.
  int Result() const { return m_result; }

  int Extract(const std::string& archive, const std::string& destination, const std::string& fileSpec,
              const std::string& password, int recreateFlag, int overwriteMode) override;
  std::vector<std::string> EncryptedMembers(const std::string& archive, std::size_t* memberCount) override;
  bool AskPassword(std::string* password) override;
  void ShowError(const std::string& details) override;
  bool ConfirmDeleteArchive(const std::string& archive) override;
  void OpenFolder(const std::string& folder) override;

 protected:
  void OnInitDialog() override;
  void OnAction() override;
  void OnBrowse() override;
  void done(int result) override;

 private:
  std::string m_archive;
  int m_action;
  UnZipInPlaceOptions m_options;
  bool m_shown = false;
  int m_result = 0;
};
