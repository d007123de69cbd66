// The start-up dialog: how a session begins (a new archive, an archive to open, a favourite, the
// wizard, or nothing), and whether that choice is taken at every start without asking.
#pragma once

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class COptionsStore;

class CParvelOstrelStartUpDialog : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // mode 0 at the program's start, 1 from Quick Start. The options hold the remembered choice and receive
  // the new one on OK.
  CParvelOstrelStartUpDialog(int mode, COptionsStore& options, QWidget* parent = nullptr);

  // IDOK at once, without showing, when the start takes the remembered choice.
  int DoModal();
  int Action() const { return m_action; }

 protected:
  void OnInitDialog() override;

 private:
  void OnOk();

  int m_mode;
  COptionsStore& m_options;
  int m_action;
  int m_always;
  CImageButton* m_alwaysBox;
};
