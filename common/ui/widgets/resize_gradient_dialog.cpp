/*
 * Sets up the gradient dialog as resizable; the unnamed third argument is ignored, and the base is
 * given 0.
 */
#include "common/ui/widgets/resize_gradient_dialog.h"

CParvelOstrelResizeGradientDlg::CParvelOstrelResizeGradientDlg(int templateId, QWidget* parent, int)
    : CParvelOstrelGradientDlg(templateId, parent, 0) {
  SetResizable(true);
  SetKeepsPlacement(false);
  setSizeGripEnabled(true);
}
