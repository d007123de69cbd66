// The prompt before a member is viewed: open it with the desktop's viewer for its type, or with another
// program of the user's choice (kept in a history of its own), and whether to ask again next time.
// Only "Launch" stores the choice, into the options store given (none: nothing is stored).
#pragma once

#include <QString>

#include <functional>

#include "common/ui/widgets/resize_gradient_dialog.h"

class CImageButton;
class CMyHistoryComboBoxExtended;
class COptionsStore;
class QLabel;

class CPromptForViewFileDlg : public CParvelOstrelResizeGradientDlg {
  Q_OBJECT
 public:
  // The program the desktop opens a file with; empty when none.
  using ViewerLookup = std::function<QString(const QString& file)>;

  CPromptForViewFileDlg(const QString& fileToView, COptionsStore* options, QWidget* parent = nullptr,
                        ViewerLookup lookup = {});

  int ViewMode() const { return m_viewMode; }

  void ChooseAssociatedViewer();
  void ChooseOtherApplication();
  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void ApplyMode(int mode, bool setCombo);
  void ShowProgramIcon(const QString& program, bool setCombo);
  void OnBrowse();

  QString m_fileToView;
  COptionsStore* m_options;
  ViewerLookup m_lookup;
  QString m_associatedProgram;
  QString m_browseFolder;
  int m_viewMode = 257;
  bool m_promptNextTime = false;

  QLabel* m_iconLabel;
  QLabel* m_message;
  CImageButton* m_checkoutRadio;
  CImageButton* m_launchRadio;
  CImageButton* m_viewerRadio;
  CImageButton* m_otherRadio;
  CImageButton* m_viewerLink;
  CImageButton* m_browse;
  CImageButton* m_hidePrompt;
  CImageButton* m_launch;
  CImageButton* m_cancel;
  CMyHistoryComboBoxExtended* m_other;
};
