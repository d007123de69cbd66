// The base of resizable dialogs: the gradient dialog with a size grip, growing freely from its first
// size, always dragged by its client area, and leaving no placement behind. Child widgets follow the
// size through the dialog's layouts.
#pragma once

#include "common/ui/widgets/gradient_dialog.h"

class CParvelOstrelResizeGradientDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CParvelOstrelResizeGradientDlg(int templateId, QWidget* parent, int resizeFlags = 0);
};
