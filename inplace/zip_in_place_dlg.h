// The in-place ZIP dialog: the archive's name (history box and file picker) and three options for one
// selected path or a selection list, or, when the command or the list asks for it, the zip at once
// without showing anything.
#pragma once

#include <string>
#include <vector>

#include "inplace/in_place_dlg.h"
#include "inplace/in_place_services.h"
#include "inplace/zip_in_place.h"

class CSmallZIPInPlaceDlg : public CInPlaceDlg, public IZipServices {
  Q_OBJECT
 public:
  // services: the application's, for the dialog's life. source: the one selected path, or the selection
  // list when list is set.
  CSmallZIPInPlaceDlg(IInPlaceServices& services, std::string zipName, std::string source, int action, bool list,
                      QWidget* parent);
  ~CSmallZIPInPlaceDlg() override;

  // The direct run, or the dialog until the user zips or cancels; a list that cannot be read says
  // "Nothing to do!" and ends.
  void Run();
  // 0 after a zip, or when the user cancelled the dialog; the kit's "cancelled" when the user stopped
  // the zip; otherwise why nothing or not all was zipped.
  int Result() const { return m_result; }
  const ZipSelection& Selection() const { return m_selection; }

  int AddFiles(const std::string& zipName, const std::string& fileSpec, const std::string& includeList,
               const std::string& baseFolder, int pathMode, int recurse) override;
  bool ConfirmDeleteOriginals(int count) override;
  CArchiveHoldings ArchiveHoldings(const std::string& zipName) override;
  void TellUndeleted(const HeldDeletions& deletions) override;

 protected:
  void OnInitDialog() override;
  void OnAction() override;
  void OnBrowse() override;
  void done(int result) override;

 private:
  // Zips the selection into the archive; a failure is shown with its cause.
  void Zip(const std::string& zipName, const ZipInPlaceOptions& options);

  IInPlaceServices& m_services;
  std::string m_source;
  bool m_list;
  ZipSelection m_selection;
  ZipInPlaceOptions m_options;
  bool m_shown = false;
  int m_result = 0;
};
